// The process's current directory into a buffer of any size, behind
// GetCurrentDir (a buffer of the literal capacity) and the C interface's
// sized HopwiseGetCurrentDir (one of the caller's size, as long as the
// normalised reading takes).
#ifndef HOPWISE_CURRENT_DIR_H
#define HOPWISE_CURRENT_DIR_H

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace hopwise {

// The directory's length (terminator not counted), written to pcOut when it
// is shorter than iOutSize and "" otherwise (nothing when iOutSize is 0);
// -1, with "" written, when it cannot be obtained.
template <class P>
std::ptrdiff_t CurrentDirInto(char* pcOut, std::size_t iOutSize);

// CurrentDirInto<Posix> through pfGetcwd, which has getcwd's contract
// (null with errno ERANGE when the buffer is too small). The directory may
// change between two of its calls; the last one read decides the result.
using Getcwd = char* (*)(char* pcBuf, std::size_t iSize);

// The directory cannot be obtained: -1, with "" written.
inline std::ptrdiff_t NoCurrentDir(char* pcOut, std::size_t iOutSize) {
  if (iOutSize > 0) {
    pcOut[0] = '\0';
  }
  return -1;
}

inline std::ptrdiff_t PosixCurrentDirFrom(Getcwd pfGetcwd, char* pcOut, std::size_t iOutSize) {
  if (iOutSize > 0) {
    if (pfGetcwd(pcOut, iOutSize) != nullptr) {
      return static_cast<std::ptrdiff_t>(std::strlen(pcOut));
    }
    if (errno != ERANGE) {
      return NoCurrentDir(pcOut, iOutSize);
    }
  }
  // Too long for the buffer: read again into the largest one a path may
  // need. Another thread's chdir, or a rename, may have changed the
  // directory since, so this reading alone decides what is written.
#ifdef _WIN32
  char acWhole[_MAX_PATH + 1];
#else
  char acWhole[PATH_MAX + 1];
#endif
  if (pfGetcwd(acWhole, sizeof acWhole) == nullptr) {
    return NoCurrentDir(pcOut, iOutSize);
  }
  const std::size_t iLen = std::strlen(acWhole);
  if (iLen < iOutSize) {
    std::memcpy(pcOut, acWhole, iLen + 1);
  } else if (iOutSize > 0) {
    pcOut[0] = '\0';
  }
  return static_cast<std::ptrdiff_t>(iLen);
}

}  // namespace hopwise

#endif  // HOPWISE_CURRENT_DIR_H
