// The conversion of one path, separate from reporting it: a result, or why
// there is none.
#ifndef HOPWISE_APPS_CLI_CONVERTER_H
#define HOPWISE_APPS_CLI_CONVERTER_H

#include <cstddef>
#include <cstring>
#include <string_view>

#include "hopwise/hopwise.h"
#include "normalise.h"
#include "options.h"

namespace hopwise::cli {

enum class Failure {
  kNone,
  kTooLong,          // the path as given is longer than the capacity - 1
  kHasNul,           // it holds a NUL byte
  kEmpty,            // it is empty (the shell reading only)
  kAbsoluteTooLong,  // made absolute and normal it is longer than the capacity - 1
  kResultTooLong,    // the result needs more than the capacity (iNeeded bytes)
  kNoDrive,          // win32: it climbs above its drive and names no other
  kDriveRelative,    // win32: "D:name"
  kUnc,              // win32: "\\server\share"
  kNoCurrentDir,     // relative, and the current directory is unknown
};

struct Conversion {
  Failure eFailure = Failure::kNone;
  std::string_view sText;   // the result when eFailure is kNone
  std::size_t iNeeded = 0;  // bytes the result needs, terminator included
};

inline Conversion Fail(Failure eFailure, std::size_t iNeeded = 0) {
  Conversion tmpConv;
  tmpConv.eFailure = eFailure;
  tmpConv.iNeeded = iNeeded;
  return tmpConv;
}

// Why a base directory cannot be used.
enum class BaseFailure {
  kNone,
  kTooLong,        // as given, or made absolute, longer than the capacity - 1
  kNoCurrentDir,   // none given, or relative, and the current directory is unknown
  kNoDrive,        // win32: it climbs above its drive
  kDriveRelative,  // win32: "D:name"
  kUnc,            // win32: "\\server\share"
};

template <class P>
class Converter {
 public:
  // sCurrentDir is the current directory as GetCurrentDir gives it (""
  // when unknown); pcBase the base as given, nullptr for the current
  // directory.
  Converter(Command eCmd, bool bLiteralMode, const char* pcBase, std::string_view sCurrentDir)
      : eCommand(eCmd),
        bLiteral(bLiteralMode),
        tmpBase(bLiteralMode ? PrepareLiteral(pcBase, sCurrentDir) : Prepare(pcBase, sCurrentDir)) {
  }

  BaseFailure Status() const { return eBaseFailure; }

  // Room a result needs: parent steps for every base component of either
  // profile and a whole path, so that a long result is reported by length.
  static constexpr std::size_t kResultSize = 4 * hopwise::Posix::kCapacity;

  // The result is written to pcOut, which has kResultSize bytes; sText
  // then points into it.
  Conversion Convert(std::string_view sPath, char* pcOut) {
    return bLiteral ? ConvertLiteral(sPath, pcOut) : ConvertShell(sPath, pcOut);
  }
  // The same, into a buffer of the converter's own, valid until the next
  // conversion.
  Conversion Convert(std::string_view sPath) { return Convert(sPath, acResult); }

 private:
  static constexpr std::size_t kMax = P::kCapacity - 1;
  static constexpr char kSep = P::kSeparator;

  std::string_view PrepareLiteral(const char* pcBase, std::string_view sCurrentDir) {
    const std::string_view sBase = pcBase != nullptr ? std::string_view(pcBase) : sCurrentDir;
    if (pcBase == nullptr && sCurrentDir.empty()) {
      eBaseFailure = BaseFailure::kNoCurrentDir;
    } else if (sBase.size() > kMax) {
      eBaseFailure = BaseFailure::kTooLong;
    }
    return sBase;
  }

  // Normalises the current directory and the base, and gives the base in
  // the library's form.
  std::string_view Prepare(const char* pcBase, std::string_view sCurrentDir) {
    bCurrentDir = !sCurrentDir.empty() && Classify<P>(sCurrentDir) == PathKind::kAbsolute;
    if (bCurrentDir) {
      tmpCurrentDir.Apply(sCurrentDir);
      bCurrentDir =
          (!kHasDrives<P> || tmpCurrentDir.HasDrive()) && tmpCurrentDir.View().size() <= kMax;
    }
    if (pcBase == nullptr) {
      if (!bCurrentDir) {
        eBaseFailure = BaseFailure::kNoCurrentDir;
        return {};
      }
      tmpBaseDir.Assign(tmpCurrentDir);
      return tmpBaseDir.View();
    }
    const std::string_view sBase = pcBase;
    if (sBase.size() > kMax) {
      eBaseFailure = BaseFailure::kTooLong;
      return {};
    }
    const PathKind eKind = Classify<P>(sBase);
    switch (eKind) {
      case PathKind::kAbsolute:
        break;
      case PathKind::kRooted:
      case PathKind::kRelative:
        if (!bCurrentDir) {
          eBaseFailure = BaseFailure::kNoCurrentDir;
          return {};
        }
        if (eKind == PathKind::kRooted) {
          // The root of the current directory's drive.
          tmpBaseDir.AssignFirst(tmpCurrentDir);
        } else {
          tmpBaseDir.Assign(tmpCurrentDir);
        }
        break;
      case PathKind::kDriveRelative:
        eBaseFailure = BaseFailure::kDriveRelative;
        return {};
      case PathKind::kUnc:
        eBaseFailure = BaseFailure::kUnc;
        return {};
    }
    tmpBaseDir.Apply(sBase);
    if (kHasDrives<P> && !tmpBaseDir.HasDrive()) {
      eBaseFailure = BaseFailure::kNoDrive;
    } else if (tmpBaseDir.View().size() > kMax) {
      eBaseFailure = BaseFailure::kTooLong;
    }
    return tmpBaseDir.View();
  }

  Conversion ConvertLiteral(std::string_view sPath, char* pcOut) {
    const std::ptrdiff_t iLen = eCommand == Command::kRel
                                    ? tmpBase.Abs2Rel(sPath, pcOut, kResultSize)
                                    : tmpBase.Rel2Abs(sPath, pcOut, kResultSize);
    return Finish(iLen, false, pcOut);
  }

  Conversion ConvertShell(std::string_view sPath, char* pcOut) {
    if (sPath.size() > kMax) {
      return Fail(Failure::kTooLong);
    }
    if (sPath.empty()) {
      return Fail(Failure::kEmpty);
    }
    const PathKind eKind = Classify<P>(sPath);
    if (eKind == PathKind::kDriveRelative) {
      return Fail(Failure::kDriveRelative);
    }
    if (eKind == PathKind::kUnc) {
      return Fail(Failure::kUnc);
    }
    const bool bNormal =
        eKind == PathKind::kRelative ? IsNormalRelative<P>(sPath) : IsNormal<P>(sPath, eKind);
    if (!bNormal && std::memchr(sPath.data(), '\0', sPath.size()) != nullptr) {
      return Fail(Failure::kHasNul);
    }
    if (eCommand == Command::kAbs && eKind == PathKind::kRelative) {
      // Resolved against the base by the library, once normal.
      std::string_view sRelative = sPath;
      if (!bNormal) {
        tmpRelative.Clear();
        tmpRelative.Apply(sPath);
        sRelative = tmpRelative.View();
      }
      return Finish(tmpBase.Rel2Abs(sRelative, pcOut, kResultSize), true, pcOut);
    }
    if (eKind == PathKind::kAbsolute && bNormal) {
      return FinishAbsolute(sPath, pcOut);
    }

    // An absolute path of its own.
    if (eKind == PathKind::kAbsolute) {
      tmpPath.Clear();
    } else if (eKind == PathKind::kRooted) {
      tmpPath.AssignFirst(tmpBaseDir);
    } else if (bCurrentDir) {
      tmpPath.Assign(tmpCurrentDir);
    } else {
      return Fail(Failure::kNoCurrentDir);
    }
    tmpPath.Apply(sPath);
    if (kHasDrives<P> && !tmpPath.HasDrive()) {
      return Fail(Failure::kNoDrive);
    }
    if (tmpPath.Overflowed()) {
      return Fail(Failure::kAbsoluteTooLong);
    }
    return FinishAbsolute(tmpPath.View(), pcOut);
  }

  // sAbsolute is normal: abs prints it, rel converts it.
  Conversion FinishAbsolute(std::string_view sAbsolute, char* pcOut) {
    if (sAbsolute.size() > kMax) {
      return Fail(Failure::kAbsoluteTooLong);
    }
    if (eCommand == Command::kAbs) {
      std::memcpy(pcOut, sAbsolute.data(), sAbsolute.size());
      return Finish(static_cast<std::ptrdiff_t>(sAbsolute.size()), true, pcOut);
    }
    return Finish(tmpBase.Abs2Rel(sAbsolute, pcOut, kResultSize), true, pcOut);
  }

  // The library's return value as a conversion; bShell applies the shell
  // reading to the result: "." for the same place, a drive's root with
  // its separator, no result without a drive.
  Conversion Finish(std::ptrdiff_t iLen, bool bShell, char* pcOut) {
    if (iLen == hopwise::kInputTooLong) {
      return Fail(Failure::kTooLong);
    }
    if (iLen == hopwise::kInputHasNul) {
      return Fail(Failure::kHasNul);
    }
    auto iSize = static_cast<std::size_t>(iLen);
    if (iSize >= P::kCapacity) {
      return Fail(Failure::kResultTooLong, iSize + 1);
    }
    if (bShell) {
      if (iSize == 0 && eCommand == Command::kRel) {
        pcOut[iSize++] = '.';
      } else if constexpr (kHasDrives<P>) {
        if (eCommand == Command::kAbs) {
          if (iSize < 2 || !IsDriveLetter(pcOut[0]) || pcOut[1] != ':' ||
              (iSize > 2 && pcOut[2] != kSep)) {
            return Fail(Failure::kNoDrive);
          }
          // A drive named by a relative path reaches here as written.
          pcOut[0] = DriveLetterUpper(pcOut[0]);
          if (iSize == 2) {
            pcOut[iSize++] = kSep;
          }
        }
      }
    }
    Conversion tmpDone;
    tmpDone.sText = std::string_view(pcOut, iSize);
    return tmpDone;
  }

  Command eCommand;
  bool bLiteral;
  BaseFailure eBaseFailure = BaseFailure::kNone;
  bool bCurrentDir = false;
  PathBuilder<P> tmpCurrentDir;
  PathBuilder<P> tmpBaseDir;
  PathBuilder<P> tmpPath;
  PathBuilder<P> tmpRelative{true};
  hopwise::BaseDir<P> tmpBase;
  char acResult[kResultSize];
};

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_CONVERTER_H
