#include "current_dir.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <type_traits>

#include "cast.h"
#include "hopwise/hopwise.h"
#include "upcase.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <unistd.h>

#include "win32_standin.h"
#endif

namespace hopwise {
namespace {

char* SystemGetcwd(char* pcBuf, std::size_t iSize) {
#ifdef _WIN32
  return _getcwd(pcBuf, static_cast<int>(iSize < INT_MAX ? iSize : INT_MAX));
#else
  return getcwd(pcBuf, iSize);
#endif
}

#ifdef _WIN32
// GetCurrentDirectoryA's contract, except that a directory the ANSI code
// page cannot spell exactly cannot be obtained (0). The A service would
// give its best fit (a plain "L" for a Polish L with a stroke, "?" for a
// kanji), which names another directory or none, and every result against
// it would be wrong. Read once, whole, so that the size told and the name
// written are of one directory.
constexpr DWORD kWide = 32768;

// GetCurrentDirectoryW read whole into awDir: its length, or 0.
DWORD WideCurrentDirectory(wchar_t (&awDir)[kWide]) {
  const DWORD iWide = GetCurrentDirectoryW(kWide, awDir);
  return iWide < kWide ? iWide : 0;
}

DWORD AnsiCurrentDirectory(DWORD iRoom, char* pcOut) {
  wchar_t awDir[kWide];
  const DWORD iWide = WideCurrentDirectory(awDir);
  if (iWide == 0) {
    return 0;
  }
  const UINT iCodePage = GetACP();
  const bool bUtf8 = iCodePage == CP_UTF8;
  const DWORD iFlags = bUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL bLossy = FALSE;
  const int iBytes = WideCharToMultiByte(iCodePage, iFlags, awDir, static_cast<int>(iWide) + 1,
                                         nullptr, 0, nullptr, bUtf8 ? nullptr : &bLossy);
  if (iBytes <= 0 || bLossy) {
    return 0;
  }
  // iBytes counts the terminator.
  if (static_cast<DWORD>(iBytes) > iRoom) {
    return static_cast<DWORD>(iBytes);
  }
  WideCharToMultiByte(iCodePage, iFlags, awDir, static_cast<int>(iWide) + 1, pcOut, iBytes, nullptr,
                      nullptr);
  return static_cast<DWORD>(iBytes) - 1;
}
#endif

std::ptrdiff_t Win32CurrentDir(char* pcOut, std::size_t iOutSize) {
  // GetCurrentDirectoryA tells the size it needs when the buffer is short.
  const unsigned long iRoom =
      iOutSize < 0xFFFFFFFFUL ? CastTo<unsigned long>(iOutSize) : 0xFFFFFFFFUL;
#ifdef _WIN32
  const DWORD iLen = AnsiCurrentDirectory(static_cast<DWORD>(iRoom), pcOut);
#else
  const unsigned long iLen = standin::GetCurrentDirectoryA(iRoom, pcOut);
#endif
  if (iLen == 0) {
    return NoCurrentDir(pcOut, iOutSize);
  }
  if (iLen >= iRoom) {
    if (iOutSize > 0) {
      pcOut[0] = '\0';
    }
    return static_cast<std::ptrdiff_t>(iLen) - 1;
  }
  return static_cast<std::ptrdiff_t>(iLen);
}

}  // namespace

template <class P>
std::ptrdiff_t CurrentDirInto(char* pcOut, std::size_t iOutSize) {
  return std::is_same_v<P, Posix> ? PosixCurrentDirFrom(SystemGetcwd, pcOut, iOutSize)
                                  : Win32CurrentDir(pcOut, iOutSize);
}
template std::ptrdiff_t CurrentDirInto<Posix>(char*, std::size_t);
template std::ptrdiff_t CurrentDirInto<Win32>(char*, std::size_t);

namespace {

// The literal capacity's buffer: "" when the directory does not fit it.
template <class P>
void IntoCapacity(char* pcTmp) {
  const std::ptrdiff_t iLen = CurrentDirInto<P>(pcTmp, P::kCapacity);
  if (iLen < 0 || iLen >= static_cast<std::ptrdiff_t>(P::kCapacity)) {
    pcTmp[0] = '\0';
  }
}

// A result of iLen units that does not fit: "" and its length.
template <class C>
std::ptrdiff_t TooSmall(std::size_t iLen, C* pcOut, std::size_t iOutSize) {
  if (iOutSize > 0) {
    pcOut[0] = 0;
  }
  return static_cast<std::ptrdiff_t>(iLen);
}

template <class C>
std::ptrdiff_t Unobtainable(C* pcOut, std::size_t iOutSize) {
  if (iOutSize > 0) {
    pcOut[0] = 0;
  }
  return kNoCurrentDir;
}

#ifdef _WIN32
// A whole result of iLen units at pcFrom, with the sized contract.
template <class C, class F>
std::ptrdiff_t Sized(const F* pcFrom, std::size_t iLen, C* pcOut, std::size_t iOutSize) {
  if (iLen < iOutSize) {
    for (std::size_t i = 0; i < iLen; ++i) {
      pcOut[i] = static_cast<C>(pcFrom[i]);
    }
    pcOut[iLen] = 0;
  } else if (iOutSize > 0) {
    pcOut[0] = 0;
  }
  return static_cast<std::ptrdiff_t>(iLen);
}

template <class C>
std::ptrdiff_t Utf16CurrentDir(C* pcOut, std::size_t iOutSize) {
  wchar_t awDir[kWide];
  const DWORD iWide = WideCurrentDirectory(awDir);
  if (iWide == 0) {
    return Unobtainable(pcOut, iOutSize);
  }
  return Sized(awDir, iWide, pcOut, iOutSize);
}

std::ptrdiff_t Utf8CurrentDir(char* pcOut, std::size_t iOutSize) {
  wchar_t awDir[kWide];
  const DWORD iWide = WideCurrentDirectory(awDir);
  if (iWide == 0) {
    return Unobtainable(pcOut, iOutSize);
  }
  // A UTF-16 unit is at most 3 UTF-8 bytes.
  static_assert(3 * kWide < INT_MAX, "one conversion takes any directory");
  const int iBytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, awDir,
                                         static_cast<int>(iWide), nullptr, 0, nullptr, nullptr);
  if (iBytes <= 0) {
    errno = EILSEQ;  // an unpaired surrogate: no UTF-8 spells it
    return Unobtainable(pcOut, iOutSize);
  }
  const std::size_t iLen = static_cast<std::size_t>(iBytes);
  if (iLen >= iOutSize) {
    return TooSmall(iLen, pcOut, iOutSize);
  }
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, awDir, static_cast<int>(iWide), pcOut, iBytes,
                      nullptr, nullptr);
  pcOut[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}
#else
template <class P>
std::ptrdiff_t Utf8CurrentDir(char* pcOut, std::size_t iOutSize) {
  const std::ptrdiff_t iLen = CurrentDirInto<P>(pcOut, iOutSize);
  return iLen < 0 ? kNoCurrentDir : iLen;
}

// The UTF-8 form read aside (the stand-in adds "Z:") and converted.
template <class P, class C>
std::ptrdiff_t Utf16CurrentDir(C* pcOut, std::size_t iOutSize) {
  char acTmp[PATH_MAX + 3];
  const std::ptrdiff_t iLen = CurrentDirInto<P>(acTmp, sizeof acTmp);
  if (iLen < 0) {
    return Unobtainable(pcOut, iOutSize);
  }
  if (static_cast<std::size_t>(iLen) >= sizeof acTmp) {
    errno = ENAMETOOLONG;
    return Unobtainable(pcOut, iOutSize);
  }
  const auto* pcAt = reinterpret_cast<const unsigned char*>(acTmp);
  const auto* pcEnd = pcAt + iLen;
  // Counted first, so that nothing is written unless it is all UTF-8 and
  // it fits.
  std::size_t iUnits = 0;
  for (const unsigned char* pc = pcAt; pc < pcEnd;) {
    char32_t cCode = 0;
    const std::size_t iStep = unicode::DecodeUtf8(pc, static_cast<std::size_t>(pcEnd - pc), cCode);
    if (iStep == 0) {
      errno = EILSEQ;
      return Unobtainable(pcOut, iOutSize);
    }
    pc += iStep;
    iUnits += cCode < 0x10000 ? 1 : 2;
  }
  if (iUnits >= iOutSize) {
    return TooSmall(iUnits, pcOut, iOutSize);
  }
  C* pcTo = pcOut;
  for (const unsigned char* pc = pcAt; pc < pcEnd;) {
    char32_t cCode = 0;
    pc += unicode::DecodeUtf8(pc, static_cast<std::size_t>(pcEnd - pc), cCode);
    if (cCode < 0x10000) {
      *pcTo++ = static_cast<C>(cCode);
    } else {
      *pcTo++ = static_cast<C>(0xD800 + ((cCode - 0x10000) >> 10));
      *pcTo++ = static_cast<C>(0xDC00 + (cCode & 0x3FF));
    }
  }
  *pcTo = 0;
  return static_cast<std::ptrdiff_t>(iUnits);
}
#endif

}  // namespace

template <class P>
std::ptrdiff_t GetCurrentDir(char16_t* pcOut, std::size_t iOutSize) noexcept {
#ifdef _WIN32
  return Utf16CurrentDir(pcOut, iOutSize);
#else
  return Utf16CurrentDir<P>(pcOut, iOutSize);
#endif
}

template <class P>
std::ptrdiff_t GetCurrentDirUtf8(char* pcOut, std::size_t iOutSize) noexcept {
#ifdef _WIN32
  return Utf8CurrentDir(pcOut, iOutSize);
#else
  return Utf8CurrentDir<P>(pcOut, iOutSize);
#endif
}

#if WCHAR_MAX == 0xFFFF
template <class P>
std::ptrdiff_t GetCurrentDir(wchar_t* pcOut, std::size_t iOutSize) noexcept {
#ifdef _WIN32
  return Utf16CurrentDir(pcOut, iOutSize);
#else
  return Utf16CurrentDir<P>(pcOut, iOutSize);
#endif
}
template std::ptrdiff_t GetCurrentDir<Posix>(wchar_t*, std::size_t) noexcept;
template std::ptrdiff_t GetCurrentDir<Win32>(wchar_t*, std::size_t) noexcept;
#endif

template std::ptrdiff_t GetCurrentDir<Posix>(char16_t*, std::size_t) noexcept;
template std::ptrdiff_t GetCurrentDir<Win32>(char16_t*, std::size_t) noexcept;
template std::ptrdiff_t GetCurrentDirUtf8<Posix>(char*, std::size_t) noexcept;
template std::ptrdiff_t GetCurrentDirUtf8<Win32>(char*, std::size_t) noexcept;

template <>
void GetCurrentDir<Posix>(char* pcTmp) {
  IntoCapacity<Posix>(pcTmp);
}

template <>
void GetCurrentDir<Win32>(char* pcTmp) {
  IntoCapacity<Win32>(pcTmp);
}

}  // namespace hopwise
