// hopwise: textual conversion of paths between absolute form and a form
// relative to a base directory, over caller-provided byte buffers.
#ifndef HOPWISE_HOPWISE_H
#define HOPWISE_HOPWISE_H

#include <cassert>
#include <cstddef>

#include "hopwise/export.h"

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
};

struct HOPWISE_API Win32 {
  static constexpr char kSeparator = '\\';
  static constexpr std::size_t kCapacity = 260;
  // An absolute result starts with its drive component ("D:\a"); with no
  // component left there is no drive to name, and the result is empty.
  static constexpr bool kRooted = false;
  static constexpr const char* kName = "win32";
};

// Returned by the sized conversions when an input is longer than the
// profile's capacity - 1 bytes.
constexpr std::ptrdiff_t kInputTooLong = -1;

// ---------------------------------------------------------------------------
// Component containers. They hold pointers into a conversion's working copies
// and live inside one call. Their storage is fixed so a conversion never
// allocates; a conversion of profile P instantiates them with P::kCapacity
// slots, more than any working copy of that profile can split into.

template <std::size_t kSlots>
class StackPtrChar {
 public:
  void Push(char* pcItem) {
    assert(iSize < kSlots);
    acItems[iSize++] = pcItem;
  }
  void Pop() {
    assert(iSize > 0);
    --iSize;
  }
  char* Top() const {
    assert(iSize > 0);
    return acItems[iSize - 1];
  }
  std::size_t Size() const { return iSize; }
  bool Empty() const { return iSize == 0; }

 private:
  char* acItems[kSlots];
  std::size_t iSize = 0;
};

template <std::size_t kSlots>
class QueuePtrChar {
 public:
  void Push(char* pcItem) {
    assert(iSize < kSlots);
    acItems[(iFront + iSize) % kSlots] = pcItem;
    ++iSize;
  }
  void Pop() {
    assert(iSize > 0);
    iFront = (iFront + 1) % kSlots;
    --iSize;
  }
  char* Front() const {
    assert(iSize > 0);
    return acItems[iFront];
  }
  std::size_t Size() const { return iSize; }
  bool Empty() const { return iSize == 0; }

 private:
  char* acItems[kSlots];
  std::size_t iFront = 0;
  std::size_t iSize = 0;
};

// ---------------------------------------------------------------------------
// Splitting. Behaves like strtok with a one-byte delimiter string, but keeps
// its position in the object, so two splits never disturb each other.
// Separators at either end are skipped, a run of them counts as one, and the
// separator after each component is overwritten with a terminator.

class Splitter {
 public:
  Splitter(char* pcText, char cSeparator) : sNext(pcText), cSep(cSeparator) {}

  // The next component, or nullptr when none is left.
  char* Next() {
    while (*sNext == cSep) {
      ++sNext;
    }
    if (*sNext == '\0') {
      return nullptr;
    }
    char* pcStart = sNext;
    while (*sNext != '\0' && *sNext != cSep) {
      ++sNext;
    }
    if (*sNext == cSep) {
      *sNext++ = '\0';
    }
    return pcStart;
  }

 private:
  char* sNext;
  char cSep;
};

// ---------------------------------------------------------------------------
// Conversions of a given profile.
//
// Three-pointer form: pcRelPath / pcAbsPath is a buffer of P::kCapacity
// bytes. The result is written there and the buffer returned. When an input
// is longer than P::kCapacity - 1 bytes or the result does not fit, the
// buffer receives the empty string. The inputs are copied before anything is
// written, so the output may be one of the input buffers.
//
// Sized form: like snprintf, returns the length of the result (terminator
// not counted) and writes it only when it fits, that is when the return value
// is less than iOutSize; otherwise it writes the empty string (nothing at all
// when iOutSize is 0). Returns kInputTooLong, and writes the empty string,
// when an input is longer than P::kCapacity - 1 bytes. A truncated path is
// never written.

template <class P>
HOPWISE_API char* Abs2Rel(char* pcAbsPath, char* pcRelPath, char* pcCurrDir);
template <class P>
HOPWISE_API std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                                   const char* pcCurrDir);
template <class P>
HOPWISE_API char* Rel2Abs(char* pcRelPath, char* pcAbsPath, char* pcCurrDir);
template <class P>
HOPWISE_API std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                                   const char* pcCurrDir);

// Fills pcTmp, a buffer of P::kCapacity bytes, with the process's current
// directory in the profile's form; with the empty string when it cannot be
// obtained or does not fit.
template <class P>
HOPWISE_API void GetCurrentDir(char* pcTmp);

#define HOPWISE_DECLARE_PROFILE(P)                                                         \
  extern template char* Abs2Rel<P>(char*, char*, char*);                                   \
  extern template std::ptrdiff_t Abs2Rel<P>(const char*, char*, std::size_t, const char*); \
  extern template char* Rel2Abs<P>(char*, char*, char*);                                   \
  extern template std::ptrdiff_t Rel2Abs<P>(const char*, char*, std::size_t, const char*);
HOPWISE_DECLARE_PROFILE(Posix)
HOPWISE_DECLARE_PROFILE(Win32)
#undef HOPWISE_DECLARE_PROFILE

template <>
HOPWISE_API void GetCurrentDir<Posix>(char* pcTmp);
template <>
HOPWISE_API void GetCurrentDir<Win32>(char* pcTmp);

// ---------------------------------------------------------------------------
// The build's profile. A translation unit may choose one by defining
// HOPWISE_PROFILE_POSIX or HOPWISE_PROFILE_WIN32; otherwise the library's
// configured default applies, and failing that the platform's own.

#if defined(HOPWISE_PROFILE_POSIX) && defined(HOPWISE_PROFILE_WIN32)
#error "define at most one of HOPWISE_PROFILE_POSIX and HOPWISE_PROFILE_WIN32"
#elif defined(HOPWISE_PROFILE_WIN32)
using BuildProfile = Win32;
#elif defined(HOPWISE_PROFILE_POSIX)
using BuildProfile = Posix;
#elif defined(HOPWISE_DEFAULT_PROFILE_WIN32)
using BuildProfile = Win32;
#elif defined(HOPWISE_DEFAULT_PROFILE_POSIX)
using BuildProfile = Posix;
#elif defined(_WIN32)
using BuildProfile = Win32;
#else
using BuildProfile = Posix;
#endif

constexpr std::size_t kCapacity = BuildProfile::kCapacity;
constexpr char kSeparator = BuildProfile::kSeparator;

inline char* Abs2Rel(char* pcAbsPath, char* pcRelPath, char* pcCurrDir) {
  return Abs2Rel<BuildProfile>(pcAbsPath, pcRelPath, pcCurrDir);
}
inline std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                              const char* pcCurrDir) {
  return Abs2Rel<BuildProfile>(pcAbsPath, pcRelPath, iOutSize, pcCurrDir);
}
inline char* Rel2Abs(char* pcRelPath, char* pcAbsPath, char* pcCurrDir) {
  return Rel2Abs<BuildProfile>(pcRelPath, pcAbsPath, pcCurrDir);
}
inline std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                              const char* pcCurrDir) {
  return Rel2Abs<BuildProfile>(pcRelPath, pcAbsPath, iOutSize, pcCurrDir);
}
inline void GetCurrentDir(char* pcTmp) { GetCurrentDir<BuildProfile>(pcTmp); }

}  // namespace hopwise

#endif  // HOPWISE_HOPWISE_H
