// hopwise: textual conversion of paths between absolute form and a form
// relative to a base directory, over caller-provided byte buffers.
//
// Nothing here touches the file system, allocates, or keeps state between
// calls: every function may be called from any number of threads at once.
#ifndef HOPWISE_HOPWISE_H
#define HOPWISE_HOPWISE_H

// Under an older standard this error is the only one: the rest of the
// header is left out. (MSVC tells the standard in _MSVC_LANG only.)
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "hopwise needs C++17 or later: compile with -std=c++17 (MSVC: /std:c++17)"
#else

#include <cstddef>
#include <cwchar>
#include <string_view>

#include "hopwise/export.h"
#include "hopwise/version.h"

namespace hopwise {

// ---------------------------------------------------------------------------
// Build profiles. A profile is a handful of compile-time constants; every
// conversion takes one as a template parameter, and the plain free functions
// at the end of this header bind to the profile of the build.

// Visible types: a template instantiated with a hidden type would be hidden
// itself, even when the template is exported.
struct HOPWISE_API Posix {
  static constexpr char kSeparator = '/';
  // Size of every fixed path buffer, terminator included.
  static constexpr std::size_t kCapacity = 500;
  // An absolute result starts with the separator ("/a/b"); with no component
  // left it is the root, "/".
  static constexpr bool kRooted = true;
  static constexpr const char* kName = "posix";
  // Size of a path buffer of the normalised reading (path.h), terminator
  // included: Linux's PATH_MAX.
  static constexpr std::size_t kNormalCapacity = 4096;
};

struct HOPWISE_API Win32 {
  static constexpr char kSeparator = '\\';
  static constexpr std::size_t kCapacity = 260;
  // An absolute result starts with its drive component ("D:\a"); with no
  // component left there is no drive to name, and the result is empty.
  static constexpr bool kRooted = false;
  static constexpr const char* kName = "win32";
  // The longest path of Windows' long-path form, and its terminator.
  static constexpr std::size_t kNormalCapacity = 32768;
  // The normalised reading (path.h) compares names past ASCII as Windows
  // does, read as UTF-8; Win32Bytes (path.h) compares ASCII case alone.
  static constexpr bool kUnicodeNames = true;
};

// Negative results of the sized conversions; the output then holds "".
// An input is longer than the profile's capacity - 1 bytes.
constexpr std::ptrdiff_t kInputTooLong = -1;
// An input given with its length holds a NUL byte, which no path string can.
constexpr std::ptrdiff_t kInputHasNul = -2;

// ---------------------------------------------------------------------------
// Conversions of a given profile. Examples are for Posix unless they name
// Win32; in them "\" is one backslash byte.

// Abs2Rel - the path that leads from the base directory pcCurrDir to
// pcAbsPath: one parent step for every base component below the leading
// components the two share, then the rest of the path. Components are
// compared byte for byte, ".." is an ordinary name, separator runs count as
// one, and a relative input is read as if it began with the separator.
//
//   pcCurrDir        pcAbsPath    => result
//   "/a/b"           "/a/b"       => ""                 (the same place)
//   "/a/b/c"         "/a"         => "../.."
//   "/a"             "/a/b/c"     => "b/c"
//   "/"              "/x/y"       => "x/y"
//   "/x/y"           "/"          => "../.."
//   "/home/u1/src"   "/home/u2/f" => "../../u2/f"
//   "D:\src\work"    "C:\temp"    => "..\..\..\C:\temp" (Win32: another drive)
//
// Sized form: like snprintf, returns the length of the result (terminator
// not counted) and writes it only when it fits, that is when the return
// value is less than iOutSize; otherwise it writes "" (nothing at all when
// iOutSize is 0). Returns kInputTooLong, and writes "", when an input is
// longer than P::kCapacity - 1 bytes. A truncated path is never written.
//
//   iOutSize  pcCurrDir  pcAbsPath  => return, output
//   64        "/"        "/a/bc"    => 4, "a/bc"
//   4         "/"        "/a/bc"    => 4, ""            (needs 5 bytes)
//
// Three-pointer form: pcRelPath is a buffer of P::kCapacity bytes and is
// returned; it receives "" when an input or the result does not fit.
//
// In every form the output may be one of the input buffers: an input that
// shares bytes with the output is read before anything is written.
template <class P>
HOPWISE_API std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                                   const char* pcCurrDir);
template <class P>
HOPWISE_API char* Abs2Rel(char* pcAbsPath, char* pcRelPath, char* pcCurrDir);

// Rel2Abs - pcRelPath resolved against the base directory pcCurrDir. The
// base's components are taken as written; then each ".." of the relative
// path removes the deepest component (at the top it removes nothing) and
// every other component, "." included, is appended. A leading separator of
// pcRelPath is ignored. Posix results start with "/", and with no component
// left they are "/"; Win32 results start with the drive, and with no
// component left they are "".
//
//   pcCurrDir        pcRelPath           => result
//   "/a/b"           "../c"              => "/a/c"
//   "/a//b/"         ""                  => "/a/b"
//   "/a"             "./b"               => "/a/./b"
//   "/a"             "../../x"           => "/x"
//   "/a"             ".."                => "/"           (the root)
//   "/a/b/.."        ".."                => "/a/b"        (the base's ".." is a name)
//   "D:\src\work"    "..\..\..\C:\temp"  => "C:\temp"     (Win32)
//   "D:\src\work"    "..\..\..\.."       => ""            (Win32: no drive left)
//
// Sized and three-pointer forms as for Abs2Rel:
//
//   iOutSize  pcCurrDir  pcRelPath  => return, output
//   64        "/a"       "b"        => 4, "/a/b"
//   4         "/a"       "b"        => 4, ""            (needs 5 bytes)
template <class P>
HOPWISE_API std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                                   const char* pcCurrDir);
template <class P>
HOPWISE_API char* Rel2Abs(char* pcRelPath, char* pcAbsPath, char* pcCurrDir);

// Length forms: the inputs come with their lengths and need no terminator;
// the output is sized, with the sized form's contract. An input longer than
// P::kCapacity - 1 bytes gives kInputTooLong, one holding a NUL byte
// kInputHasNul, and the output "" in both cases. When both inputs are
// refused, the base's reason is returned; so it is in every form.
//
//   sCurrDir                  sPath                       => return, output
//   "/a"                      "/a/b"                      => 1, "b"       (Abs2Rel)
//   "/a"                      std::string_view("b\0c", 3) => kInputHasNul, ""
//   std::string_view("x\0", 2) 700 bytes                   => kInputHasNul, ""
template <class P>
HOPWISE_API std::ptrdiff_t Abs2Rel(std::string_view sAbsPath, char* pcRelPath, std::size_t iOutSize,
                                   std::string_view sCurrDir);
template <class P>
HOPWISE_API std::ptrdiff_t Rel2Abs(std::string_view sRelPath, char* pcAbsPath, std::size_t iOutSize,
                                   std::string_view sCurrDir);

// BaseDir - a base directory checked and measured once, for converting many
// paths against it. Its conversions give byte for byte the results of the
// length forms with the same base. It is immutable once built, so one
// object may be shared by any number of threads.
//
//   hopwise::BaseDir<hopwise::Posix> tmpBase("/a/b");
//   tmpBase.Status()                              => 0
//   tmpBase.Abs2Rel("/a/c", acOut, sizeof acOut)  => 4, "../c"
//   tmpBase.Rel2Abs("c", acOut, sizeof acOut)     => 6, "/a/b/c"
//
// A base longer than P::kCapacity - 1 bytes, or holding a NUL byte, makes
// Status() kInputTooLong or kInputHasNul; every conversion then returns
// that value and writes "".
template <class P>
class HOPWISE_API BaseDir {
 public:
  explicit BaseDir(std::string_view sCurrDir) noexcept;

  // 0, or why the base cannot be used.
  std::ptrdiff_t Status() const noexcept { return iStatus; }
  // The base as given ("" when it cannot be used).
  std::string_view View() const noexcept { return {acBase, iLen}; }

  std::ptrdiff_t Abs2Rel(std::string_view sAbsPath, char* pcRelPath,
                         std::size_t iOutSize) const noexcept;
  std::ptrdiff_t Rel2Abs(std::string_view sRelPath, char* pcAbsPath,
                         std::size_t iOutSize) const noexcept;

 private:
  // Components a base can hold, and the bytes of its prepared form: one
  // leading separator, then the components joined by single separators,
  // then a terminator.
  static constexpr std::size_t kMaxComponents = P::kCapacity / 2;
  static_assert(kMaxComponents < 256, "component counts are kept in bytes");

  char acBase[P::kCapacity];
  std::size_t iLen = 0;
  std::ptrdiff_t iStatus = 0;
  char acNorm[P::kCapacity + 1];
  std::size_t iNormLen = 0;
  std::size_t iComponents = 0;
  // End in acNorm of the first k components, for k from 0 to iComponents.
  unsigned short aiEnd[kMaxComponents + 1];
  // How many components start before each offset of acNorm, up to its end.
  unsigned char aiBefore[P::kCapacity + 1];
};

// GetCurrentDir - fills pcTmp, a buffer of P::kCapacity bytes, with the
// process's current directory in the profile's form (getcwd for Posix,
// GetCurrentDirectoryA for Win32); with "" when it cannot be obtained or
// does not fit. On Windows a directory whose name the ANSI code page cannot
// spell exactly cannot be obtained: its best fit would name another.
template <class P>
HOPWISE_API void GetCurrentDir(char* pcTmp);

// GetCurrentDir in Unicode, with the sized contract: the directory's length
// in code units (UTF-16) or bytes (UTF-8), terminator not counted, written
// when it is less than iOutSize and "" otherwise (nothing when iOutSize is
// 0); kNoCurrentDir (path.h), with "" written, when it cannot be obtained.
// errno is then EILSEQ when the name has no form in the encoding asked;
// otherwise the system's service tells why (getcwd's errno; on Windows
// GetLastError() of GetCurrentDirectoryW).
//
// On Windows both read GetCurrentDirectoryW: the UTF-16 form gives its
// units as they are, the UTF-8 form converts them, and a name holding an
// unpaired surrogate cannot be obtained in UTF-8. Elsewhere the UTF-8 form
// gives the bytes of the narrow form (getcwd's, or the Win32 stand-in's
// "Z:\..."), unchecked, since POSIX names are bytes; the UTF-16 form
// converts them from UTF-8, and a name that is not UTF-8 cannot be
// obtained in UTF-16 rather than be given as another. There a directory
// longer than PATH_MAX bytes is given only by the narrow forms.
//
//   iOutSize  directory   => return, output
//   64        "C:\日本"   => 5, u"C:\日本"    (UTF-16)
//   64        "C:\日本"   => 9, "C:\日本"     (UTF-8: 3 bytes a kanji)
//   5         "C:\日本"   => 5, u""           (needs 6 units)
template <class P>
HOPWISE_API std::ptrdiff_t GetCurrentDir(char16_t* pcOut, std::size_t iOutSize) noexcept;
template <class P>
HOPWISE_API std::ptrdiff_t GetCurrentDirUtf8(char* pcOut, std::size_t iOutSize) noexcept;
#if WCHAR_MAX == 0xFFFF
// Where wchar_t is UTF-16 (Windows): the UTF-16 form, for the ...W API.
template <class P>
HOPWISE_API std::ptrdiff_t GetCurrentDir(wchar_t* pcOut, std::size_t iOutSize) noexcept;
#endif

#define HOPWISE_DECLARE_PROFILE(P)                                                         \
  extern template char* Abs2Rel<P>(char*, char*, char*);                                   \
  extern template std::ptrdiff_t Abs2Rel<P>(const char*, char*, std::size_t, const char*); \
  extern template std::ptrdiff_t Abs2Rel<P>(std::string_view, char*, std::size_t,          \
                                            std::string_view);                             \
  extern template char* Rel2Abs<P>(char*, char*, char*);                                   \
  extern template std::ptrdiff_t Rel2Abs<P>(const char*, char*, std::size_t, const char*); \
  extern template std::ptrdiff_t Rel2Abs<P>(std::string_view, char*, std::size_t,          \
                                            std::string_view);                             \
  extern template class BaseDir<P>;
HOPWISE_DECLARE_PROFILE(Posix)
HOPWISE_DECLARE_PROFILE(Win32)
#undef HOPWISE_DECLARE_PROFILE

template <>
HOPWISE_API void GetCurrentDir<Posix>(char* pcTmp);
template <>
HOPWISE_API void GetCurrentDir<Win32>(char* pcTmp);
#define HOPWISE_DECLARE_CURRENT_DIR(P)                                              \
  extern template std::ptrdiff_t GetCurrentDir<P>(char16_t*, std::size_t) noexcept; \
  extern template std::ptrdiff_t GetCurrentDirUtf8<P>(char*, std::size_t) noexcept;
HOPWISE_DECLARE_CURRENT_DIR(Posix)
HOPWISE_DECLARE_CURRENT_DIR(Win32)
#undef HOPWISE_DECLARE_CURRENT_DIR
#if WCHAR_MAX == 0xFFFF
extern template std::ptrdiff_t GetCurrentDir<Posix>(wchar_t*, std::size_t) noexcept;
extern template std::ptrdiff_t GetCurrentDir<Win32>(wchar_t*, std::size_t) noexcept;
#endif

// ---------------------------------------------------------------------------
// The build's profile. A translation unit may choose one by defining
// HOPWISE_PROFILE_POSIX or HOPWISE_PROFILE_WIN32; otherwise the library's
// configured default applies, and failing that the platform's own.
//
// What binds to it lives in an inline namespace named after the profile, so
// units of one program that choose different profiles each keep their own
// definitions: hopwise::Abs2Rel(char*, char*, char*) of a Win32 unit is
// hopwise::build_win32::Abs2Rel, never the Posix one.

#if defined(HOPWISE_PROFILE_POSIX) && defined(HOPWISE_PROFILE_WIN32)
#error "define at most one of HOPWISE_PROFILE_POSIX and HOPWISE_PROFILE_WIN32"
#elif defined(HOPWISE_PROFILE_WIN32)
#define HOPWISE_BUILD_NAMESPACE build_win32
#define HOPWISE_BUILD_PROFILE Win32
#elif defined(HOPWISE_PROFILE_POSIX)
#define HOPWISE_BUILD_NAMESPACE build_posix
#define HOPWISE_BUILD_PROFILE Posix
#elif defined(HOPWISE_DEFAULT_PROFILE_WIN32)
#define HOPWISE_BUILD_NAMESPACE build_win32
#define HOPWISE_BUILD_PROFILE Win32
#elif defined(HOPWISE_DEFAULT_PROFILE_POSIX)
#define HOPWISE_BUILD_NAMESPACE build_posix
#define HOPWISE_BUILD_PROFILE Posix
#elif defined(_WIN32)
#define HOPWISE_BUILD_NAMESPACE build_win32
#define HOPWISE_BUILD_PROFILE Win32
#else
#define HOPWISE_BUILD_NAMESPACE build_posix
#define HOPWISE_BUILD_PROFILE Posix
#endif

inline namespace HOPWISE_BUILD_NAMESPACE {

using BuildProfile = HOPWISE_BUILD_PROFILE;

constexpr std::size_t kCapacity = BuildProfile::kCapacity;
constexpr char kSeparator = BuildProfile::kSeparator;

inline char* Abs2Rel(char* pcAbsPath, char* pcRelPath, char* pcCurrDir) {
  return hopwise::Abs2Rel<BuildProfile>(pcAbsPath, pcRelPath, pcCurrDir);
}
inline std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                              const char* pcCurrDir) {
  return hopwise::Abs2Rel<BuildProfile>(pcAbsPath, pcRelPath, iOutSize, pcCurrDir);
}
inline std::ptrdiff_t Abs2Rel(std::string_view sAbsPath, char* pcRelPath, std::size_t iOutSize,
                              std::string_view sCurrDir) {
  return hopwise::Abs2Rel<BuildProfile>(sAbsPath, pcRelPath, iOutSize, sCurrDir);
}
inline char* Rel2Abs(char* pcRelPath, char* pcAbsPath, char* pcCurrDir) {
  return hopwise::Rel2Abs<BuildProfile>(pcRelPath, pcAbsPath, pcCurrDir);
}
inline std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                              const char* pcCurrDir) {
  return hopwise::Rel2Abs<BuildProfile>(pcRelPath, pcAbsPath, iOutSize, pcCurrDir);
}
inline std::ptrdiff_t Rel2Abs(std::string_view sRelPath, char* pcAbsPath, std::size_t iOutSize,
                              std::string_view sCurrDir) {
  return hopwise::Rel2Abs<BuildProfile>(sRelPath, pcAbsPath, iOutSize, sCurrDir);
}
inline void GetCurrentDir(char* pcTmp) { hopwise::GetCurrentDir<BuildProfile>(pcTmp); }
inline std::ptrdiff_t GetCurrentDir(char16_t* pcOut, std::size_t iOutSize) {
  return hopwise::GetCurrentDir<BuildProfile>(pcOut, iOutSize);
}
inline std::ptrdiff_t GetCurrentDirUtf8(char* pcOut, std::size_t iOutSize) {
  return hopwise::GetCurrentDirUtf8<BuildProfile>(pcOut, iOutSize);
}
#if WCHAR_MAX == 0xFFFF
inline std::ptrdiff_t GetCurrentDir(wchar_t* pcOut, std::size_t iOutSize) {
  return hopwise::GetCurrentDir<BuildProfile>(pcOut, iOutSize);
}
#endif

}  // namespace HOPWISE_BUILD_NAMESPACE

}  // namespace hopwise

// The normalised reading: Normalize, Relative, Absolute.
#include "hopwise/path.h"

#endif  // C++17 or later
#endif  // HOPWISE_HOPWISE_H
