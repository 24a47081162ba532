#include "current_dir.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <type_traits>

#include "cast.h"
#include "hopwise/hopwise.h"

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
DWORD AnsiCurrentDirectory(DWORD iRoom, char* pcOut) {
  constexpr DWORD kWide = 32768;
  wchar_t awDir[kWide];
  const DWORD iWide = GetCurrentDirectoryW(kWide, awDir);
  if (iWide == 0 || iWide >= kWide) {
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

}  // namespace

template <>
void GetCurrentDir<Posix>(char* pcTmp) {
  IntoCapacity<Posix>(pcTmp);
}

template <>
void GetCurrentDir<Win32>(char* pcTmp) {
  IntoCapacity<Win32>(pcTmp);
}

}  // namespace hopwise
