#include "win32_standin.h"

#ifndef _WIN32

#include <unistd.h>

#include <climits>
#include <cstring>

namespace hopwise::standin {

unsigned long GetCurrentDirectoryA(unsigned long nBufferLength, char* lpBuffer) {
  // "Z:" and the path with "\" for "/"; the root keeps its separator, "Z:\".
  // A buffer larger than any directory of PATH_MAX bytes takes the path
  // itself, after "Z:", so that a longer directory is obtained too; a
  // smaller one is told the size needed from a copy aside.
  char acTmpCwd[PATH_MAX];
  const char* pcCwd = nBufferLength > PATH_MAX + 2 ? getcwd(lpBuffer + 2, nBufferLength - 2)
                                                   : getcwd(acTmpCwd, sizeof acTmpCwd);
  if (pcCwd == nullptr || pcCwd[0] != '/') {
    return 0;
  }
  const std::size_t iCwdLen = std::strlen(pcCwd);
  const std::size_t iLen = 2 + iCwdLen;
  if (iLen + 1 > nBufferLength) {
    return iLen + 1;  // size_t is never wider than unsigned long off Windows
  }
  lpBuffer[0] = 'Z';
  lpBuffer[1] = ':';
  // In place, each byte is written where it is read.
  for (std::size_t iTmp = 0; iTmp <= iCwdLen; ++iTmp) {
    lpBuffer[2 + iTmp] = pcCwd[iTmp] == '/' ? '\\' : pcCwd[iTmp];
  }
  return static_cast<unsigned long>(iLen);
}

}  // namespace hopwise::standin

#endif
