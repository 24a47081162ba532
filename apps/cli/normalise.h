// Lexical path arithmetic of the command's default reading: separator runs
// collapse, "." components go, ".." removes the component before it. All of
// it is textual; nothing here asks the file system.
#ifndef HOPWISE_APPS_CLI_NORMALISE_H
#define HOPWISE_APPS_CLI_NORMALISE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "hopwise/hopwise.h"
#include "scan.h"

namespace hopwise::cli {

// How a path of profile P begins.
enum class PathKind {
  kRelative,       // "a\b", "a/b"
  kAbsolute,       // "/a" (posix), "D:\a" or "D:" (win32)
  kRooted,         // "\a" (win32): the root of a drive not named
  kDriveRelative,  // "D:a" (win32): relative to a drive's own current directory
  kUnc,            // "\\server\share" (win32): no drive at all
};

inline bool IsDriveLetter(char cByte) {
  return (cByte >= 'A' && cByte <= 'Z') || (cByte >= 'a' && cByte <= 'z');
}

// A drive letter as it is printed: in upper case.
inline char DriveLetterUpper(char cByte) {
  return cByte >= 'a' && cByte <= 'z' ? static_cast<char>(cByte - 'a' + 'A') : cByte;
}

template <class P>
constexpr bool kHasDrives = std::is_same_v<P, hopwise::Win32>;

template <class P>
PathKind Classify(std::string_view sPath) {
  constexpr char kSep = P::kSeparator;
  if constexpr (kHasDrives<P>) {
    if (sPath.size() >= 2 && IsDriveLetter(sPath[0]) && sPath[1] == ':') {
      return sPath.size() == 2 || sPath[2] == kSep ? PathKind::kAbsolute : PathKind::kDriveRelative;
    }
    if (!sPath.empty() && sPath[0] == kSep) {
      return sPath.size() >= 2 && sPath[1] == kSep ? PathKind::kUnc : PathKind::kRooted;
    }
    return PathKind::kRelative;
  } else {
    return !sPath.empty() && sPath[0] == kSep ? PathKind::kAbsolute : PathKind::kRelative;
  }
}

// Whether normalising sPath, an absolute path or a relative one of kind
// eKind, would leave it as it is: no separator run, no "." or ".."
// component, no separator at the end, no NUL byte, and for win32 an
// upper-case drive.
// Such paths, nearly all in practice, skip the copy into a PathBuilder. A
// name that merely begins with "." (".git") takes the long way, which is
// still right.
template <class P>
bool IsNormal(std::string_view sPath, PathKind eKind) {
  constexpr char kSep = P::kSeparator;
  const std::size_t iSize = sPath.size();
  if (iSize == 0 || sPath[iSize - 1] == kSep || sPath[0] == '.') {
    return false;
  }
  if constexpr (kHasDrives<P>) {
    if (eKind == PathKind::kAbsolute && (iSize < 4 || sPath[0] < 'A' || sPath[0] > 'Z')) {
      return false;  // "D:" alone is printed as "D:\"; "d:" becomes "D:"
    }
  } else {
    (void)eKind;
  }
  return hopwise::block::IsPlain<hopwise::block::ActiveBlock>(sPath.data(), iSize, kSep);
}

// IsNormal for a relative path, whose leading ".." components normalising
// keeps: "../../a" is as normal as "a".
template <class P>
bool IsNormalRelative(std::string_view sPath) {
  constexpr char kSep = P::kSeparator;
  std::size_t iSkip = 0;
  while (sPath.size() - iSkip >= 3 && sPath[iSkip] == '.' && sPath[iSkip + 1] == '.' &&
         sPath[iSkip + 2] == kSep) {
    iSkip += 3;
  }
  const std::string_view sRest = sPath.substr(iSkip);
  if (sRest == "..") {
    return true;
  }
  return !sRest.empty() && sRest[0] != kSep && IsNormal<P>(sRest, PathKind::kRelative);
}

// A path under construction in a buffer of its own, every component stored
// after a separator ("/a/b"; "\D:\a" for win32; "" is the top). Absolute
// paths climb no higher than the top (the posix root, or above the drives
// in win32, where the drive is a component like any other); relative ones
// keep their leading "..".
template <class P>
class PathBuilder {
 public:
  static constexpr char kSep = P::kSeparator;
  // Room for a normal path of the capacity and a whole path applied to it;
  // appending past it sets Overflowed() rather than writing.
  static constexpr std::size_t kSize = 2 * P::kCapacity + 8;

  explicit PathBuilder(bool bRelativePath = false) : bRelative(bRelativePath) {}

  void Clear() {
    iLen = 0;
    bOverflow = false;
  }
  // Starts from what another builder of the same kind built.
  void Assign(const PathBuilder& tmpOther) {
    std::memcpy(acPath, tmpOther.acPath, tmpOther.iLen);
    iLen = tmpOther.iLen;
    bOverflow = tmpOther.bOverflow;
  }
  // Starts from the first component (the drive) of another builder's path.
  void AssignFirst(const PathBuilder& tmpOther) {
    Clear();
    const std::string_view sFirst = tmpOther.First();
    Append(sFirst.data(), sFirst.size());
  }

  // Applies the components of sPath in turn.
  void Apply(std::string_view sPath) {
    const char* pc = sPath.data();
    const char* const pcEnd = pc + sPath.size();
    while (pc < pcEnd) {
      const void* pvSep = std::memchr(pc, kSep, static_cast<std::size_t>(pcEnd - pc));
      const char* pcNext = pvSep != nullptr ? static_cast<const char*>(pvSep) : pcEnd;
      const auto iLength = static_cast<std::size_t>(pcNext - pc);
      if (iLength == 0 || (iLength == 1 && pc[0] == '.')) {
        // a separator run or "."
      } else if (iLength == 2 && pc[0] == '.' && pc[1] == '.') {
        Up();
      } else {
        Append(pc, iLength);
      }
      pc = pcNext + 1;
    }
  }

  // The path in the library's form: posix "/a/b" ("/" for the root);
  // win32 "D:\a" ("D:" for a drive's root, "" at the top); relative "a/b".
  std::string_view View() const {
    if (!bRelative && !kHasDrives<P> && iLen == 0) {
      return {"/", 1};
    }
    if (!bRelative && !kHasDrives<P>) {
      return {acPath, iLen};
    }
    // Past the leading separator; an empty view still points into acPath.
    return iLen == 0 ? std::string_view(acPath, iLen) : std::string_view(acPath + 1, iLen - 1);
  }
  // For win32: whether the first component is a drive ("D:").
  bool HasDrive() const {
    return iLen >= 3 && IsDriveLetter(acPath[1]) && acPath[2] == ':' &&
           (iLen == 3 || acPath[3] == kSep);
  }
  bool Overflowed() const { return bOverflow; }

 private:
  std::string_view First() const {
    if (iLen == 0) {
      return {};
    }
    const void* pvSep = std::memchr(acPath + 1, kSep, iLen - 1);
    const std::size_t iEnd =
        pvSep != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pvSep) - acPath)
                         : iLen;
    return {acPath + 1, iEnd - 1};
  }

  void Append(const char* pcName, std::size_t iLength) {
    if (iLen + 1 + iLength > kSize) {
      bOverflow = true;
      return;
    }
    acPath[iLen] = kSep;
    std::memcpy(acPath + iLen + 1, pcName, iLength);
    if (kHasDrives<P> && iLen == 0 && !bRelative && iLength == 2 && pcName[1] == ':') {
      // Drive letters name the same drive in either case.
      acPath[1] = DriveLetterUpper(pcName[0]);
    }
    iLen += 1 + iLength;
  }

  void Up() {
    if (bRelative && (iLen == 0 || EndsWithParent())) {
      Append("..", 2);
      return;
    }
    while (iLen > 0) {
      --iLen;
      if (acPath[iLen] == kSep) {
        break;
      }
    }
  }

  bool EndsWithParent() const {
    return iLen >= 3 && acPath[iLen - 1] == '.' && acPath[iLen - 2] == '.' &&
           acPath[iLen - 3] == kSep;
  }

  char acPath[kSize];
  std::size_t iLen = 0;
  bool bRelative;
  bool bOverflow = false;
};

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_NORMALISE_H
