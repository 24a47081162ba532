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
  std::fprintf(stderr, "%s: write error: %s\n", kProg, std::strerror(tmpOut.Error()));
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

// Why the base directories cannot be used.
template <class P>
std::string BaseWhy(const Converter<P>& tmpConv) {
  if (tmpConv.Status() == hopwise::kNoCurrentDir) {
    return "cannot determine the current directory (removed, or longer than " +
           std::to_string(tmpConv.MaxPath()) + " bytes); give the base as an absolute path";
  }
  return "base directory '" + tmpConv.BaseWhy() + "': " + Why<P>(tmpConv.Status(), tmpConv);
}

template <class P>
int RunStyle(const Options& tmpOpts, Writer& tmpOut, BlockReader& tmpIn) {
  // As long as the reading takes (a literal base is no longer than the
  // literal capacity); the sized contract leaves "" when it is unknown or
  // longer.
  std::vector<char> acCurrentDir(tmpOpts.bLiteral ? P::kCapacity : P::kNormalCapacity);
  HopwiseGetCurrentDir(std::is_same_v<P, hopwise::Posix> ? HOPWISE_POSIX : HOPWISE_WIN32,
                       acCurrentDir.data(), acCurrentDir.size());
  const auto pcConv = std::make_unique<Converter<P>>(tmpOpts, acCurrentDir.data());
  Converter<P>& tmpConv = *pcConv;
  if (tmpConv.Status() != 0) {
    std::fprintf(stderr, "%s: %s\n", kProg, BaseWhy<P>(tmpConv).c_str());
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
    if (iResult >= 0) {
      tmpOut.Commit(static_cast<std::size_t>(iResult), cEnd);
    } else {
      bAllConverted = false;
      if (tmpOut.Flush()) {
        std::fprintf(stderr, "%s: %s %zu: %s\n", kProg, pcWhere, iIndex,
                     Why<P>(iResult, tmpConv).c_str());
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
            std::fprintf(stderr, "%s: read error: %s\n", kProg, std::strerror(tmpIn.Error()));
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
