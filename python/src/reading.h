// os.path's relpath, normpath and abspath on bytes, built on the library's
// normalised reading: posixpath's, and ntpath's as it runs on a host
// without the Windows API. Nothing here touches the interpreter, so the
// batch forms run it without the interpreter lock; what needs the
// interpreter (the current directory, str.lower) is asked for with a status
// and the call is repeated once it is in the Context.
//
// Where os.path differs from the library's reading, this file makes up the
// difference:
//  - posixpath keeps a leading "//" (not "///"); the library reads it as "/".
//  - A relative path (or start) is joined to the current directory first.
//  - ntpath on such a host reads "\x" as absolute with no drive, joins the
//    current directory ("/home/u", no drive either) to relative paths, and
//    reads "C:x" in relpath as "C:\x". Paths with equal drives are given to
//    the library on a stand-in drive ("C:\" and what follows the drive), so
//    only the part after the drive decides.
//  - ntpath compares names after str.lower(), which folds all of Unicode;
//    the library folds ASCII. Non-ASCII names are compared lowered, and
//    the result takes its names from the path as given.
//
// Paths already normal (the most common) take the library's literal
// conversions of hopwise.h, which give the same results on them (but ""
// for ".") in a fraction of the time.
#ifndef HOPWISE_PYTHON_READING_H
#define HOPWISE_PYTHON_READING_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "hopwise/hopwise.h"
#include "hopwise/path.h"
#include "scan.h"

namespace hopwise::python {

// Statuses of the module, besides the library's (-1 to -8).
constexpr std::ptrdiff_t kNoPath = -101;      // relpath of an empty path
constexpr std::ptrdiff_t kOtherMount = -102;  // ntpath: the drives differ, named in the Context
constexpr std::ptrdiff_t kNeedCwd = -103;     // the current directory is needed
constexpr std::ptrdiff_t kNeedLower = -104;   // non-ASCII names are compared: needs pfLower
constexpr std::ptrdiff_t kNoMemory = -105;
constexpr std::ptrdiff_t kPythonError = -106;  // pfLower failed; the interpreter holds the error
constexpr std::ptrdiff_t kNotLiteral = -107;  // the literal reading's result would not be os.path's
constexpr std::ptrdiff_t kInternal = -108;    // a C++ exception other than bad_alloc

// What a conversion needs from the interpreter, and what it reports back.
struct Context {
  bool bHasCwd = false;
  std::string sCwd;  // the current directory's bytes, as os.getcwdb() gives them
  // str.lower() of the bytes decoded as os.fsdecode does, encoded back;
  // null where the interpreter lock is not held.
  bool (*pfLower)(std::string_view sIn, std::string& sOut) = nullptr;
  // The path is a str: ntpath.join compares its drive with str.lower(),
  // that of bytes with bytes.lower().
  bool bStr = false;
  std::string sPathMount;  // with kOtherMount: the drives ntpath names
  std::string sStartMount;
};

// Bytes that grow as needed: one result, or a batch's results end to end.
class Sink {
 public:
  Sink() = default;
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() {
    if (pcData != acInline) {
      std::free(pcData);
    }
  }

  const char* Data() const { return pcData; }
  std::size_t Size() const { return iSize; }
  std::string_view View() const { return {pcData, iSize}; }
  void Truncate(std::size_t iNewSize) { iSize = iNewSize; }

  // Room for iMore bytes past the end.
  bool Reserve(std::size_t iMore) {
    if (iCap - iSize >= iMore) {
      return true;
    }
    std::size_t iNewCap = iCap * 2;
    if (iNewCap < iSize + iMore) {
      iNewCap = iSize + iMore;
    }
    char* pcNew = nullptr;
    if (pcData == acInline) {
      pcNew = static_cast<char*>(std::malloc(iNewCap));
      if (pcNew != nullptr) {
        std::memcpy(pcNew, acInline, iSize);
      }
    } else {
      pcNew = static_cast<char*>(std::realloc(pcData, iNewCap));
    }
    if (pcNew == nullptr) {
      return false;
    }
    pcData = pcNew;
    iCap = iNewCap;
    return true;
  }

  bool Append(std::string_view sBytes) {
    if (!Reserve(sBytes.size())) {
      return false;
    }
    std::memcpy(pcData + iSize, sBytes.data(), sBytes.size());
    iSize += sBytes.size();
    return true;
  }

  // Appends what fnSized writes under the library's sized contract
  // (fnSized(pcOut, iOutSize) returns the length or a status), growing
  // once when the result does not fit.
  template <class F>
  std::ptrdiff_t Emit(F&& fnSized) {
    if (!Reserve(kRoom)) {
      return kNoMemory;
    }
    std::ptrdiff_t iLen = fnSized(pcData + iSize, iCap - iSize);
    if (iLen >= 0 && static_cast<std::size_t>(iLen) >= iCap - iSize) {
      if (!Reserve(static_cast<std::size_t>(iLen) + 1)) {
        return kNoMemory;
      }
      iLen = fnSized(pcData + iSize, iCap - iSize);
    }
    if (iLen >= 0) {
      iSize += static_cast<std::size_t>(iLen);
    }
    return iLen;
  }

 private:
  static constexpr std::size_t kRoom = 256;
  char acInline[512];
  char* pcData = acInline;
  std::size_t iSize = 0;
  std::size_t iCap = sizeof acInline;
};

inline bool IsAscii(std::string_view sBytes) {
  unsigned char cAll = 0;
  for (const char cByte : sBytes) {
    cAll = static_cast<unsigned char>(cAll | static_cast<unsigned char>(cByte));
  }
  return cAll < 0x80;
}

// Names the normalised reading leaves as they are: not empty, no NUL byte,
// no separator run, no "." or ".." name, no separator at either end; found
// in one walk, as the library finds them.
inline bool HasPlainNames(std::string_view sNames, char cSep) {
  if (sNames.empty() || sNames.front() == cSep || sNames.back() == cSep) {
    return false;
  }
  const block::Unresolved tmpFound =
      block::FindUnresolved(block::Text<block::ActiveBlock>(sNames.data(), sNames.size()), cSep);
  return tmpFound.iEnd == sNames.size() && tmpFound.iLastDot == 0 && tmpFound.iLastDoubled == 0;
}

// The literal Abs2Rel, whose "" for the same place is os.path's ".".
template <class F>
std::ptrdiff_t SamePlaceIsDot(Sink& tmpOut, F&& fnAbs2Rel) {
  const std::ptrdiff_t iLen = tmpOut.Emit(fnAbs2Rel);
  if (iLen != 0) {
    return iLen;
  }
  return tmpOut.Append(".") ? 1 : kNoMemory;
}

// posixpath's rules on bytes.
namespace posix {

inline bool IsAbs(std::string_view sPath) { return !sPath.empty() && sPath[0] == '/'; }

// Exactly two leading slashes, which posixpath.normpath keeps.
inline bool KeepsDoubleSlash(std::string_view sPath) {
  return sPath.size() >= 2 && sPath[0] == '/' && sPath[1] == '/' &&
         (sPath.size() == 2 || sPath[2] != '/');
}

// posixpath.join(sA, sB).
inline bool Join(std::string_view sA, std::string_view sB, Sink& tmpOut) {
  if (IsAbs(sB)) {
    return tmpOut.Append(sB);
  }
  return tmpOut.Append(sA) && (sA.empty() || sA.back() == '/' || tmpOut.Append("/")) &&
         tmpOut.Append(sB);
}

// An absolute path that normalising leaves as it is, short enough for the
// literal conversions of hopwise.h: on such paths they give the normalised
// reading's results (but "" for "."), several times faster.
inline bool IsNormalAbsolute(std::string_view sPath) {
  return sPath.size() >= 2 && sPath.size() < Posix::kCapacity && sPath[0] == '/' &&
         HasPlainNames(sPath.substr(1), '/');
}

// A relative path that the literal Rel2Abs applies as normalising would:
// leading ".." components, then plain names.
inline bool IsNormalRelative(std::string_view sPath) {
  std::size_t iSkip = 0;
  while (sPath.size() - iSkip >= 3 && sPath.compare(iSkip, 3, "../") == 0) {
    iSkip += 3;
  }
  const std::string_view sRest = sPath.substr(iSkip);
  return sPath.size() < Posix::kCapacity && (sRest == ".." || HasPlainNames(sRest, '/'));
}

}  // namespace posix

// ntpath's rules on bytes.
namespace nt {

inline bool IsSep(char cByte) { return cByte == '\\' || cByte == '/'; }

inline std::size_t FindSep(std::string_view sPath, std::size_t iFrom) {
  while (iFrom < sPath.size() && !IsSep(sPath[iFrom])) {
    ++iFrom;
  }
  return iFrom;
}

inline char Lower(char cByte) {
  return cByte >= 'A' && cByte <= 'Z' ? static_cast<char>(cByte - 'A' + 'a') : cByte;
}

// Equal once ASCII letters are lowered (bytes.lower()).
inline bool SameLowered(std::string_view sA, std::string_view sB) {
  if (sA.size() != sB.size()) {
    return false;
  }
  for (std::size_t iTmp = 0; iTmp < sA.size(); ++iTmp) {
    if (Lower(sA[iTmp]) != Lower(sB[iTmp])) {
      return false;
    }
  }
  return true;
}

// Equal once ASCII letters are lowered and "/" is "\" (ntpath.normcase).
inline bool SameFolded(std::string_view sA, std::string_view sB) {
  if (sA.size() != sB.size()) {
    return false;
  }
  for (std::size_t iTmp = 0; iTmp < sA.size(); ++iTmp) {
    const bool bSepA = IsSep(sA[iTmp]);
    if (bSepA != IsSep(sB[iTmp]) || (!bSepA && Lower(sA[iTmp]) != Lower(sB[iTmp]))) {
      return false;
    }
  }
  return true;
}

// Where the server's name begins in a path that begins with two
// separators: past "\\?\UNC\" in either case, else past the two.
inline std::size_t ServerStart(std::string_view sPath) {
  // "\\?\UNC" at the end is the prefix alone, as the library reads it.
  constexpr std::string_view kUnc = "\\\\?\\unc\\";
  if (sPath.size() < kUnc.size() - 1) {
    return 2;
  }
  const std::size_t iCompared = sPath.size() < kUnc.size() ? kUnc.size() - 1 : kUnc.size();
  for (std::size_t iTmp = 0; iTmp < iCompared; ++iTmp) {
    if (IsSep(sPath[iTmp]) ? kUnc[iTmp] != '\\' : Lower(sPath[iTmp]) != kUnc[iTmp]) {
      return 2;
    }
  }
  return iCompared;
}

// ntpath.splitdrive: the length of the drive ("C:", "\\server\share",
// "\\?\UNC\server\share", or all of a path that names no share).
inline std::size_t DriveLen(std::string_view sPath) {
  if (sPath.size() < 2) {
    return 0;
  }
  if (IsSep(sPath[0]) && IsSep(sPath[1])) {
    const std::size_t iServerEnd = FindSep(sPath, ServerStart(sPath));
    return iServerEnd >= sPath.size() ? sPath.size() : FindSep(sPath, iServerEnd + 1);
  }
  return sPath[1] == ':' ? 2 : 0;
}

// ntpath.isabs: rooted ("\x", with or without a drive or share), or "C:\".
inline bool IsAbs(std::string_view sPath) {
  return (!sPath.empty() && IsSep(sPath[0])) ||
         (sPath.size() >= 3 && sPath[1] == ':' && IsSep(sPath[2]));
}

// Absolute as the library reads it: a drive and its root, or a share that
// names a server and a share.
inline bool IsRooted(std::string_view sPath) {
  if (sPath.size() >= 2 && IsSep(sPath[0]) && IsSep(sPath[1])) {
    const std::size_t iStart = ServerStart(sPath);
    const std::size_t iServerEnd = FindSep(sPath, iStart);
    const std::size_t iDrive = DriveLen(sPath);
    return iServerEnd > iStart && iServerEnd < iDrive && iDrive > iServerEnd + 1;
  }
  return sPath.size() >= 3 && sPath[1] == ':' && IsSep(sPath[2]);
}

// A path the literal Win32 conversions of hopwise.h read as ntpath does,
// short enough for them: a drive letter, its root and plain ASCII names
// separated by "\" alone, none with a colon (a result may not begin with
// one bare, as "b:c" would read as a drive).
inline bool IsLiteralAbsolute(std::string_view sPath) {
  if (sPath.size() < 4 || sPath.size() >= Win32::kCapacity || Lower(sPath[0]) < 'a' ||
      Lower(sPath[0]) > 'z' || sPath[1] != ':' || sPath[2] != '\\' || !IsAscii(sPath)) {
    return false;
  }
  return std::memchr(sPath.data(), '/', sPath.size()) == nullptr &&
         std::memchr(sPath.data() + 3, ':', sPath.size() - 3) == nullptr &&
         HasPlainNames(sPath.substr(3), '\\');
}

// Whether ntpath, which compares names in any case, shares as much of the
// two paths as the literal Abs2Rel, which compares bytes, did in sResult:
// the names after the shared part must differ in any case too. Where the
// drives differ in case, it does not.
inline bool SharesAsMuch(std::string_view sResult, std::string_view sStart) {
  std::size_t iUp = 0;
  std::size_t iAt = 0;
  while (iAt + 2 <= sResult.size() && sResult.compare(iAt, 2, "..") == 0 &&
         (iAt + 2 == sResult.size() || sResult[iAt + 2] == '\\')) {
    ++iUp;
    iAt += 3;
  }
  if (iUp == 0 || iAt >= sResult.size()) {
    return true;  // one path holds the other
  }
  const std::string_view sTail = sResult.substr(iAt);
  const std::string_view sPathName = sTail.substr(0, sTail.find('\\'));
  // The start's name below the shared part: the iUp-th from its end.
  std::size_t iSep = sStart.size();
  for (std::size_t iTmp = 0; iTmp < iUp; ++iTmp) {
    iSep = iSep == 0 ? std::string_view::npos : sStart.rfind('\\', iSep - 1);
    if (iSep == std::string_view::npos) {
      return false;  // the literal climbed above the drive
    }
  }
  const std::size_t iEnd = sStart.find('\\', iSep + 1);
  const std::string_view sStartName = sStart.substr(iSep + 1, iEnd - iSep - 1);
  return !SameLowered(sPathName, sStartName);
}

// ntpath.join(sA, sB); bSameDrive: B's drive is A's, spelt otherwise, for
// str.lower().
inline bool Join(std::string_view sA, std::string_view sB, Sink& tmpOut, bool bSameDrive = false) {
  const std::size_t iDriveA = DriveLen(sA);
  const std::size_t iDriveB = DriveLen(sB);
  std::string_view sDrive = sA.substr(0, iDriveA);
  std::string_view sHead = sA.substr(iDriveA);
  const std::string_view sPathDrive = sB.substr(0, iDriveB);
  const std::string_view sTail = sB.substr(iDriveB);
  bool bKeepHead = true;
  if (!sTail.empty() && IsSep(sTail[0])) {
    if (!sPathDrive.empty() || sDrive.empty()) {
      sDrive = sPathDrive;
    }
    bKeepHead = false;
  } else if (!sPathDrive.empty() && sPathDrive != sDrive) {
    // Another drive replaces the head; the same in other case keeps it.
    bKeepHead = bSameDrive || SameLowered(sPathDrive, sDrive);
    sDrive = sPathDrive;
  }
  if (!bKeepHead) {
    sHead = {};
  }
  const bool bSep = !sHead.empty() && !IsSep(sHead.back());
  // A share is followed by a separator before a path that has none.
  const char cFirst = !sHead.empty() ? sHead[0] : !sTail.empty() ? sTail[0] : '\\';
  const bool bShareSep = !IsSep(cFirst) && !sDrive.empty() && sDrive.back() != ':';
  return tmpOut.Append(sDrive) && (!bShareSep || tmpOut.Append("\\")) && tmpOut.Append(sHead) &&
         (!bSep || tmpOut.Append("\\")) && tmpOut.Append(sTail);
}

}  // namespace nt

template <class P>
inline std::ptrdiff_t NormalizeTo(std::string_view sPath, Sink& tmpOut) {
  return tmpOut.Emit([sPath](char* pcOut, std::size_t iOutSize) {
    return hopwise::Normalize<P>(sPath, pcOut, iOutSize);
  });
}

// posixpath: relpath(sPath, sStart), abspath(join(sStart, sPath)) and
// normpath(sPath); relpath's start None is ".", abspath's "".
struct PosixReading {
  static std::ptrdiff_t Norm(std::string_view sPath, Sink& tmpOut) {
    if (posix::IsNormalAbsolute(sPath)) {
      return tmpOut.Append(sPath) ? static_cast<std::ptrdiff_t>(sPath.size()) : kNoMemory;
    }
    const std::size_t iMark = tmpOut.Size();
    if (posix::KeepsDoubleSlash(sPath) && !tmpOut.Append("/")) {
      return kNoMemory;
    }
    const std::ptrdiff_t iLen = NormalizeTo<Posix>(sPath, tmpOut);
    if (iLen < 0) {
      tmpOut.Truncate(iMark);
      return iLen;
    }
    return static_cast<std::ptrdiff_t>(tmpOut.Size() - iMark);
  }

  // posixpath.abspath(sPath) as text to give the library: sPath, or the
  // current directory joined to it.
  static std::ptrdiff_t MadeAbsolute(std::string_view sPath, const Context& tmpCtx, Sink& tmpJoined,
                                     std::string_view& sOut) {
    if (posix::IsAbs(sPath)) {
      sOut = sPath;
      return 0;
    }
    if (!tmpCtx.bHasCwd) {
      return kNeedCwd;
    }
    if (!posix::Join(tmpCtx.sCwd, sPath, tmpJoined)) {
      return kNoMemory;
    }
    sOut = tmpJoined.View();
    return 0;
  }

  static std::ptrdiff_t Rel(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                            Sink& tmpOut) {
    if (sPath.empty()) {
      return kNoPath;
    }
    Sink tmpPathJoined;
    Sink tmpStartJoined;
    std::string_view sAbsPath;
    std::string_view sAbsStart;
    std::ptrdiff_t iStatus = MadeAbsolute(sStart, tmpCtx, tmpStartJoined, sAbsStart);
    if (iStatus == 0) {
      iStatus = MadeAbsolute(sPath, tmpCtx, tmpPathJoined, sAbsPath);
    }
    if (iStatus != 0) {
      return iStatus;
    }
    if (posix::IsNormalAbsolute(sAbsPath) && posix::IsNormalAbsolute(sAbsStart)) {
      return SamePlaceIsDot(tmpOut, [sAbsPath, sAbsStart](char* pcOut, std::size_t iOutSize) {
        return hopwise::Abs2Rel<Posix>(sAbsPath, pcOut, iOutSize, sAbsStart);
      });
    }
    return tmpOut.Emit([sAbsPath, sAbsStart](char* pcOut, std::size_t iOutSize) {
      return hopwise::Relative<Posix>(sAbsPath, sAbsStart, pcOut, iOutSize);
    });
  }

  // The result of Absolute on a base, with the "//" that posixpath keeps
  // when the joined text begins with the base.
  template <class F>
  static std::ptrdiff_t AbsOnBase(bool bDouble, Sink& tmpOut, F&& fnAbsolute) {
    const std::size_t iMark = tmpOut.Size();
    if (bDouble && !tmpOut.Append("/")) {
      return kNoMemory;
    }
    const std::ptrdiff_t iLen = tmpOut.Emit(fnAbsolute);
    if (iLen < 0) {
      tmpOut.Truncate(iMark);
      return iLen;
    }
    return static_cast<std::ptrdiff_t>(tmpOut.Size() - iMark);
  }

  static std::ptrdiff_t Abs(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                            Sink& tmpOut) {
    if (posix::IsAbs(sPath)) {
      return Norm(sPath, tmpOut);
    }
    Sink tmpJoined;
    std::string_view sBase = sStart;
    if (!posix::IsAbs(sStart)) {
      if (!tmpCtx.bHasCwd) {
        return kNeedCwd;
      }
      if (!sStart.empty()) {
        if (!posix::Join(tmpCtx.sCwd, sStart, tmpJoined)) {
          return kNoMemory;
        }
        sBase = tmpJoined.View();
      } else {
        sBase = tmpCtx.sCwd;
      }
      if (!posix::IsAbs(sBase)) {
        // A current directory that is not absolute to posixpath (a Windows
        // host): the joined text, normalised.
        Sink tmpAll;
        return posix::Join(sBase, sPath, tmpAll) ? Norm(tmpAll.View(), tmpOut) : kNoMemory;
      }
    }
    if (posix::IsNormalAbsolute(sBase) && posix::IsNormalRelative(sPath)) {
      return tmpOut.Emit([sPath, sBase](char* pcOut, std::size_t iOutSize) {
        return hopwise::Rel2Abs<Posix>(sPath, pcOut, iOutSize, sBase);
      });
    }
    return AbsOnBase(posix::KeepsDoubleSlash(sBase), tmpOut,
                     [sPath, sBase](char* pcOut, std::size_t iOutSize) {
                       return hopwise::Absolute<Posix>(sPath, sBase, pcOut, iOutSize);
                     });
  }
};

// ntpath, as it runs without the Windows API: relpath(sPath, sStart),
// abspath(join(sStart, sPath)) and normpath(sPath).
struct Win32Reading {
  static std::ptrdiff_t Norm(std::string_view sPath, Sink& tmpOut) {
    return NormalizeTo<Win32>(sPath, tmpOut);
  }

  // ntpath.abspath(normpath(sPath)), normalised, into tmpOut (empty).
  static std::ptrdiff_t Resolve(std::string_view sPath, const Context& tmpCtx, Sink& tmpOut) {
    std::ptrdiff_t iLen = NormalizeTo<Win32>(sPath, tmpOut);
    if (iLen < 0 || nt::IsAbs(tmpOut.View())) {
      return iLen;
    }
    if (!tmpCtx.bHasCwd) {
      return kNeedCwd;
    }
    Sink tmpJoined;
    if (!nt::Join(tmpCtx.sCwd, tmpOut.View(), tmpJoined)) {
      return kNoMemory;
    }
    tmpOut.Truncate(0);
    return NormalizeTo<Win32>(tmpJoined.View(), tmpOut);
  }

  static std::ptrdiff_t OtherMount(std::string_view sPathDrive, std::string_view sStartDrive,
                                   Context& tmpCtx) {
    tmpCtx.sPathMount.assign(sPathDrive);
    tmpCtx.sStartMount.assign(sStartDrive);
    for (std::string* psDrive : {&tmpCtx.sPathMount, &tmpCtx.sStartMount}) {
      for (char& cByte : *psDrive) {
        cByte = cByte == '/' ? '\\' : cByte;
      }
    }
    return kOtherMount;
  }

  // Relative on two paths the library reads as absolute, ASCII only.
  template <class F>
  static std::ptrdiff_t RelRooted(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                                  Sink& tmpOut, F&& fnRelative) {
    const std::ptrdiff_t iLen = tmpOut.Emit(fnRelative);
    if (iLen == kDifferentRoots) {
      return OtherMount(sPath.substr(0, nt::DriveLen(sPath)),
                        sStart.substr(0, nt::DriveLen(sStart)), tmpCtx);
    }
    return iLen;
  }

  static std::ptrdiff_t Rel(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                            Sink& tmpOut) {
    if (sPath.empty()) {
      return kNoPath;
    }
    if (nt::IsLiteralAbsolute(sPath) && nt::IsLiteralAbsolute(sStart)) {
      const std::ptrdiff_t iLen =
          RelLiteral(sStart, tmpOut, [sPath, sStart](char* pcOut, std::size_t iOutSize) {
            return hopwise::Abs2Rel<Win32>(sPath, pcOut, iOutSize, sStart);
          });
      if (iLen != kNotLiteral) {
        return iLen;
      }
    }
    if (nt::IsRooted(sPath) && nt::IsRooted(sStart) && IsAscii(sPath) && IsAscii(sStart)) {
      return RelRooted(sPath, sStart, tmpCtx, tmpOut, [sPath, sStart](char* pcOut, std::size_t n) {
        return hopwise::Relative<Win32>(sPath, sStart, pcOut, n);
      });
    }
    Sink tmpPath;
    Sink tmpStart;
    std::ptrdiff_t iStatus = Resolve(sStart, tmpCtx, tmpStart);
    if (iStatus >= 0) {
      iStatus = Resolve(sPath, tmpCtx, tmpPath);
    }
    if (iStatus < 0) {
      return iStatus;
    }
    return RelResolved(tmpPath.View(), tmpStart.View(), tmpCtx, tmpOut);
  }

  // The literal Abs2Rel's result where ntpath agrees with it, else
  // kNotLiteral and nothing written.
  template <class F>
  static std::ptrdiff_t RelLiteral(std::string_view sStart, Sink& tmpOut, F&& fnAbs2Rel) {
    const std::size_t iMark = tmpOut.Size();
    const std::ptrdiff_t iLen = SamePlaceIsDot(tmpOut, fnAbs2Rel);
    if (iLen < 0 || nt::SharesAsMuch(tmpOut.View().substr(iMark), sStart)) {
      return iLen;
    }
    tmpOut.Truncate(iMark);
    return kNotLiteral;
  }

  // relpath of two paths made absolute and normalised as ntpath does.
  static std::ptrdiff_t RelResolved(std::string_view sPath, std::string_view sStart,
                                    Context& tmpCtx, Sink& tmpOut) {
    const std::size_t iPathDrive = nt::DriveLen(sPath);
    const std::size_t iStartDrive = nt::DriveLen(sStart);
    const bool bLower = !IsAscii(sPath) || !IsAscii(sStart);
    if (bLower && tmpCtx.pfLower == nullptr) {
      return kNeedLower;
    }
    std::string sPathDrive(sPath.substr(0, iPathDrive));
    std::string sStartDrive(sStart.substr(0, iStartDrive));
    std::string sPathRest(sPath.substr(iPathDrive));
    std::string sStartRest(sStart.substr(iStartDrive));
    if (bLower) {
      std::string sFolded[4];
      if (!tmpCtx.pfLower(sPathDrive, sFolded[0]) || !tmpCtx.pfLower(sStartDrive, sFolded[1]) ||
          !tmpCtx.pfLower(sPathRest, sFolded[2]) || !tmpCtx.pfLower(sStartRest, sFolded[3])) {
        return kPythonError;
      }
      if (!nt::SameFolded(sFolded[0], sFolded[1])) {
        return OtherMount(sPathDrive, sStartDrive, tmpCtx);
      }
      sPathRest.swap(sFolded[2]);
      sStartRest.swap(sFolded[3]);
    } else if (!nt::SameFolded(sPathDrive, sStartDrive)) {
      return OtherMount(sPathDrive, sStartDrive, tmpCtx);
    }
    // Equal drives: the rest alone decides, on a stand-in drive.
    sPathRest.insert(0, "C:\\");
    sStartRest.insert(0, "C:\\");
    if (!bLower) {
      return tmpOut.Emit([&sPathRest, &sStartRest](char* pcOut, std::size_t iOutSize) {
        return hopwise::Relative<Win32>(sPathRest, sStartRest, pcOut, iOutSize);
      });
    }
    Sink tmpFolded;
    const std::ptrdiff_t iLen =
        tmpFolded.Emit([&sPathRest, &sStartRest](char* pcOut, std::size_t iOutSize) {
          return hopwise::Relative<Win32>(sPathRest, sStartRest, pcOut, iOutSize);
        });
    if (iLen < 0) {
      return iLen;
    }
    return WithNamesOf(tmpFolded.View(), sPath.substr(iPathDrive), tmpOut);
  }

  // sFolded's climb, then as many names from the end of sNames as
  // sFolded has after its climb. The ".\" the library puts before a first
  // name read as a drive is no name: it goes before the names again.
  static std::ptrdiff_t WithNamesOf(std::string_view sFolded, std::string_view sNames,
                                    Sink& tmpOut) {
    std::size_t iUp = 0;
    std::size_t iDown = 0;
    const bool bMarked = sFolded.size() > 2 && sFolded[0] == '.' && nt::IsSep(sFolded[1]);
    if (bMarked) {
      sFolded.remove_prefix(2);
    }
    if (sFolded != ".") {
      for (std::size_t iAt = 0; iAt <= sFolded.size();) {
        const std::size_t iEnd = nt::FindSep(sFolded, iAt);
        if (iDown == 0 && sFolded.substr(iAt, iEnd - iAt) == "..") {
          ++iUp;
        } else {
          ++iDown;
        }
        iAt = iEnd + 1;
      }
    }
    const std::size_t iMark = tmpOut.Size();
    bool bOk = true;
    for (std::size_t iTmp = 0; iTmp < iUp && bOk; ++iTmp) {
      bOk = tmpOut.Append(iTmp == 0 ? ".." : "\\..");
    }
    // The start of the last iDown names.
    std::size_t iFrom = sNames.size();
    for (std::size_t iTmp = 0; iTmp < iDown && iFrom > 0; ++iTmp) {
      while (iFrom > 0 && nt::IsSep(sNames[iFrom - 1])) {
        --iFrom;
      }
      while (iFrom > 0 && !nt::IsSep(sNames[iFrom - 1])) {
        --iFrom;
      }
    }
    while (iFrom < sNames.size() && nt::IsSep(sNames[iFrom])) {
      ++iFrom;
    }
    if (iDown > 0) {
      bOk = bOk && (iUp == 0 || tmpOut.Append("\\")) && (!bMarked || tmpOut.Append(".\\")) &&
            tmpOut.Append(sNames.substr(iFrom));
    }
    if (iUp == 0 && iDown == 0) {
      bOk = tmpOut.Append(".");
    }
    if (!bOk) {
      return kNoMemory;
    }
    return static_cast<std::ptrdiff_t>(tmpOut.Size() - iMark);
  }

  // abspath(join(sStart, sPath)) from the texts, for what the library
  // leaves without a root ("D:x" against "C:\a") or cannot take as a base,
  // or reads otherwise than the join (JoinWay).
  static std::ptrdiff_t AbsJoined(std::string_view sPath, std::string_view sStart,
                                  const Context& tmpCtx, Sink& tmpOut, bool bSameDrive = false) {
    Sink tmpJoined;
    if (!nt::Join(sStart, sPath, tmpJoined, bSameDrive)) {
      return kNoMemory;
    }
    if (nt::IsAbs(tmpJoined.View())) {
      return NormalizeTo<Win32>(tmpJoined.View(), tmpOut);
    }
    if (!tmpCtx.bHasCwd) {
      return kNeedCwd;
    }
    Sink tmpAll;
    if (!nt::Join(tmpCtx.sCwd, tmpJoined.View(), tmpAll)) {
      return kNoMemory;
    }
    return NormalizeTo<Win32>(tmpAll.View(), tmpOut);
  }

  static bool WithoutRoot(std::ptrdiff_t iStatus) {
    return iStatus == kDriveRelative || iStatus == kNotAbsolute;
  }

  // How ntpath.join(sStart, sPath) takes a path with a drive but no root
  // ("C:x", "\\s\h"): it keeps the start's folders for the start's drive,
  // spelt the same or the same once lowered (str.lower() for a str, ASCII
  // letters for bytes). The library reads such a drive the same way where
  // only ASCII case differs (kLibrary); where a separator of a share
  // differs, or only non-ASCII case, the join alone gives ntpath's result,
  // with the start's folders (kKeepHead) or without (kDropHead).
  enum class JoinWay { kLibrary, kKeepHead, kDropHead };
  static std::ptrdiff_t HowJoined(std::string_view sPath, std::string_view sStart,
                                  const Context& tmpCtx, JoinWay& eWay) {
    eWay = JoinWay::kLibrary;
    const std::size_t iDrive = nt::DriveLen(sPath);
    if (iDrive == 0 || (iDrive < sPath.size() && nt::IsSep(sPath[iDrive]))) {
      return 0;
    }
    const std::string_view sPathDrive = sPath.substr(0, iDrive);
    const std::string_view sStartDrive = sStart.substr(0, nt::DriveLen(sStart));
    if (nt::SameLowered(sPathDrive, sStartDrive)) {
      return 0;
    }
    eWay = JoinWay::kDropHead;
    if (!tmpCtx.bStr || (IsAscii(sPathDrive) && IsAscii(sStartDrive))) {
      return 0;
    }
    if (tmpCtx.pfLower == nullptr) {
      return kNeedLower;
    }
    std::string sLowered[2];
    if (!tmpCtx.pfLower(sPathDrive, sLowered[0]) || !tmpCtx.pfLower(sStartDrive, sLowered[1])) {
      return kPythonError;
    }
    if (sLowered[0] == sLowered[1]) {
      eWay = JoinWay::kKeepHead;
    }
    return 0;
  }

  // abspath by the join alone where HowJoined says the library would read
  // the path's drive otherwise: true, with the result or a status in iOut.
  static bool AbsByJoin(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                        Sink& tmpOut, std::ptrdiff_t& iOut) {
    JoinWay eWay;
    iOut = HowJoined(sPath, sStart, tmpCtx, eWay);
    if (iOut < 0) {
      return true;
    }
    if (eWay == JoinWay::kLibrary) {
      return false;
    }
    iOut = AbsJoined(sPath, sStart, tmpCtx, tmpOut, eWay == JoinWay::kKeepHead);
    return true;
  }

  static std::ptrdiff_t Abs(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                            Sink& tmpOut) {
    if (std::ptrdiff_t iLen; AbsByJoin(sPath, sStart, tmpCtx, tmpOut, iLen)) {
      return iLen;
    }
    if (nt::IsRooted(sStart)) {
      const std::ptrdiff_t iLen = tmpOut.Emit([sPath, sStart](char* pcOut, std::size_t n) {
        return hopwise::Absolute<Win32>(sPath, sStart, pcOut, n);
      });
      if (!WithoutRoot(iLen)) {
        return iLen;
      }
    }
    return AbsJoined(sPath, sStart, tmpCtx, tmpOut);
  }
};

template <class P>
struct ReadingOf;
template <>
struct ReadingOf<Posix> {
  using Type = PosixReading;
};
template <>
struct ReadingOf<Win32> {
  using Type = Win32Reading;
};

// A start prepared once for the paths of a batch: relpath's (bRel) or
// abspath's. Used by one thread at a time.
template <class P>
class Start {
 public:
  using Reading = typename ReadingOf<P>::Type;

  Start(bool bRelative, std::string_view sText) : bRel(bRelative), sStart(sText) {}

  // 0, or a status (kNeedCwd: fill the Context and call again).
  std::ptrdiff_t Prepare(Context& tmpCtx) {
    if constexpr (std::is_same_v<P, Posix>) {
      if (bRel) {
        Sink tmpJoined;
        std::string_view sBase;
        const std::ptrdiff_t iStatus = Reading::MadeAbsolute(sStart, tmpCtx, tmpJoined, sBase);
        return iStatus != 0 ? iStatus : Make(sBase);
      }
      // abspath: a relative start's base is made when a relative path
      // needs it.
      bDouble = posix::KeepsDoubleSlash(sStart);
      return posix::IsAbs(sStart) ? Make(sStart) : 0;
    } else {
      if (!bRel) {
        return nt::IsRooted(sStart) ? Make(sStart) : 0;
      }
      if (!nt::IsRooted(sStart) || !IsAscii(sStart)) {
        Sink tmpResolved;
        const std::ptrdiff_t iLen = Reading::Resolve(sStart, tmpCtx, tmpResolved);
        if (iLen < 0) {
          return iLen;
        }
        sStart.assign(tmpResolved.View());
      }
      return nt::IsRooted(sStart) && IsAscii(sStart) ? Make(sStart) : 0;
    }
  }

  std::ptrdiff_t Convert(std::string_view sPath, Context& tmpCtx, Sink& tmpOut) {
    return bRel ? Rel(sPath, tmpCtx, tmpOut) : Abs(sPath, tmpCtx, tmpOut);
  }

 private:
  std::ptrdiff_t Make(std::string_view sBase) {
    pBase = std::make_unique<NormalBaseDir<P>>(sBase);
    if constexpr (std::is_same_v<P, Posix>) {
      if (posix::IsNormalAbsolute(sBase)) {
        pLiteral = std::make_unique<BaseDir<P>>(sBase);
      }
    } else {
      if (bRel && nt::IsLiteralAbsolute(sBase)) {
        pLiteral = std::make_unique<BaseDir<P>>(sBase);
      }
    }
    return pBase->Status();
  }

  std::ptrdiff_t Rel(std::string_view sPath, Context& tmpCtx, Sink& tmpOut) {
    if (sPath.empty()) {
      return kNoPath;
    }
    const NormalBaseDir<P>* pTmpBase = pBase.get();
    if constexpr (std::is_same_v<P, Posix>) {
      Sink tmpJoined;
      std::string_view sAbsPath;
      const std::ptrdiff_t iStatus = Reading::MadeAbsolute(sPath, tmpCtx, tmpJoined, sAbsPath);
      if (iStatus != 0) {
        return iStatus;
      }
      if (pLiteral != nullptr && posix::IsNormalAbsolute(sAbsPath)) {
        const BaseDir<P>* pTmpLiteral = pLiteral.get();
        return SamePlaceIsDot(tmpOut, [pTmpLiteral, sAbsPath](char* pcOut, std::size_t n) {
          return pTmpLiteral->Abs2Rel(sAbsPath, pcOut, n);
        });
      }
      return tmpOut.Emit([pTmpBase, sAbsPath](char* pcOut, std::size_t iOutSize) {
        return pTmpBase->Relative(sAbsPath, pcOut, iOutSize);
      });
    } else {
      if (pLiteral != nullptr && nt::IsLiteralAbsolute(sPath)) {
        const BaseDir<P>* pTmpLiteral = pLiteral.get();
        const std::ptrdiff_t iLen = Reading::RelLiteral(
            sStart, tmpOut, [pTmpLiteral, sPath](char* pcOut, std::size_t iOutSize) {
              return pTmpLiteral->Abs2Rel(sPath, pcOut, iOutSize);
            });
        if (iLen != kNotLiteral) {
          return iLen;
        }
      }
      if (pTmpBase != nullptr && nt::IsRooted(sPath) && IsAscii(sPath)) {
        return Reading::RelRooted(sPath, sStart, tmpCtx, tmpOut,
                                  [pTmpBase, sPath](char* pcOut, std::size_t iOutSize) {
                                    return pTmpBase->Relative(sPath, pcOut, iOutSize);
                                  });
      }
      return Reading::Rel(sPath, sStart, tmpCtx, tmpOut);
    }
  }

  std::ptrdiff_t Abs(std::string_view sPath, Context& tmpCtx, Sink& tmpOut) {
    if constexpr (std::is_same_v<P, Posix>) {
      if (posix::IsAbs(sPath)) {
        return Reading::Norm(sPath, tmpOut);
      }
      if (pBase == nullptr) {
        // A relative start: the current directory joined to it.
        if (!tmpCtx.bHasCwd) {
          return kNeedCwd;
        }
        Sink tmpJoined;
        if (!posix::Join(tmpCtx.sCwd, sStart, tmpJoined)) {
          return kNoMemory;
        }
        if (!posix::IsAbs(tmpJoined.View())) {
          return Reading::Abs(sPath, sStart, tmpCtx, tmpOut);
        }
        const std::ptrdiff_t iStatus = Make(tmpJoined.View());
        if (iStatus != 0) {
          pBase.reset();
          return iStatus;
        }
        bDouble = posix::KeepsDoubleSlash(tmpJoined.View());
      }
      if (pLiteral != nullptr && posix::IsNormalRelative(sPath)) {
        const BaseDir<P>* pTmpLiteral = pLiteral.get();
        return tmpOut.Emit([pTmpLiteral, sPath](char* pcOut, std::size_t n) {
          return pTmpLiteral->Rel2Abs(sPath, pcOut, n);
        });
      }
      const NormalBaseDir<P>* pTmpBase = pBase.get();
      return Reading::AbsOnBase(bDouble, tmpOut, [pTmpBase, sPath](char* pcOut, std::size_t n) {
        return pTmpBase->Absolute(sPath, pcOut, n);
      });
    } else {
      if (std::ptrdiff_t iLen; Reading::AbsByJoin(sPath, sStart, tmpCtx, tmpOut, iLen)) {
        return iLen;
      }
      if (pBase != nullptr) {
        const NormalBaseDir<P>* pTmpBase = pBase.get();
        const std::ptrdiff_t iLen = tmpOut.Emit([pTmpBase, sPath](char* pcOut, std::size_t n) {
          return pTmpBase->Absolute(sPath, pcOut, n);
        });
        if (!Reading::WithoutRoot(iLen)) {
          return iLen;
        }
      }
      return Reading::AbsJoined(sPath, sStart, tmpCtx, tmpOut);
    }
  }

  bool bRel;
  bool bDouble = false;
  std::string sStart;
  std::unique_ptr<NormalBaseDir<P>> pBase;
  // The literal form of a normal base, for normal paths (Win32: relpath).
  std::unique_ptr<BaseDir<P>> pLiteral;
};

}  // namespace hopwise::python

#endif  // HOPWISE_PYTHON_READING_H
