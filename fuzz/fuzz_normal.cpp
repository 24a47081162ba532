// The normalised reading, both profiles, on any bytes. Checked, beyond the
// sanitizers (every output is a heap buffer of exactly its size):
// - Normalize's result is normal: normalising it again changes nothing;
// - Absolute's result is absolute and normal;
// - Relative's result leads back: Absolute of it against the base is the
//   path made absolute (Win32: without regard to case);
// - a NormalBaseDir gives the results of the plain functions;
// - Normalize into its own input's buffer, or into one that starts a few
//   bytes before it, gives what it gives into a buffer of its own;
// - with one byte too few, every function writes "" and returns the length.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "fuzz_support.h"
#include "hopwise/path.h"
#include "upcase.h"

namespace {

using hopwise::fuzz::Check;
using hopwise::fuzz::Input;

// The result of fnCall(pcOut, iSize) into an exact buffer, and the sized
// contract checked with a buffer one byte short.
template <class Fn>
std::ptrdiff_t Call(const Input& tmpIn, std::string& sOut, Fn fnCall) {
  sOut.clear();
  std::unique_ptr<char[]> acBig(new char[1 << 17]);
  const std::ptrdiff_t iLen = fnCall(acBig.get(), std::size_t{1} << 17);
  if (iLen < 0) {
    Check(acBig[0] == '\0', "a status writes \"\"", tmpIn);
    return iLen;
  }
  const auto iSize = static_cast<std::size_t>(iLen);
  std::unique_ptr<char[]> acExact(new char[iSize + 1]);
  Check(fnCall(acExact.get(), iSize + 1) == iLen, "the same length in an exact buffer", tmpIn);
  Check(std::memcmp(acExact.get(), acBig.get(), iSize + 1) == 0, "the same bytes", tmpIn);
  std::unique_ptr<char[]> acShort(new char[iSize]);
  Check(fnCall(acShort.get(), iSize) == iLen, "the length in a short buffer", tmpIn);
  Check(iSize == 0 || acShort[0] == '\0', "\"\" in a short buffer", tmpIn);
  sOut.assign(acBig.get(), iSize);
  return iLen;
}

template <class P>
void Run(const Input& tmpIn) {
  const std::string& sPath = tmpIn.sPath;
  const std::string& sBase = tmpIn.sBase;
  std::string sNormal;
  if (Call(tmpIn, sNormal, [&](char* pc, std::size_t iSize) {
        return hopwise::Normalize<P>(sPath, pc, iSize);
      }) >= 0) {
    std::string sAgain;
    Call(tmpIn, sAgain,
         [&](char* pc, std::size_t iSize) { return hopwise::Normalize<P>(sNormal, pc, iSize); });
    Check(sAgain == sNormal, "Normalize is idempotent", tmpIn);
  }
  for (const std::size_t iBefore : {std::size_t{0}, std::size_t{3}}) {
    // The path at offset 3 of a buffer with room for any result.
    std::unique_ptr<char[]> acShared(new char[3 + sPath.size() + (std::size_t{1} << 17)]);
    std::memcpy(acShared.get() + 3, sPath.data(), sPath.size());
    char* pcTo = acShared.get() + 3 - iBefore;
    const std::ptrdiff_t iInPlace = hopwise::Normalize<P>(
        std::string_view(acShared.get() + 3, sPath.size()), pcTo, sPath.size() + iBefore + 1);
    std::string sSeparate;
    const std::ptrdiff_t iSeparate = Call(tmpIn, sSeparate, [&](char* pc, std::size_t iSize) {
      return hopwise::Normalize<P>(sPath, pc, iSize);
    });
    Check(iInPlace == iSeparate &&
              (iInPlace < 0 || static_cast<std::size_t>(iInPlace) > sPath.size() + iBefore ||
               sSeparate == pcTo),
          "Normalize in its input's buffer gives the same result", tmpIn);
  }

  const auto pcPrepared = std::make_unique<hopwise::NormalBaseDir<P>>(sBase);
  std::string sAbsolute;
  const std::ptrdiff_t iAbsolute = Call(tmpIn, sAbsolute, [&](char* pc, std::size_t iSize) {
    return hopwise::Absolute<P>(sPath, sBase, pc, iSize);
  });
  std::string sPrepared;
  Check(Call(tmpIn, sPrepared,
             [&](char* pc, std::size_t iSize) { return pcPrepared->Absolute(sPath, pc, iSize); }) ==
                iAbsolute &&
            sPrepared == sAbsolute,
        "NormalBaseDir::Absolute equals Absolute", tmpIn);
  if (iAbsolute >= 0) {
    Check(hopwise::IsAbsolute<P>(sAbsolute), "Absolute's result is absolute", tmpIn);
  }
  // A result may be longer than Normalize takes: such a one is not read again.
  if (iAbsolute >= 0 && sAbsolute.size() < P::kNormalCapacity) {
    std::string sAgain;
    Call(tmpIn, sAgain,
         [&](char* pc, std::size_t iSize) { return hopwise::Normalize<P>(sAbsolute, pc, iSize); });
    Check(sAgain == sAbsolute, "Absolute's result is normal", tmpIn);
  }

  std::string sRelative;
  const std::ptrdiff_t iRelative = Call(tmpIn, sRelative, [&](char* pc, std::size_t iSize) {
    return hopwise::Relative<P>(sPath, sBase, pc, iSize);
  });
  Check(Call(tmpIn, sPrepared,
             [&](char* pc, std::size_t iSize) { return pcPrepared->Relative(sPath, pc, iSize); }) ==
                iRelative &&
            sPrepared == sRelative,
        "NormalBaseDir::Relative equals Relative", tmpIn);
  // A Win32 result that begins with a name like "C:" reads back as a drive
  // (no Windows name holds a colon; ntpath gives the same result).
  const bool bDriveLike =
      std::is_same_v<P, hopwise::Win32> && sRelative.size() >= 2 && sRelative[1] == ':';
  if (iRelative >= 0 && iAbsolute >= 0 && !bDriveLike && sAbsolute.size() < P::kNormalCapacity) {
    // Where the path leads: an absolute path stands alone, a share alone
    // too.
    std::string sWant = sAbsolute;
    if (hopwise::IsAbsolute<P>(sPath)) {
      sWant = sNormal;
    }
    std::string sBack;
    if (Call(tmpIn, sBack, [&](char* pc, std::size_t iSize) {
          return hopwise::Absolute<P>(sRelative, sBase, pc, iSize);
        }) >= 0) {
      const bool bWin32 = std::is_same_v<P, hopwise::Win32>;
      // Win32: names compare without case, and a share's root is written
      // with or without its separator.
      if (bWin32) {
        for (std::string* pcText : {&sBack, &sWant}) {
          if (!pcText->empty() && pcText->back() == '\\') {
            pcText->pop_back();
          }
        }
      }
      // Win32 names as Windows compares them, each character decoded on
      // its own (upcase.h), not by the reading's loops.
      Check(bWin32 ? hopwise::unicode::CompareUtf8NoCase(sBack, sWant) == 0 : sBack == sWant,
            "Relative leads back to the path", tmpIn);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pcData, std::size_t iSize) {
  const Input tmpIn = hopwise::fuzz::Parse(pcData, iSize);
  if (iSize < 3 || tmpIn.sPath.size() > 5000 || tmpIn.sBase.size() > 5000) {
    return 0;
  }
  if (tmpIn.bWin32) {
    Run<hopwise::Win32>(tmpIn);
  } else {
    Run<hopwise::Posix>(tmpIn);
  }
  return 0;
}
