#include "streams.h"

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace hopwise::cli {
namespace {

// The platform's read and write, each at most INT_MAX bytes at a time.
std::ptrdiff_t ReadSome(int iFd, char* pcBuffer, std::size_t iSize) {
  const std::size_t iTmpSize = iSize < INT_MAX ? iSize : INT_MAX;
#ifdef _WIN32
  return _read(iFd, pcBuffer, static_cast<unsigned>(iTmpSize));
#else
  return read(iFd, pcBuffer, iTmpSize);
#endif
}

std::ptrdiff_t WriteSome(int iFd, const char* pcBytes, std::size_t iLen) {
  const std::size_t iTmpLen = iLen < INT_MAX ? iLen : INT_MAX;
#ifdef _WIN32
  return _write(iFd, pcBytes, static_cast<unsigned>(iTmpLen));
#else
  return write(iFd, pcBytes, iTmpLen);
#endif
}

}  // namespace

std::ptrdiff_t BlockReader::Read(char* pcBuffer, std::size_t iSize) {
  for (;;) {
    const std::ptrdiff_t iRead = ReadSome(iFd, pcBuffer, iSize);
    if (iRead >= 0) {
      return iRead;
    }
    // A signal that arrives before any data gives EINTR; the read is repeated, so callers do not
    // see it as an error.
    if (errno != EINTR) {
      iErrno = errno;
      return -1;
    }
  }
}

void Writer::Put(std::string_view sText) {
  for (const char cByte : sText) {
    if (iUsed == kSize) {
      Flush();
    }
    acBuffer[iUsed++] = cByte;
  }
}

bool Writer::Flush() {
  WriteAll(acBuffer, iUsed);
  // Reset even after a failure, so that Put and Reserve find room again without checking the
  // result.
  iUsed = 0;
  return !Failed();
}

void Writer::WriteAll(const char* pcBytes, std::size_t iLen) {
  while (iLen > 0 && iErrno == 0) {
    const std::ptrdiff_t iWritten = WriteSome(iFd, pcBytes, iLen);
    if (iWritten > 0) {
      pcBytes += iWritten;
      iLen -= static_cast<std::size_t>(iWritten);
    } else if (iWritten < 0 && errno == EINTR) {
      continue;
    } else {
      // A write of nothing would repeat for ever; treat it as full.
      iErrno = iWritten < 0 ? errno : ENOSPC;
#ifdef _WIN32
      // The CRT keeps the system's error: a pipe whose reader closed it
      // gives ERROR_NO_DATA ("the pipe is being closed") on Windows and
      // ERROR_PIPE_NOT_CONNECTED under Wine, which the CRT maps to EINVAL,
      // or ERROR_BROKEN_PIPE (EPIPE).
      if (iWritten < 0 && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED ||
                           _doserrno == ERROR_BROKEN_PIPE)) {
        iErrno = EPIPE;
        bReaderGone = true;
      }
#endif
    }
  }
}

}  // namespace hopwise::cli
