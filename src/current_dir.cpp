#include <cstring>

#include "hopwise/hopwise.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <unistd.h>

#include "win32_standin.h"
#endif

namespace hopwise {

template <>
void GetCurrentDir<Posix>(char* pcTmp) {
#ifdef _WIN32
  const char* pcResult = _getcwd(pcTmp, static_cast<int>(Posix::kCapacity));
#else
  const char* pcResult = getcwd(pcTmp, Posix::kCapacity);
#endif
  // getcwd fails when the directory was removed or does not fit; the buffer
  // then holds nothing usable.
  if (pcResult == nullptr) {
    pcTmp[0] = '\0';
  }
}

template <>
void GetCurrentDir<Win32>(char* pcTmp) {
#ifdef _WIN32
  const DWORD iLen = GetCurrentDirectoryA(static_cast<DWORD>(Win32::kCapacity), pcTmp);
#else
  const unsigned long iLen = standin::GetCurrentDirectoryA(Win32::kCapacity, pcTmp);
#endif
  // 0 is a failure; a value of the capacity or more is the size it would
  // need, and the buffer holds no path.
  if (iLen == 0 || iLen >= Win32::kCapacity) {
    pcTmp[0] = '\0';
  }
}

}  // namespace hopwise
