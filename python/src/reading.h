// os.path's relpath, normpath and abspath on bytes: posixpath's, and
// ntpath's as it runs on a host without the Windows API. The library's
// normalised reading (hopwise/path.h) does the work; what follows are the
// rules where os.path reads otherwise, each a small step before or after
// the library:
//  - posixpath keeps a leading "//" (not "///"), which the library reads
//    as "/": the "/" is put back before its result.
//  - A relative path (or start) is joined to the current directory first,
//    as os.path.join joins them.
//  - ntpath without the Windows API reads "\x" as absolute with no drive,
//    and the current directory ("/home/u") has no drive either. It reads
//    "C:x" in relpath as "C:\x". Paths on equal drives are given to the
//    library on a stand-in drive ("C:\" and what follows the drive), so
//    that only the part after the drive decides.
//  - ntpath compares names after str.lower(), which folds all of Unicode;
//    the library compares them as Windows does (each UTF-16 unit
//    uppercased), which leaves some that str.lower() makes alike apart:
//    "ß" and "ẞ", the Kelvin sign and "k", the Ohm sign and "ω", "ǅ" and
//    "ǆ". Non-ASCII names are compared lowered (the caller lowers them
//    beforehand, with the interpreter) by Win32Bytes, which compares bytes
//    past ASCII as they are, and the result takes its names from the path
//    as given. Bytes before 3.10, compared with bytes.lower(), go to
//    Win32Bytes as they are.
//  - ntpath.join, which abspath(join(start, path)) follows, keeps the
//    start's folders for a drive without a root only when the drives are
//    spelt alike; the library reads "C:x" against any base on drive C, and
//    a share alone ("\\srv\share") as that share, as Windows does, where
//    ntpath.join keeps the start's folders after it: the join gives that.
//  - Where the running interpreter's ntpath cuts a drive otherwise than the
//    library (NtRules, decided once at import), the drive is cut by its
//    rule and the library reads only what follows it.
// Nothing here touches the interpreter: the batch forms run it without the
// interpreter lock.
#ifndef HOPWISE_PYTHON_READING_H
#define HOPWISE_PYTHON_READING_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "hopwise/hopwise_c.h"
#include "hopwise/path.h"
#include "sink.h"

namespace hopwise::python {

// Its statuses (-200 to -205) are in sink.h.

// How the running interpreter's ntpath differs from the library's reading,
// which is that of Python 3.11.
struct NtRules {
  // Before 3.12: a separator and a colon ("\:") are a drive.
  bool bSepColonDrive = true;
  // From 3.12: a drive that ends in a separator ("\\srv\", no share) has
  // no root after it: join adds no separator, and a ".." after it stays.
  bool bDriveEndsRoot = true;
  // Before 3.11: "\\" begins a share only when a server and a share
  // follow, with no "\\?\UNC\" prefix; and normpath leaves a path that
  // begins "\\?\" or "\\.\" as it is.
  bool bOldShares = false;
  // Before 3.10: bytes compare with bytes.lower() (ASCII) in relpath.
  bool bBytesAscii = false;
};

// The current directory, read once through the library when first asked
// for, and what a conversion reports back.
struct Context {
  NtRules tmpRules;
  bool bStr = false;  // the path is a str: ntpath.join lowers its drive with str.lower()
  // The directory's bytes, as os.getcwdb() gives them: in acCwd, or in
  // sCwdLong when longer, read straight there (no copy, no allocation for
  // the usual length).
  bool bHasCwd = false;
  std::string_view sCwd;
  int iCwdErrno = 0;
  std::string sCwdLower;  // str.lower() of it, when the caller gave it
  bool bHasCwdLower = false;
  std::string sPathMount;  // with kOtherMount: the drives ntpath names
  std::string sStartMount;

  Context() = default;
  Context(const Context&) = delete;  // sCwd may view acCwd
  Context& operator=(const Context&) = delete;

  // false with iCwdErrno set when it cannot be read.
  bool Cwd() {
    if (bHasCwd) {
      return true;
    }
#ifdef _WIN32
    constexpr HopwiseStyle eHost = HOPWISE_WIN32;
#else
    constexpr HopwiseStyle eHost = HOPWISE_POSIX;
#endif
    errno = 0;
    std::ptrdiff_t iLen = HopwiseGetCurrentDir(eHost, acCwd, sizeof acCwd);
    if (iLen >= static_cast<std::ptrdiff_t>(sizeof acCwd)) {
      sCwdLong.resize(static_cast<std::size_t>(iLen) + 1);
      iLen = HopwiseGetCurrentDir(eHost, sCwdLong.data(), sCwdLong.size());
      if (iLen >= 0) {
        sCwdLong.resize(std::strlen(sCwdLong.c_str()));
        sCwd = sCwdLong;
      }
    } else if (iLen >= 0) {
      sCwd = std::string_view(acCwd, static_cast<std::size_t>(iLen));
    }
    if (iLen < 0) {
      iCwdErrno = errno != 0 ? errno : ENOENT;
      return false;
    }
    bHasCwd = true;
    return true;
  }

 private:
  char acCwd[512];
  std::string sCwdLong;
};

// A path as given, and str.lower() of it where a comparison needs it.
struct Text {
  std::string_view sText;
  const std::string* psLower = nullptr;
};

inline bool IsAscii(std::string_view sBytes) {
  // Eight bytes at a time, then the rest.
  std::uint64_t iAll = 0;
  std::size_t iAt = 0;
  for (; iAt + 8 <= sBytes.size(); iAt += 8) {
    std::uint64_t iWord;
    std::memcpy(&iWord, sBytes.data() + iAt, sizeof iWord);
    iAll |= iWord;
  }
  for (; iAt < sBytes.size(); ++iAt) {
    iAll |= static_cast<unsigned char>(sBytes[iAt]);
  }
  return (iAll & 0x8080808080808080ULL) == 0;
}

template <class P>
inline std::ptrdiff_t NormalizeTo(std::string_view sPath, Sink& tmpOut) {
  return tmpOut.Emit([sPath](char* pcOut, std::size_t iOutSize) {
    return hopwise::Normalize<P>(sPath, pcOut, iOutSize);
  });
}

// A base for the conversions of a single call: the library's free
// functions, with NormalBaseDir's interface.
template <class P>
struct FreeBase {
  std::string_view sBase;
  std::ptrdiff_t Relative(std::string_view sPath, char* pcOut, std::size_t iOutSize) const {
    return hopwise::Relative<P>(sPath, sBase, pcOut, iOutSize);
  }
  std::ptrdiff_t Absolute(std::string_view sPath, char* pcOut, std::size_t iOutSize) const {
    return hopwise::Absolute<P>(sPath, sBase, pcOut, iOutSize);
  }
};

// posixpath's rules on bytes.
namespace posix {

inline bool IsAbs(std::string_view sPath) { return !sPath.empty() && sPath[0] == '/'; }

// Exactly two leading slashes, which posixpath keeps.
inline bool KeepsDoubleSlash(std::string_view sPath) {
  return hopwise::SplitRoot<Posix>(sPath).sRoot.size() == 2;
}

// posixpath.join(sA, sB).
inline bool Join(std::string_view sA, std::string_view sB, Sink& tmpOut) {
  if (IsAbs(sB)) {
    return tmpOut.Append(sB);
  }
  return tmpOut.Append(sA) && (sA.empty() || sA.back() == '/' || tmpOut.Append("/")) &&
         tmpOut.Append(sB);
}

}  // namespace posix

// posixpath: relpath(sPath, sStart), abspath(join(sStart, sPath)) and
// normpath(sPath).
struct PosixReading {
  // The library's result, with the "/" that posixpath keeps before it
  // when bDouble.
  template <class F>
  static std::ptrdiff_t WithDouble(bool bDouble, Sink& tmpOut, F&& fnSized) {
    const std::size_t iMark = tmpOut.Size();
    if (bDouble && !tmpOut.Append("/")) {
      return kNoMemory;
    }
    const std::ptrdiff_t iLen = tmpOut.Emit(fnSized);
    if (iLen < 0) {
      tmpOut.Truncate(iMark);
      return iLen;
    }
    return static_cast<std::ptrdiff_t>(tmpOut.Size() - iMark);
  }

  static std::ptrdiff_t Norm(std::string_view sPath, Sink& tmpOut) {
    return WithDouble(posix::KeepsDoubleSlash(sPath), tmpOut,
                      [sPath](char* pcOut, std::size_t iOutSize) {
                        return hopwise::Normalize<Posix>(sPath, pcOut, iOutSize);
                      });
  }

  // posixpath.abspath(sPath) as text to give the library: sPath, or the
  // current directory joined to it.
  static std::ptrdiff_t MadeAbsolute(std::string_view sPath, Context& tmpCtx, Sink& tmpJoined,
                                     std::string_view& sOut) {
    if (posix::IsAbs(sPath)) {
      sOut = sPath;
      return 0;
    }
    if (!tmpCtx.Cwd()) {
      return kNoCwd;
    }
    if (!posix::Join(tmpCtx.sCwd, sPath, tmpJoined)) {
      return kNoMemory;
    }
    sOut = tmpJoined.View();
    return 0;
  }

  // relpath of a path against the start made absolute (tmpBase).
  template <class B>
  static std::ptrdiff_t RelOn(std::string_view sPath, const B& tmpBase, Context& tmpCtx,
                              Sink& tmpOut) {
    Sink tmpJoined;
    std::string_view sAbsPath;
    const std::ptrdiff_t iStatus = MadeAbsolute(sPath, tmpCtx, tmpJoined, sAbsPath);
    if (iStatus != 0) {
      return iStatus;
    }
    return tmpOut.Emit([&tmpBase, sAbsPath](char* pcOut, std::size_t iOutSize) {
      return tmpBase.Relative(sAbsPath, pcOut, iOutSize);
    });
  }

  static std::ptrdiff_t Rel(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                            Sink& tmpOut) {
    Sink tmpJoined;
    std::string_view sAbsStart;
    const std::ptrdiff_t iStatus = MadeAbsolute(sStart, tmpCtx, tmpJoined, sAbsStart);
    if (iStatus != 0) {
      return iStatus;
    }
    return RelOn(sPath, FreeBase<Posix>{sAbsStart}, tmpCtx, tmpOut);
  }

  // The base of abspath's relative paths: the start, or the current
  // directory joined to it; bAbsolute false where even that is not
  // absolute (a Windows host).
  static std::ptrdiff_t AbsBase(std::string_view sStart, Context& tmpCtx, Sink& tmpJoined,
                                std::string_view& sBase) {
    if (posix::IsAbs(sStart)) {
      sBase = sStart;
      return 0;
    }
    if (!tmpCtx.Cwd()) {
      return kNoCwd;
    }
    if (sStart.empty()) {
      sBase = tmpCtx.sCwd;
      return 0;
    }
    if (!posix::Join(tmpCtx.sCwd, sStart, tmpJoined)) {
      return kNoMemory;
    }
    sBase = tmpJoined.View();
    return 0;
  }

  // abspath of a relative path on an absolute base, which keeps its "//".
  template <class B>
  static std::ptrdiff_t AbsOn(std::string_view sPath, const B& tmpBase, bool bDouble,
                              Sink& tmpOut) {
    return WithDouble(bDouble, tmpOut, [&tmpBase, sPath](char* pcOut, std::size_t iOutSize) {
      return tmpBase.Absolute(sPath, pcOut, iOutSize);
    });
  }

  static std::ptrdiff_t Abs(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                            Sink& tmpOut) {
    if (posix::IsAbs(sPath)) {
      return Norm(sPath, tmpOut);
    }
    Sink tmpJoined;
    std::string_view sBase;
    const std::ptrdiff_t iStatus = AbsBase(sStart, tmpCtx, tmpJoined, sBase);
    if (iStatus != 0) {
      return iStatus;
    }
    if (!posix::IsAbs(sBase)) {
      Sink tmpAll;
      return posix::Join(sBase, sPath, tmpAll) ? Norm(tmpAll.View(), tmpOut) : kNoMemory;
    }
    return AbsOn(sPath, FreeBase<Posix>{sBase}, posix::KeepsDoubleSlash(sBase), tmpOut);
  }
};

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

// The share of ntpath.splitdrive before 3.11: "\\server\share", or no
// drive at all when either is missing.
inline std::size_t OldShareLen(std::string_view sPath) {
  if (sPath.size() < 3 || IsSep(sPath[2])) {
    return 0;
  }
  const std::size_t iServerEnd = FindSep(sPath, 2);
  if (iServerEnd >= sPath.size() ||
      (iServerEnd + 1 < sPath.size() && IsSep(sPath[iServerEnd + 1]))) {
    return 0;
  }
  return FindSep(sPath, iServerEnd + 1);
}

// ntpath.splitdrive: the length of the drive: the library's, but for the
// running interpreter's rules.
inline std::size_t DriveLen(std::string_view sPath, const NtRules& tmpRules) {
  if (sPath.size() >= 2 && IsSep(sPath[0])) {
    if (IsSep(sPath[1])) {
      return tmpRules.bOldShares ? OldShareLen(sPath)
                                 : hopwise::SplitRoot<Win32>(sPath).sDrive.size();
    }
    return tmpRules.bSepColonDrive && sPath[1] == ':' ? 2 : 0;
  }
  return hopwise::SplitRoot<Win32>(sPath).sDrive.size();
}

// Before 3.11 normpath leaves "\\?\" and "\\.\" paths as they are.
inline bool IsVerbatim(std::string_view sPath, const NtRules& tmpRules) {
  return tmpRules.bOldShares && sPath.size() >= 4 && sPath[0] == '\\' && sPath[1] == '\\' &&
         (sPath[2] == '?' || sPath[2] == '.') && sPath[3] == '\\';
}

// Whether the library cuts sPath's drive where ntpath does, so that its
// reading of the whole path is ntpath's.
inline bool LibraryReads(std::string_view sPath, const NtRules& tmpRules) {
  const std::size_t iDrive = DriveLen(sPath, tmpRules);
  if (iDrive != hopwise::SplitRoot<Win32>(sPath).sDrive.size() || IsVerbatim(sPath, tmpRules)) {
    return false;
  }
  // A drive that ends in a separator ("\\srv\"): ntpath's root rules
  // for it have changed between versions; read by the rules below.
  return iDrive < 3 || !IsSep(sPath[iDrive - 1]);
}

// ntpath.isabs, as far as abspath needs it: rooted, with a drive or not,
// or "C:\".
inline bool IsAbs(std::string_view sPath) {
  return (!sPath.empty() && IsSep(sPath[0])) ||
         (sPath.size() >= 3 && sPath[1] == ':' && IsSep(sPath[2]));
}

// ntpath.join(sA, sB); bSameDrive: B's drive is A's, spelt otherwise, for
// str.lower().
inline bool Join(std::string_view sA, std::string_view sB, const NtRules& tmpRules, Sink& tmpOut,
                 bool bSameDrive = false) {
  const std::size_t iDriveA = DriveLen(sA, tmpRules);
  const std::size_t iDriveB = DriveLen(sB, tmpRules);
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
  // A share is followed by a separator before a path that has none (from
  // 3.12, not a drive that ends in one).
  const char cFirst = !sHead.empty() ? sHead[0] : !sTail.empty() ? sTail[0] : '\\';
  const bool bShareSep = !IsSep(cFirst) && !sDrive.empty() && sDrive.back() != ':' &&
                         (tmpRules.bDriveEndsRoot || !IsSep(sDrive.back()));
  return tmpOut.Append(sDrive) && (!bShareSep || tmpOut.Append("\\")) && tmpOut.Append(sHead) &&
         (!bSep || tmpOut.Append("\\")) && tmpOut.Append(sTail);
}

}  // namespace nt

// ntpath, as it runs without the Windows API: relpath(sPath, sStart),
// abspath(join(sStart, sPath)) and normpath(sPath).
struct Win32Reading {
  // normpath: the library's, where it cuts the drive as ntpath does; else
  // ntpath's drive, then the library's reading of the rest on its own.
  static std::ptrdiff_t Norm(std::string_view sPath, const NtRules& tmpRules, Sink& tmpOut) {
    if (nt::LibraryReads(sPath, tmpRules)) {
      return NormalizeTo<Win32>(sPath, tmpOut);
    }
    if (nt::IsVerbatim(sPath, tmpRules)) {
      return tmpOut.Append(sPath) ? static_cast<std::ptrdiff_t>(sPath.size()) : kNoMemory;
    }
    const std::size_t iMark = tmpOut.Size();
    const std::size_t iDrive = nt::DriveLen(sPath, tmpRules);
    for (const char cByte : sPath.substr(0, iDrive)) {
      if (!tmpOut.Append(nt::IsSep(cByte) ? "\\" : std::string_view(&cByte, 1))) {
        return kNoMemory;
      }
    }
    std::string_view sRest = sPath.substr(iDrive);
    const bool bRoot = !sRest.empty() && nt::IsSep(sRest[0]);
    const bool bDriveRoot = iDrive > 0 && nt::IsSep(sPath[iDrive - 1]) && tmpRules.bDriveEndsRoot;
    while (!sRest.empty() && nt::IsSep(sRest[0])) {
      sRest.remove_prefix(1);
    }
    // The rest on its own: rooted ("\" before it, which has no drive to
    // the library), or relative after "." (so that no name reads as a
    // drive).
    std::string sAlone(bRoot || bDriveRoot ? "\\" : ".\\");
    sAlone.append(sRest);
    Sink tmpRest;
    const std::ptrdiff_t iLen = NormalizeTo<Win32>(sAlone, tmpRest);
    if (iLen < 0) {
      tmpOut.Truncate(iMark);
      return iLen;
    }
    std::string_view sDone = tmpRest.View();
    if (bDriveRoot && !bRoot) {
      sDone.remove_prefix(1);  // the drive's separator is the root
    }
    if (sDone.size() >= 2 && sDone[0] == '.' && sDone[1] == '\\' && iDrive > 0) {
      sDone.remove_prefix(2);
    } else if (sDone == "." && iDrive > 0) {
      sDone = {};
    }
    if (!tmpOut.Append(sDone)) {
      return kNoMemory;
    }
    return static_cast<std::ptrdiff_t>(tmpOut.Size() - iMark);
  }

  // ntpath.abspath(sPath) of an already normal path, joined to the
  // current directory where it is not absolute.
  static std::ptrdiff_t Resolve(std::string_view sPath, Context& tmpCtx, Sink& tmpOut) {
    std::ptrdiff_t iLen = Norm(sPath, tmpCtx.tmpRules, tmpOut);
    if (iLen < 0 || nt::IsAbs(tmpOut.View())) {
      return iLen;
    }
    if (!tmpCtx.Cwd()) {
      return kNoCwd;
    }
    Sink tmpJoined;
    if (!nt::Join(tmpCtx.sCwd, tmpOut.View(), tmpCtx.tmpRules, tmpJoined)) {
      return kNoMemory;
    }
    tmpOut.Truncate(0);
    return Norm(tmpJoined.View(), tmpCtx.tmpRules, tmpOut);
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

  // Whether the library may take the pair as it is: both absolute to it,
  // cut as ntpath cuts them, and compared in ASCII case alone.
  static bool LibraryRelates(std::string_view sPath, std::string_view sStart,
                             const NtRules& tmpRules) {
    return hopwise::IsAbsolute<Win32>(sPath) && hopwise::IsAbsolute<Win32>(sStart) &&
           nt::LibraryReads(sPath, tmpRules) && nt::LibraryReads(sStart, tmpRules) &&
           IsAscii(sPath) && IsAscii(sStart);
  }

  template <class B>
  static std::ptrdiff_t RelOnLibrary(std::string_view sPath, std::string_view sStart,
                                     const B& tmpBase, Context& tmpCtx, Sink& tmpOut) {
    const std::ptrdiff_t iLen = tmpOut.Emit([&tmpBase, sPath](char* pcOut, std::size_t n) {
      return tmpBase.Relative(sPath, pcOut, n);
    });
    if (iLen == kDifferentRoots) {
      return OtherMount(sPath.substr(0, nt::DriveLen(sPath, tmpCtx.tmpRules)),
                        sStart.substr(0, nt::DriveLen(sStart, tmpCtx.tmpRules)), tmpCtx);
    }
    return iLen;
  }

  // relpath of tmpPath against a start resolved once (sStartAbs, the
  // lowered form in psStartLower where the names are not ASCII).
  static std::ptrdiff_t RelResolvedStart(const Text& tmpPath, std::string_view sStartAbs,
                                         const std::string* psStartLower, Context& tmpCtx,
                                         Sink& tmpOut) {
    if (tmpPath.sText.empty()) {
      return kNoPath;
    }
    Sink tmpResolved;
    std::ptrdiff_t iStatus = Resolve(tmpPath.sText, tmpCtx, tmpResolved);
    if (iStatus < 0) {
      return iStatus;
    }
    const std::string_view sPathAbs = tmpResolved.View();
    std::string sPathLower;
    const bool bLower = !IsAscii(sPathAbs) || psStartLower != nullptr;
    if (bLower && !(tmpCtx.tmpRules.bBytesAscii && !tmpCtx.bStr)) {
      // The lowered path, resolved as the path was.
      if (tmpPath.psLower == nullptr && !IsAscii(tmpPath.sText)) {
        return kNoLower;
      }
      Sink tmpLowered;
      iStatus = LowerResolved(
          tmpPath.psLower != nullptr ? std::string_view(*tmpPath.psLower) : tmpPath.sText, tmpCtx,
          tmpLowered);
      if (iStatus < 0) {
        return iStatus;
      }
      sPathLower.assign(tmpLowered.View());
      return RelResolved(sPathAbs, sStartAbs, &sPathLower,
                         psStartLower != nullptr ? psStartLower : nullptr, tmpCtx, tmpOut);
    }
    return RelResolved(sPathAbs, sStartAbs, nullptr, nullptr, tmpCtx, tmpOut);
  }

  // Resolve of a lowered text, whose relative form joins the lowered
  // current directory.
  static std::ptrdiff_t LowerResolved(std::string_view sLower, Context& tmpCtx, Sink& tmpOut) {
    std::ptrdiff_t iLen = Norm(sLower, tmpCtx.tmpRules, tmpOut);
    if (iLen < 0 || nt::IsAbs(tmpOut.View())) {
      return iLen;
    }
    if (!tmpCtx.Cwd()) {
      return kNoCwd;
    }
    if (!IsAscii(tmpCtx.sCwd) && !tmpCtx.bHasCwdLower) {
      return kNoLower;
    }
    const std::string_view sCwd = tmpCtx.bHasCwdLower ? tmpCtx.sCwdLower : tmpCtx.sCwd;
    Sink tmpJoined;
    if (!nt::Join(sCwd, tmpOut.View(), tmpCtx.tmpRules, tmpJoined)) {
      return kNoMemory;
    }
    tmpOut.Truncate(0);
    return Norm(tmpJoined.View(), tmpCtx.tmpRules, tmpOut);
  }

  // relpath of two paths made absolute and normalised as ntpath does; the
  // lowered forms (psPathLower, psStartLower) decide, where given.
  static std::ptrdiff_t RelResolved(std::string_view sPath, std::string_view sStart,
                                    const std::string* psPathLower, const std::string* psStartLower,
                                    Context& tmpCtx, Sink& tmpOut) {
    const bool bLower = psPathLower != nullptr;
    const std::string_view sPathKey = bLower ? std::string_view(*psPathLower) : sPath;
    const std::string_view sStartKey =
        bLower && psStartLower != nullptr ? std::string_view(*psStartLower) : sStart;
    const NtRules& tmpRules = tmpCtx.tmpRules;
    const std::size_t iPathDrive = nt::DriveLen(sPathKey, tmpRules);
    const std::size_t iStartDrive = nt::DriveLen(sStartKey, tmpRules);
    if (!nt::SameFolded(sPathKey.substr(0, iPathDrive), sStartKey.substr(0, iStartDrive))) {
      return OtherMount(sPath.substr(0, nt::DriveLen(sPath, tmpRules)),
                        sStart.substr(0, nt::DriveLen(sStart, tmpRules)), tmpCtx);
    }
    if (nt::IsVerbatim(sPath, tmpRules) || nt::IsVerbatim(sStart, tmpRules)) {
      return RelByNames(sPath.substr(nt::DriveLen(sPath, tmpRules)), sPathKey.substr(iPathDrive),
                        sStartKey.substr(iStartDrive), tmpOut);
    }
    // Equal drives: the rest alone decides, on a stand-in drive.
    std::string sPathRest("C:\\");
    std::string sStartRest("C:\\");
    sPathRest.append(sPathKey.substr(iPathDrive));
    sStartRest.append(sStartKey.substr(iStartDrive));
    if (!bLower) {
      return tmpOut.Emit([&sPathRest, &sStartRest](char* pcOut, std::size_t iOutSize) {
        return hopwise::Relative<Win32Bytes>(sPathRest, sStartRest, pcOut, iOutSize);
      });
    }
    Sink tmpFolded;
    const std::ptrdiff_t iLen =
        tmpFolded.Emit([&sPathRest, &sStartRest](char* pcOut, std::size_t iOutSize) {
          return hopwise::Relative<Win32Bytes>(sPathRest, sStartRest, pcOut, iOutSize);
        });
    if (iLen < 0) {
      return iLen;
    }
    return WithNamesOf(tmpFolded.View(), sPath.substr(nt::DriveLen(sPath, tmpRules)), tmpOut);
  }

  // The names between separators ("\" alone), empty ones left out.
  static std::vector<std::string_view> NamesOf(std::string_view sRest) {
    std::vector<std::string_view> aNames;
    for (std::size_t iAt = 0; iAt <= sRest.size();) {
      std::size_t iEnd = sRest.find('\\', iAt);
      iEnd = iEnd == std::string_view::npos ? sRest.size() : iEnd;
      if (iEnd > iAt) {
        aNames.push_back(sRest.substr(iAt, iEnd - iAt));
      }
      iAt = iEnd + 1;
    }
    return aNames;
  }

  // ntpath.relpath's own walk over the names, for paths that its normpath
  // left as they are before 3.11 ("\\?\" and "\\.\": "." and ".." are
  // names there): the names of the path's rest (sPathRest) after those it
  // shares with the start's, compared by their keys (lowered where given),
  // joined as ntpath.join joins them.
  static std::ptrdiff_t RelByNames(std::string_view sPathRest, std::string_view sPathKey,
                                   std::string_view sStartKey, Sink& tmpOut) {
    const std::vector<std::string_view> aPath = NamesOf(sPathRest);
    const std::vector<std::string_view> aPathKey = NamesOf(sPathKey);
    const std::vector<std::string_view> aStartKey = NamesOf(sStartKey);
    std::size_t iShared = 0;
    while (iShared < aPathKey.size() && iShared < aStartKey.size() &&
           nt::SameFolded(aPathKey[iShared], aStartKey[iShared])) {
      ++iShared;
    }
    const std::size_t iMark = tmpOut.Size();
    std::string sJoined;
    auto fnJoin = [&sJoined](std::string_view sPart) {
      if (!sPart.empty() && sPart[0] == '/') {
        sJoined.clear();  // a rooted part starts the join again
      } else if (!sJoined.empty() && !nt::IsSep(sJoined.back())) {
        sJoined += '\\';
      }
      sJoined.append(sPart);
    };
    for (std::size_t iTmp = iShared; iTmp < aStartKey.size(); ++iTmp) {
      fnJoin("..");
    }
    for (std::size_t iTmp = iShared; iTmp < aPath.size(); ++iTmp) {
      fnJoin(aPath[iTmp]);
    }
    if (!tmpOut.Append(sJoined.empty() ? std::string_view(".") : std::string_view(sJoined))) {
      return kNoMemory;
    }
    return static_cast<std::ptrdiff_t>(tmpOut.Size() - iMark);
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
  static std::ptrdiff_t AbsJoined(std::string_view sPath, std::string_view sStart, Context& tmpCtx,
                                  Sink& tmpOut, bool bSameDrive = false) {
    const NtRules& tmpRules = tmpCtx.tmpRules;
    Sink tmpJoined;
    if (!nt::Join(sStart, sPath, tmpRules, tmpJoined, bSameDrive)) {
      return kNoMemory;
    }
    if (nt::IsAbs(tmpJoined.View())) {
      return Norm(tmpJoined.View(), tmpRules, tmpOut);
    }
    if (!tmpCtx.Cwd()) {
      return kNoCwd;
    }
    Sink tmpAll;
    if (!nt::Join(tmpCtx.sCwd, tmpJoined.View(), tmpRules, tmpAll)) {
      return kNoMemory;
    }
    return Norm(tmpAll.View(), tmpRules, tmpOut);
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
  static std::ptrdiff_t HowJoined(const Text& tmpPath, const Text& tmpStart, const Context& tmpCtx,
                                  JoinWay& eWay) {
    eWay = JoinWay::kLibrary;
    const std::string_view sPath = tmpPath.sText;
    const std::size_t iDrive = nt::DriveLen(sPath, tmpCtx.tmpRules);
    if (iDrive == 0 || (iDrive < sPath.size() && nt::IsSep(sPath[iDrive]))) {
      return 0;
    }
    const std::string_view sPathDrive = sPath.substr(0, iDrive);
    const std::size_t iStartDrive = nt::DriveLen(tmpStart.sText, tmpCtx.tmpRules);
    const std::string_view sStartDrive = tmpStart.sText.substr(0, iStartDrive);
    if (nt::SameLowered(sPathDrive, sStartDrive)) {
      // A share alone is that share to the library, as to Windows; the
      // join keeps the start's folders after it.
      if (iDrive >= 2 && nt::IsSep(sPath[0]) && nt::IsSep(sPath[1])) {
        eWay = JoinWay::kKeepHead;
      }
      return 0;
    }
    eWay = JoinWay::kDropHead;
    if (!tmpCtx.bStr || (IsAscii(sPathDrive) && IsAscii(sStartDrive))) {
      return 0;
    }
    // The drives lowered (an ASCII text stands for its own: its case is
    // folded below): str.lower() keeps the separators where they are.
    if ((tmpPath.psLower == nullptr && !IsAscii(sPath)) ||
        (tmpStart.psLower == nullptr && !IsAscii(tmpStart.sText))) {
      return kNoLower;
    }
    const std::string_view sPathLower = tmpPath.psLower != nullptr ? *tmpPath.psLower : sPath;
    const std::string_view sStartLower =
        tmpStart.psLower != nullptr ? *tmpStart.psLower : tmpStart.sText;
    if (nt::SameLowered(sPathLower.substr(0, nt::DriveLen(sPathLower, tmpCtx.tmpRules)),
                        sStartLower.substr(0, nt::DriveLen(sStartLower, tmpCtx.tmpRules)))) {
      eWay = JoinWay::kKeepHead;
    }
    return 0;
  }

  // abspath by the join alone where HowJoined says the library would read
  // the path's drive otherwise: true, with the result or a status in iOut.
  static bool AbsByJoin(const Text& tmpPath, const Text& tmpStart, Context& tmpCtx, Sink& tmpOut,
                        std::ptrdiff_t& iOut) {
    JoinWay eWay;
    iOut = HowJoined(tmpPath, tmpStart, tmpCtx, eWay);
    if (iOut < 0) {
      return true;
    }
    if (eWay == JoinWay::kLibrary && nt::LibraryReads(tmpPath.sText, tmpCtx.tmpRules)) {
      return false;
    }
    iOut = AbsJoined(tmpPath.sText, tmpStart.sText, tmpCtx, tmpOut, eWay == JoinWay::kKeepHead);
    return true;
  }

  // abspath against a start the library takes as a base (tmpBase), or
  // none (null).
  template <class B>
  static std::ptrdiff_t AbsOn(const Text& tmpPath, const Text& tmpStart, const B* pBase,
                              Context& tmpCtx, Sink& tmpOut) {
    if (std::ptrdiff_t iLen; AbsByJoin(tmpPath, tmpStart, tmpCtx, tmpOut, iLen)) {
      return iLen;
    }
    if (pBase != nullptr) {
      const std::string_view sPath = tmpPath.sText;
      const std::ptrdiff_t iLen = tmpOut.Emit(
          [pBase, sPath](char* pcOut, std::size_t n) { return pBase->Absolute(sPath, pcOut, n); });
      if (!WithoutRoot(iLen)) {
        return iLen;
      }
    }
    return AbsJoined(tmpPath.sText, tmpStart.sText, tmpCtx, tmpOut);
  }

  // Whether the library takes the start as abspath's base.
  static bool IsLibraryBase(std::string_view sStart, const NtRules& tmpRules) {
    return hopwise::IsAbsolute<Win32>(sStart) && nt::LibraryReads(sStart, tmpRules);
  }

  static std::ptrdiff_t Abs(const Text& tmpPath, const Text& tmpStart, Context& tmpCtx,
                            Sink& tmpOut) {
    const FreeBase<Win32> tmpBase{tmpStart.sText};
    return AbsOn(tmpPath, tmpStart,
                 IsLibraryBase(tmpStart.sText, tmpCtx.tmpRules) ? &tmpBase : nullptr, tmpCtx,
                 tmpOut);
  }
};

}  // namespace hopwise::python

#endif  // HOPWISE_PYTHON_READING_H
