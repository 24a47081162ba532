// Lexical path arithmetic of the command's default reading: separator runs
// collapse, "." components go, ".." removes the component before it. All of
// it is textual; nothing here asks the file system.
#ifndef HOPWISE_APPS_CLI_NORMALISE_H
#define HOPWISE_APPS_CLI_NORMALISE_H

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "hopwise/hopwise.h"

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
    return !bRelative && !kHasDrives<P> ? std::string_view(acPath, iLen)
           : iLen == 0                  ? std::string_view()
                                        : std::string_view(acPath + 1, iLen - 1);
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
    if (kHasDrives<P> && iLen == 0 && !bRelative && iLength == 2 && pcName[1] == ':' &&
        pcName[0] >= 'a' && pcName[0] <= 'z') {
      // Drive letters name the same drive in either case.
      acPath[1] = static_cast<char>(pcName[0] - 'a' + 'A');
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
