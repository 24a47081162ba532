// The normalised reading: paths read the way the profile's platform reads
// them, with ".", ".." and separator runs resolved from the text alone.
//
//   Posix follows `realpath -m -s` and Python's posixpath: "/" separates,
//   "\" is an ordinary byte, a leading "//" is "/", ".." stops at the root.
//   Win32 follows Windows and Python's ntpath: "\" and "/" both separate and
//   results use "\"; a path's root is a drive ("C:\") or a share
//   ("\\server\share"); names, drive letters and share names compare
//   without regard to case as Windows compares them (below), and results
//   keep the bytes as given.
//   "\\?\" and "\\.\" paths are read as ntpath reads them: "\\?\C:" or
//   "\\.\pipe" is a share like any other ("\\?\UNC\server\share" too).
//
// Every function has the sized contract of hopwise.h: it returns the length
// of the result (terminator not counted) and writes the result only when
// that length is less than iOutSize, never truncated; otherwise it writes ""
// (nothing when iOutSize is 0). A negative return is one of the statuses
// below, with "" written. When the result is written, the output's bytes
// after its terminator may be written over. Inputs may be up to
// P::kNormalCapacity - 1 bytes (4095 for Posix, 32767 for Win32); a result
// may be as long as the output.
//
// When the inputs are bad in more than one way, the base's status comes
// first (too long, a NUL byte, not absolute), then the path's (too long, a
// NUL byte, empty, not absolute, drive-relative), then different roots.
//
// Nothing is allocated and no state is kept. Stack use is at most 10 KiB
// for Win32 and 3 KiB for Posix, and twice P::kNormalCapacity more (64 KiB,
// 8 KiB) when the output overlaps an input: those inputs are copied first.
// Normalize into its own input's buffer needs no copy unless its result
// begins with "..".
#ifndef HOPWISE_PATH_H
#define HOPWISE_PATH_H

#include <cstddef>
#include <string_view>

#include "hopwise/hopwise.h"

// Under an older standard hopwise.h gave its error, and nothing follows.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

namespace hopwise {

// Names as Win32 compares them. Two names, drive letters or share names are
// the same when they match once each UTF-16 code unit is mapped to
// Windows' uppercase (the ordinal comparison of NTFS and of
// CompareStringOrdinal(..., TRUE)): no locale, no normalisation form, no
// full case mapping, and a character outside the Basic Multilingual Plane
// compares as written. The input is read as UTF-8 for this; a byte that
// begins no well-formed UTF-8 sequence compares as that byte, and so does a
// character whose uppercase is written with another number of UTF-8 bytes
// (20 code units, such as U+2C65 and U+023A).
//
//   name                  name                  => the same?
//   "Users"               "USERS"               => yes
//   "\xc3\xa9t\xc3\xa9"   "\xc3\x89T\xc3\x89"   => yes  ("été", "ÉTÉ")
//   "\xcf\x83"            "\xce\xa3"            => yes  ("σ", "Σ")
//   "\xcf\x82"            "\xce\xa3"            => no   (final "ς" stays)
//   "\xc3\x9f"            "SS"                  => no   ("ß" stays "ß")
//   "\xc3\x9f"            "\xe1\xba\x9e"        => no   ("ß", "ẞ": neither maps)
//   "k"                   "\xe2\x84\xaa"        => no   (the Kelvin sign stays)
//   "\xe9"                "\xc9"                => no   (not UTF-8: bytes)
//
// Win32Bytes is the same reading with names compared in ASCII case alone,
// every other byte as it is: for callers whose names are not UTF-8, or who
// must agree with a comparison of that kind (Python's ntpath on bytes
// before 3.10). It has the normalised reading only (this header).
struct HOPWISE_API Win32Bytes : Win32 {
  static constexpr bool kUnicodeNames = false;
};

// Statuses of the normalised reading, besides kInputTooLong (an input of
// P::kNormalCapacity bytes or more) and kInputHasNul.
//
// Of the C interface and of callers that ask for the current directory:
// the style is neither posix nor win32; the current directory is unknown.
constexpr std::ptrdiff_t kUnknownStyle = -3;
constexpr std::ptrdiff_t kNoCurrentDir = -4;
//
// Relative's path or base, or Absolute's base, is not absolute: Posix
// "a/b"; Win32 "a\b", "C:" or "C:a" as a base, or "\\server" (no share).
constexpr std::ptrdiff_t kNotAbsolute = -5;
// Relative: the path is on another drive or share than the base.
constexpr std::ptrdiff_t kDifferentRoots = -6;
// Win32: "D:name" or "D:", relative to drive D's own current directory,
// where the base is not on drive D.
constexpr std::ptrdiff_t kDriveRelative = -7;
// Relative: the path is empty.
constexpr std::ptrdiff_t kEmptyPath = -8;

// StatusText - one line of English for a status of any hopwise function
// (C or C++); "success" for a length, "unknown status" for other values.
//
//   kDifferentRoots  => "the path is on another drive or share than the base"
//   4                => "success"
HOPWISE_API const char* StatusText(std::ptrdiff_t iStatus) noexcept;

// IsAbsolute - whether sPath names a place without a base: Posix a path
// that begins with "/"; Win32 a drive and its root, or a share. Such a path
// can be a base, and Relative's path.
//
//   sPath            => result
//   "/a"             => true
//   "a/b"            => false
//   "C:\x"           => true       (Win32)
//   "\x"             => false      (Win32: no drive)
//   "C:x"            => false      (Win32: no root)
//   "\\srv\share"    => true       (Win32)
template <class P>
HOPWISE_API bool IsAbsolute(std::string_view sPath) noexcept;

// SplitRoot - sPath cut where the normalised reading cuts it: the drive
// (Win32: "C:" or a share, "\\srv\share"; Posix: none), the run of
// separators after it (the root), and the rest. The three are views of
// sPath, end to end. A share that names no server and share ("\\srv") is
// all drive, and not absolute.
//
//   sPath                  => drive              root   rest
//   "/a/b"                 => ""                 "/"    "a/b"
//   "//a"                  => ""                 "//"   "a"
//   "a/b"                  => ""                 ""     "a/b"
//   "C:\x"                 => "C:"               "\"    "x"     (Win32)
//   "c:x"                  => "c:"               ""     "x"     (Win32: no root)
//   "\\srv\share\\x"       => "\\srv\share"      "\\"   "x"     (Win32)
//   "\\?\UNC\s\h\x"        => "\\?\UNC\s\h"      "\"    "x"     (Win32)
//   "\\srv"                => "\\srv"            ""     ""      (Win32: no share)
//   "\x"                   => ""                 "\"    "x"     (Win32: no drive)
//   "\:\x"                 => ""                 "\"    ":\x"   (Win32: ":" is a name)
struct PathRoot {
  std::string_view sDrive;
  std::string_view sRoot;
  std::string_view sRest;
};
template <class P>
HOPWISE_API PathRoot SplitRoot(std::string_view sPath) noexcept;

// Normalize - sPath with separator runs as one, "." components and a final
// separator gone, and each ".." removing the name before it; at the root
// ".." stays there, in a relative path it is kept. "" is ".".
//
//   sPath                 => result
//   "/a//b/./c/"          => "/a/b/c"
//   "a/../../b"           => "../b"
//   "//a/.."              => "/"
//   ""                    => "."
//   "C:/x\..\Y"           => "C:\Y"               (Win32)
//   "c:a\..\.."           => "c:.."               (Win32: drive-relative)
//   "\\srv\share\..\x"    => "\\srv\share\x"      (Win32)
//   "a\..\b:c"            => ".\b:c"              (Win32: a name, not drive b)
//
// A relative result that would begin with a name read as a drive ("b:c")
// keeps ".\" before it (Win32).
//
// The output may be sPath's own buffer: Normalize works in place.
template <class P>
HOPWISE_API std::ptrdiff_t Normalize(std::string_view sPath, char* pcOut,
                                     std::size_t iOutSize) noexcept;

// Relative - the path that leads from sBase to sPath, both absolute and
// normalised first; "." for the same place. Win32: a path rooted without a
// drive ("\x") takes the base's drive, and "D:x" is resolved against a base
// on drive D; another drive or share gives kDifferentRoots. As in
// Normalize, a first name such as "b:c" keeps ".\" before it.
//
//   sBase            sPath               => result
//   "/a/b"           "/a/c/d"            => "../c/d"
//   "/a/b/"          "//a/./b"           => "."
//   "/"              "/a/b"              => "a/b"
//   "/a"             "b"                 => kNotAbsolute
//   "/a"             ""                  => kEmptyPath
//   "C:\Users\Me"    "c:/users/me/x"     => "x"                  (Win32)
//   "C:\a\b"         "\a\c"              => "..\c"               (Win32)
//   "C:\a"           "D:\a"              => kDifferentRoots      (Win32)
//   "C:\a"           "C:\a\b:c"          => ".\b:c"              (Win32)
//   "\\srv\s\a"      "\\SRV\S\b"         => "..\b"               (Win32)
//   "c:\users\été"  "C:\Users\ÉTÉ\x"    => "x"                  (Win32: UTF-8)
//   "D:\a"           "C:x"               => kDriveRelative       (Win32)
template <class P>
HOPWISE_API std::ptrdiff_t Relative(std::string_view sPath, std::string_view sBase, char* pcOut,
                                    std::size_t iOutSize) noexcept;

// Absolute - sPath resolved against the absolute sBase and normalised: an
// absolute path stands as it is. Win32: "\x" takes the base's drive, and
// "D:x" or "D:" is resolved against a base on drive D.
//
//   sBase        sPath         => result
//   "/a/b"       "../c"        => "/a/c"
//   "/a"         "/x/./y"      => "/x/y"
//   "/a"         ""            => "/a"
//   "/a"         "../../.."    => "/"
//   "a"          "b"           => kNotAbsolute
//   "C:\a"       "..\..\b"     => "C:\b"          (Win32)
//   "C:\a"       "\x"          => "C:\x"          (Win32)
//   "C:\a"       "c:y"         => "c:\a\y"        (Win32)
//   "C:\a"       "D:y"         => kDriveRelative  (Win32)
//   "\\?\UNC"    "\x"          => kNotAbsolute    (Win32: the prefix, no share)
//   "\\s\h\a"   "//s/h"        => "\\s\h"         (Win32: a share alone)
//   "\\?\C:\a"  "\\?\C:"       => "\\?\C:"        (Win32)
template <class P>
HOPWISE_API std::ptrdiff_t Absolute(std::string_view sPath, std::string_view sBase, char* pcOut,
                                    std::size_t iOutSize) noexcept;

// NormalBaseDir - a base checked and normalised once, for converting many
// paths against it; its conversions give byte for byte the results of
// Relative and Absolute with the same base. Immutable once built: one
// object may be shared by any number of threads. It holds a buffer of
// P::kNormalCapacity bytes (32 KiB for Win32), so make it static or on the
// heap where stacks are small.
//
//   hopwise::NormalBaseDir<hopwise::Posix> tmpBase("/a/./b/");
//   tmpBase.Status()                               => 0
//   tmpBase.View()                                 => "/a/b"
//   tmpBase.Relative("/a/c", acOut, sizeof acOut)  => 4, "../c"
//   tmpBase.Absolute("c/..", acOut, sizeof acOut)  => 4, "/a/b"
//
// A base that is too long, holds a NUL byte or is not absolute makes
// Status() that status; every conversion then returns it and writes "".
template <class P>
class HOPWISE_API NormalBaseDir {
 public:
  explicit NormalBaseDir(std::string_view sBase) noexcept;

  std::ptrdiff_t Status() const noexcept { return iStatus; }
  // The base normalised ("" when it cannot be used).
  std::string_view View() const noexcept { return {acBase, iLen}; }

  std::ptrdiff_t Relative(std::string_view sPath, char* pcOut, std::size_t iOutSize) const noexcept;
  std::ptrdiff_t Absolute(std::string_view sPath, char* pcOut, std::size_t iOutSize) const noexcept;

 private:
  char acBase[P::kNormalCapacity];
  std::size_t iLen = 0;
  // Bytes of the drive, and of the root with its separator when it has one:
  // Posix "/"; Win32 "C:", "C:\" or "\\srv\share\" ("\\srv\share": none).
  std::size_t iDrive = 0;
  std::size_t iRoot = 0;
  std::size_t iComponents = 0;
  std::ptrdiff_t iStatus = 0;
};

#define HOPWISE_DECLARE_NORMAL(P)                                                             \
  extern template bool IsAbsolute<P>(std::string_view) noexcept;                              \
  extern template PathRoot SplitRoot<P>(std::string_view) noexcept;                           \
  extern template std::ptrdiff_t Normalize<P>(std::string_view, char*, std::size_t) noexcept; \
  extern template std::ptrdiff_t Relative<P>(std::string_view, std::string_view, char*,       \
                                             std::size_t) noexcept;                           \
  extern template std::ptrdiff_t Absolute<P>(std::string_view, std::string_view, char*,       \
                                             std::size_t) noexcept;                           \
  extern template class NormalBaseDir<P>;
HOPWISE_DECLARE_NORMAL(Posix)
HOPWISE_DECLARE_NORMAL(Win32)
HOPWISE_DECLARE_NORMAL(Win32Bytes)
#undef HOPWISE_DECLARE_NORMAL

// Bound to the build's profile, in its namespace (see hopwise.h).
inline namespace HOPWISE_BUILD_NAMESPACE {
inline bool IsAbsolute(std::string_view sPath) { return hopwise::IsAbsolute<BuildProfile>(sPath); }
inline std::ptrdiff_t Normalize(std::string_view sPath, char* pcOut, std::size_t iOutSize) {
  return hopwise::Normalize<BuildProfile>(sPath, pcOut, iOutSize);
}
inline std::ptrdiff_t Relative(std::string_view sPath, std::string_view sBase, char* pcOut,
                               std::size_t iOutSize) {
  return hopwise::Relative<BuildProfile>(sPath, sBase, pcOut, iOutSize);
}
inline std::ptrdiff_t Absolute(std::string_view sPath, std::string_view sBase, char* pcOut,
                               std::size_t iOutSize) {
  return hopwise::Absolute<BuildProfile>(sPath, sBase, pcOut, iOutSize);
}
}  // namespace HOPWISE_BUILD_NAMESPACE

}  // namespace hopwise

#endif  // C++17 or later
#endif  // HOPWISE_PATH_H
