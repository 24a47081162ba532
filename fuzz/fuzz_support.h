// Shared checks of the fuzz targets. Input layout, whatever the bytes:
//   byte 0      bit 0: profile (0 POSIX, 1 Win32); other bits: target's own
//   bytes 1-2   output size, little-endian, taken modulo 4 * capacity + 2
//   the rest    path, a NUL, base (a missing NUL leaves the base empty;
//               bytes after a second NUL are ignored)
#ifndef HOPWISE_FUZZ_SUPPORT_H
#define HOPWISE_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/reference.h"
#include "hopwise/test_support.h"

namespace hopwise::fuzz {

struct Input {
  bool bWin32 = false;
  unsigned iFlags = 0;
  std::size_t iRawSize = 0;
  std::string sPath;
  std::string sBase;
};

inline Input Parse(const std::uint8_t* pcData, std::size_t iSize) {
  Input tmpIn;
  if (iSize < 3) {
    return tmpIn;
  }
  tmpIn.bWin32 = (pcData[0] & 1) != 0;
  tmpIn.iFlags = pcData[0] >> 1;
  tmpIn.iRawSize = static_cast<std::size_t>(pcData[1] | (pcData[2] << 8));
  const char* pcRest = reinterpret_cast<const char*>(pcData + 3);
  const std::size_t iRest = iSize - 3;
  const void* pcNul = std::memchr(pcRest, '\0', iRest);
  const std::size_t iPathLen =
      pcNul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pcNul) - pcRest) : iRest;
  tmpIn.sPath.assign(pcRest, iPathLen);
  if (iPathLen < iRest) {
    const char* pcBase = pcRest + iPathLen + 1;
    const std::size_t iBaseMax = iRest - iPathLen - 1;
    const void* pcEnd = std::memchr(pcBase, '\0', iBaseMax);
    tmpIn.sBase.assign(pcBase, pcEnd != nullptr ? static_cast<std::size_t>(
                                                      static_cast<const char*>(pcEnd) - pcBase)
                                                : iBaseMax);
  }
  return tmpIn;
}

[[noreturn]] inline void Fail(const char* pcWhat, const Input& tmpIn) {
  std::fprintf(stderr,
               "hopwise fuzz check failed: %s\n  profile %s, path (%zu bytes) \"%s\"\n  base (%zu "
               "bytes) \"%s\"\n",
               pcWhat, tmpIn.bWin32 ? "win32" : "posix", tmpIn.sPath.size(), tmpIn.sPath.c_str(),
               tmpIn.sBase.size(), tmpIn.sBase.c_str());
  std::abort();
}

inline void Check(bool bOk, const char* pcWhat, const Input& tmpIn) {
  if (!bOk) {
    Fail(pcWhat, tmpIn);
  }
}

using test::Op;

// A heap buffer of exactly iSize bytes (so that the sanitizer catches a
// write past it), filled with a sentinel.
inline test::SentinelBuffer OutBuffer(std::size_t iSize) { return test::SentinelBuffer(iSize, 0); }

// Components as the splitting sees them.
inline std::vector<std::string> Components(const std::string& sPath, char cSep) {
  std::vector<std::string> sParts;
  std::size_t iPos = 0;
  while (iPos < sPath.size()) {
    while (iPos < sPath.size() && sPath[iPos] == cSep) {
      ++iPos;
    }
    const std::size_t iStart = iPos;
    while (iPos < sPath.size() && sPath[iPos] != cSep) {
      ++iPos;
    }
    if (iPos > iStart) {
      sParts.push_back(sPath.substr(iStart, iPos - iStart));
    }
  }
  return sParts;
}

// The sized-form contract for a result: a length that fits was written and
// terminated, nothing after the terminator was touched; anything else left
// the empty string (or nothing at all in a buffer of size 0).
inline void CheckContract(std::ptrdiff_t iRet, bool bTooLong, test::SentinelBuffer& tmpOut,
                          const Input& tmpIn) {
  const std::size_t iSize = tmpOut.Bytes().size();
  Check((iRet == kInputTooLong) == bTooLong, "kInputTooLong exactly when an input is too long",
        tmpIn);
  Check(iRet >= kInputTooLong, "no other negative return", tmpIn);
  std::size_t iWritten = 0;
  if (iRet >= 0 && static_cast<std::size_t>(iRet) < iSize) {
    Check(std::strlen(tmpOut.Data()) == static_cast<std::size_t>(iRet), "terminated at its length",
          tmpIn);
    iWritten = static_cast<std::size_t>(iRet) + 1;
  } else if (iSize > 0) {
    Check(tmpOut.Bytes()[0] == '\0', "empty string when it does not fit", tmpIn);
    iWritten = 1;
  }
  for (std::size_t iTmp = iWritten; iTmp < iSize; ++iTmp) {
    Check(tmpOut.Bytes()[iTmp] == test::SentinelBuffer::kSentinel,
          "nothing written past the result", tmpIn);
  }
}

// How many leading components two paths share.
inline std::size_t SharedCount(const std::vector<std::string>& sA,
                               const std::vector<std::string>& sB) {
  std::size_t iShared = 0;
  while (iShared < sA.size() && iShared < sB.size() && sA[iShared] == sB[iShared]) {
    ++iShared;
  }
  return iShared;
}

// sStart with sNames applied: ".." removes the deepest component (and stays
// at the top when none is left), anything else is appended.
inline std::vector<std::string> Resolve(std::vector<std::string> sStart,
                                        const std::vector<std::string>& sNames) {
  for (const auto& sName : sNames) {
    if (sName == "..") {
      if (!sStart.empty()) {
        sStart.pop_back();
      }
    } else {
      sStart.push_back(sName);
    }
  }
  return sStart;
}

// Components as the profile writes a path: with a leading separator in
// POSIX (the root alone when there are none), without one in Win32.
template <class P>
std::string Join(const std::vector<std::string>& sItems, bool bRooted) {
  std::string sOut = bRooted ? std::string(1, P::kSeparator) : std::string();
  for (std::size_t iTmp = 0; iTmp < sItems.size(); ++iTmp) {
    sOut += (iTmp > 0 ? std::string(1, P::kSeparator) : std::string()) + sItems[iTmp];
  }
  return sOut;
}

// Rel2Abs(Abs2Rel(p, b), b): the components of p below the part it shares
// with b, resolved against that shared part, in the profile's absolute form.
template <class P>
std::string ExpectedRoundTrip(const std::string& sPath, const std::string& sBase) {
  const auto sP = Components(sPath, P::kSeparator);
  const auto iShared =
      static_cast<std::ptrdiff_t>(SharedCount(sP, Components(sBase, P::kSeparator)));
  return Join<P>(Resolve({sP.begin(), sP.begin() + iShared}, {sP.begin() + iShared, sP.end()}),
                 P::kRooted);
}

}  // namespace hopwise::fuzz

#endif  // HOPWISE_FUZZ_SUPPORT_H
