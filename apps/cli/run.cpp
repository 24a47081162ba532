#include "run.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "converter.h"
#include "hopwise/hopwise.h"
#include "hopwise/hopwise_c.h"
#include "splitter.h"
#include "text.h"

#ifdef _WIN32
#include <windows.h>

#include <cerrno>
#endif

namespace hopwise::cli {
namespace {

constexpr const char* kProg = "hopwise";

// Whether a CR before the line break ends the line with it: CR LF ends
// the lines of Windows text, and no Win32 name holds a CR, so it is a line
// ending in the win32 style and in the Windows build; a POSIX name may end
// with a CR, so in the posix style elsewhere it is part of the path.
#ifdef _WIN32
constexpr bool kWindowsBuild = true;
#else
constexpr bool kWindowsBuild = false;
#endif
template <class P>
constexpr bool kCrLfEndsLines = kWindowsBuild || std::is_same_v<P, hopwise::Win32>;

// The end after a failed write. A closed pipe ends the command quietly, as
// SIGPIPE ends it on POSIX systems (where SIGPIPE is ignored, the write
// fails with EPIPE instead, and that is reported as any write error).
int WriteFailed(const Writer& tmpOut) {
  if (tmpOut.ReaderGone()) {
    return kStatusClosedPipe;
  }
  PrintError(std::string(kProg) + ": write error: " + std::strerror(tmpOut.Error()));
  return kStatusError;
}

// Why a path could not be converted.
template <class P>
std::string Why(std::ptrdiff_t iStatus, const Converter<P>& tmpConv) {
  if (iStatus == kResultTooLong) {
    return "the result needs " + std::to_string(tmpConv.Needed()) + " bytes, more than the " +
           std::to_string(P::kCapacity) + " of the " + P::kName + " style";
  }
  if (iStatus == kJoinedTooLong) {
    return "joined to the current directory, the path is longer than the style takes (at most " +
           std::to_string(tmpConv.MaxPath()) + " bytes)";
  }
  if (iStatus == kDriveNotCurrent) {
    return "a drive and a name (D:name) is relative to that drive's own current directory, and "
           "the current directory is on another drive";
  }
  std::string sWhy = hopwise::StatusText(iStatus);
  if (iStatus == hopwise::kInputTooLong) {
    sWhy += " (at most " + std::to_string(tmpConv.MaxPath()) + " bytes)";
  }
  return sWhy;
}

// Why the base directories cannot be used. sCurrentWhy is why the current
// directory is unknown, when the Windows build knows it.
template <class P>
std::string BaseWhy(const Converter<P>& tmpConv, const std::string& sCurrentWhy) {
  if (tmpConv.Status() == hopwise::kNoCurrentDir) {
    if (!sCurrentWhy.empty()) {
      return "cannot determine the current directory: " + sCurrentWhy +
             "; give the base as an absolute path";
    }
    return "cannot determine the current directory (removed, or longer than " +
           std::to_string(tmpConv.MaxPath()) + " bytes); give the base as an absolute path";
  }
  return "base directory '" + tmpConv.BaseWhy() + "': " + Why<P>(tmpConv.Status(), tmpConv);
}

#ifdef _WIN32
// The system's own words for a Windows error.
std::string SystemText(DWORD iError) {
  wchar_t awText[512];
  DWORD iLen = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                              iError, 0, awText, 512, nullptr);
  while (iLen > 0 && (awText[iLen - 1] == L'\r' || awText[iLen - 1] == L'\n' ||
                      awText[iLen - 1] == L'.' || awText[iLen - 1] == L' ')) {
    --iLen;
  }
  std::u16string sUnits(awText, awText + iLen);
  std::string sText;
  std::size_t iBad = 0;
  if (iLen == 0 || !AppendUtf8(sUnits, sText, iBad)) {
    sText = "Windows error";
  }
  return sText + " (error " + std::to_string(iError) + ")";
}
#endif

// The current directory as the reading takes it, "" when it cannot; on
// Windows read in UTF-16 (as UTF-8), so that every name is one, with the
// reason in sWhy when it cannot be used.
template <class P>
std::vector<char> CurrentDirectory(bool bLiteral, std::string& sWhy) {
  const HopwiseStyle eStyle = std::is_same_v<P, hopwise::Posix> ? HOPWISE_POSIX : HOPWISE_WIN32;
#ifdef _WIN32
  const std::size_t iMax = bLiteral ? P::kCapacity - 1 : Converter<P>::kMaxPath;
  // Up to 3 bytes of UTF-8 for each of 32767 units.
  std::vector<char> acDir(3 * 32767 + 1);
  errno = 0;
  const std::ptrdiff_t iLen = HopwiseGetCurrentDirUtf8(eStyle, acDir.data(), acDir.size());
  const DWORD iError = GetLastError();
  if (iLen < 0) {
    sWhy = errno == EILSEQ ? "its name holds a UTF-16 unit that is no character (an unpaired "
                             "surrogate), which no UTF-8 spells"
                           : SystemText(iError);
  } else if (static_cast<std::size_t>(iLen) > iMax) {
    sWhy = "it is " + std::to_string(iLen) + " bytes in UTF-8, more than the " +
           std::to_string(iMax) + " this reading takes";
    acDir[0] = '\0';
  }
  return acDir;
#else
  // As long as the reading takes (a literal base is no longer than the
  // literal capacity); the sized contract leaves "" when it is unknown or
  // longer.
  static_cast<void>(sWhy);
  std::vector<char> acDir(bLiteral ? P::kCapacity : P::kNormalCapacity);
  HopwiseGetCurrentDir(eStyle, acDir.data(), acDir.size());
  return acDir;
#endif
}

template <class P>
int RunStyle(const Options& tmpOpts, Writer& tmpOut, BlockReader& tmpIn) {
  std::string sCurrentWhy;
  const std::vector<char> acCurrentDir = CurrentDirectory<P>(tmpOpts.bLiteral, sCurrentWhy);
  const auto pcConv = std::make_unique<Converter<P>>(tmpOpts, acCurrentDir.data());
  Converter<P>& tmpConv = *pcConv;
  if (tmpConv.Status() != 0) {
    PrintError(std::string(kProg) + ": " + BaseWhy<P>(tmpConv, sCurrentWhy));
    return kStatusError;
  }

  const char cEnd = tmpOpts.bZero ? '\0' : '\n';
  bool bAllConverted = true;
  // Converts into the output buffer and keeps the result there, or reports
  // why there is none after the results before it, so that both streams
  // joined keep the order. False to stop: the output cannot be written.
  static_assert(Converter<P>::kResultRoom < Writer::kSize, "a result fits the output buffer");
  auto fnEmit = [&](auto fnConvert, const char* pcWhere, std::size_t iIndex) {
    char* pcOut = tmpOut.Reserve(Converter<P>::kResultRoom);
    const std::ptrdiff_t iResult = fnConvert(pcOut);
    // A console shows UTF-16: bytes that are not UTF-8 would show as
    // another name there, so they are an error (a file or pipe takes them).
    const bool bShown =
        iResult >= 0 && (!tmpOut.ToConsole() || IsUtf8({pcOut, static_cast<std::size_t>(iResult)}));
    if (bShown) {
      tmpOut.Commit(static_cast<std::size_t>(iResult), cEnd);
    } else {
      bAllConverted = false;
      if (tmpOut.Flush()) {
        std::string sWhy = iResult >= 0 ? "the result is not UTF-8, which a console cannot show; "
                                          "write to a file or a pipe to have its bytes"
                                        : Why<P>(iResult, tmpConv);
        if (iResult == hopwise::kNoCurrentDir && !sCurrentWhy.empty()) {
          sWhy += ": " + sCurrentWhy;
        }
        PrintError(std::string(kProg) + ": " + pcWhere + " " + std::to_string(iIndex) + ": " +
                   sWhy);
      }
    }
    return !tmpOut.Failed();
  };

  if (!tmpOpts.pcPaths.empty()) {
    for (std::size_t iTmp = 0; iTmp < tmpOpts.pcPaths.size(); ++iTmp) {
      auto fnConvert = [&](char* pcOut) { return tmpConv.Convert(tmpOpts.pcPaths[iTmp], pcOut); };
      if (!fnEmit(fnConvert, "argument", iTmp + 1)) {
        break;
      }
    }
  } else {
    RecordSplitter tmpSplitter(cEnd, tmpConv.MaxPath(), kCrLfEndsLines<P> && !tmpOpts.bZero);
    RecordSplitter::Record tmpRecord;
    const char* pcWhere = tmpOpts.bZero ? "record" : "line";
    std::size_t iLine = 0;
    for (;;) {
      if (tmpSplitter.Next(tmpRecord)) {
        ++iLine;
        auto fnConvert = [&](char* pcOut) {
          return tmpRecord.bTooLong ? hopwise::kInputTooLong
                                    : tmpConv.Convert(tmpRecord.sText, pcOut);
        };
        if (!fnEmit(fnConvert, pcWhere, iLine)) {
          break;
        }
        continue;
      }
      if (tmpSplitter.Ended()) {
        break;
      }
      // Nothing is held back while waiting for input: at a terminal or in a
      // pipe, each answer comes as soon as its line is complete.
      if (!tmpOut.Flush()) {
        break;
      }
      const RecordSplitter::Span tmpSpace = tmpSplitter.Space();
      const std::ptrdiff_t iRead = tmpIn.Read(tmpSpace.pcData, tmpSpace.iSize);
      if (iRead > 0) {
        tmpSplitter.Commit(static_cast<std::size_t>(iRead));
      } else {
        if (iRead < 0) {
          // What was read of an unfinished line is not a path: it is dropped.
          bAllConverted = false;
          if (tmpOut.Flush()) {
            PrintError(std::string(kProg) + ": read error: " + std::strerror(tmpIn.Error()));
          }
          break;
        }
        tmpSplitter.Finish();
      }
    }
  }
  if (!tmpOut.Flush()) {
    return WriteFailed(tmpOut);
  }
  return bAllConverted ? 0 : kStatusError;
}

}  // namespace

int Run(const Options& tmpOpts, Writer& tmpOut, BlockReader& tmpIn) {
  return tmpOpts.eStyle == Style::kWin32 ? RunStyle<hopwise::Win32>(tmpOpts, tmpOut, tmpIn)
                                         : RunStyle<hopwise::Posix>(tmpOpts, tmpOut, tmpIn);
}

int PrintAndExit(std::string_view sText, Writer& tmpOut) {
  tmpOut.Put(sText);
  if (!tmpOut.Flush()) {
    return WriteFailed(tmpOut);
  }
  return 0;
}

}  // namespace hopwise::cli
