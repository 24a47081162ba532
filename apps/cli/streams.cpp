#include "streams.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "text.h"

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

#ifdef _WIN32
HANDLE HandleOf(int iFd) { return reinterpret_cast<HANDLE>(_get_osfhandle(iFd)); }

// WriteConsoleW in pieces it takes everywhere, never splitting a pair.
bool WriteConsoleUnits(const char16_t* pcUnits, std::size_t iLen, void* pcContext) {
  const HANDLE hConsole = static_cast<HANDLE>(pcContext);
  while (iLen > 0) {
    std::size_t iChunk = iLen < 8192 ? iLen : 8192;
    if (iChunk < iLen && pcUnits[iChunk - 1] >= 0xD800 && pcUnits[iChunk - 1] < 0xDC00) {
      --iChunk;
    }
    DWORD iWritten = 0;
    if (!WriteConsoleW(hConsole, reinterpret_cast<const wchar_t*>(pcUnits),
                       static_cast<DWORD>(iChunk), &iWritten, nullptr) ||
        iWritten == 0) {
      return false;
    }
    pcUnits += iWritten;
    iLen -= iWritten;
  }
  return true;
}
#endif

}  // namespace

std::ptrdiff_t BlockReader::Read(char* pcBuffer, std::size_t iSize) {
#ifdef _WIN32
  if (bConsole) {
    return ReadFromConsole(pcBuffer, iSize);
  }
#endif
  for (;;) {
    const std::ptrdiff_t iRead = ReadSome(iFd, pcBuffer, iSize);
    if (iRead >= 0) {
      return iRead;
    }
    if (errno != EINTR) {
      iErrno = errno;
      return -1;
    }
  }
}

#ifdef _WIN32
std::ptrdiff_t BlockReader::ReadFromConsole(char* pcBuffer, std::size_t iSize) {
  while (sPending.empty()) {
    if (bConsoleEnded) {
      return 0;
    }
    wchar_t awTmp[4096];
    DWORD iRead = 0;
    if (!ReadConsoleW(HandleOf(iFd), awTmp, 4096, &iRead, nullptr)) {
      iErrno = EIO;
      return -1;
    }
    bConsoleEnded = iRead == 0;
    for (DWORD i = 0; i < iRead; ++i) {
      // Ctrl-Z ends a console's input, as the C runtime reads it.
      if (awTmp[i] == 0x1A) {
        bConsoleEnded = true;
        break;
      }
      sUnits += static_cast<char16_t>(awTmp[i]);
    }
    // A high surrogate at the end may have its pair in the next read.
    char16_t cKeep = 0;
    if (!bConsoleEnded && !sUnits.empty() && sUnits.back() >= 0xD800 && sUnits.back() < 0xDC00) {
      cKeep = sUnits.back();
      sUnits.pop_back();
    }
    std::size_t iBad = 0;
    if (!AppendUtf8(sUnits, sPending, iBad)) {
      iErrno = EILSEQ;
      return -1;
    }
    sUnits.clear();
    if (cKeep != 0) {
      sUnits += cKeep;
    }
  }
  const std::size_t iGiven = sPending.size() < iSize ? sPending.size() : iSize;
  std::memcpy(pcBuffer, sPending.data(), iGiven);
  sPending.erase(0, iGiven);
  return static_cast<std::ptrdiff_t>(iGiven);
}
#endif

void Writer::Put(std::string_view sText) {
  for (const char cByte : sText) {
    if (iUsed == kSize) {
      Flush();
    }
    acBuffer[iUsed++] = cByte;
  }
}

bool Writer::Flush() {
  if (pfConsole != nullptr) {
    WriteToConsole(acBuffer, iUsed);
  } else {
    WriteAll(acBuffer, iUsed);
  }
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

// Records are whole in the buffer (Reserve flushes before one), so the
// buffer never ends inside a sequence of well-formed UTF-8: what does not
// convert is not UTF-8.
void Writer::WriteToConsole(const char* pcBytes, std::size_t iLen) {
  if (iErrno != 0 || iLen == 0) {
    return;
  }
  sUnits.clear();
  const std::size_t iTaken = AppendUtf16({pcBytes, iLen}, sUnits);
  if (!sUnits.empty() && !pfConsole(sUnits.data(), sUnits.size(), pcConsoleContext)) {
    iErrno = EIO;
  } else if (iTaken < iLen) {
    iErrno = EILSEQ;
  }
}

#ifdef _WIN32
bool IsConsole(int iFileDescriptor) {
  const HANDLE hTmp = HandleOf(iFileDescriptor);
  DWORD iMode = 0;
  return hTmp != INVALID_HANDLE_VALUE && GetConsoleMode(hTmp, &iMode) != 0;
}

void UseConsoleIfAny(Writer& tmpOut, BlockReader& tmpIn) {
  if (IsConsole(1)) {
    tmpOut.UseConsole(WriteConsoleUnits, HandleOf(1));
  }
  if (IsConsole(0)) {
    tmpIn.UseConsole();
  }
}
#endif

void PrintError(const std::string& sLine) {
#ifdef _WIN32
  if (IsConsole(2)) {
    std::u16string sUnits;
    AppendUtf16(EscapeNonUtf8(sLine) + "\n", sUnits);
    if (WriteConsoleUnits(sUnits.data(), sUnits.size(), HandleOf(2))) {
      return;
    }
  }
#endif
  std::fprintf(stderr, "%s\n", sLine.c_str());
}

}  // namespace hopwise::cli
