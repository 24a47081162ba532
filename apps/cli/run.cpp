#include "run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "converter.h"
#include "hopwise/hopwise.h"
#include "splitter.h"

namespace hopwise::cli {
namespace {

constexpr const char* kProg = "hopwise";

#ifdef _WIN32
// Windows text ends its lines with CR LF.
constexpr bool kStripCr = true;
#else
constexpr bool kStripCr = false;
#endif

void ReportWriteError(const Writer& tmpOut) {
  std::fprintf(stderr, "%s: write error: %s\n", kProg, std::strerror(tmpOut.Error()));
}

template <class P>
std::string Why(const Conversion& tmpConv) {
  const std::string sMax = std::to_string(P::kCapacity - 1);
  const std::string sStyle = P::kName;
  switch (tmpConv.eFailure) {
    case Failure::kNone:
      break;
    case Failure::kTooLong:
      return "the path is longer than " + sMax + " bytes, the most the " + sStyle + " style takes";
    case Failure::kHasNul:
      return "contains a NUL byte";
    case Failure::kEmpty:
      return "the path is empty";
    case Failure::kAbsoluteTooLong:
      return "the path made absolute is longer than " + sMax + " bytes, the most the " + sStyle +
             " style takes";
    case Failure::kResultTooLong:
      return "the result needs " + std::to_string(tmpConv.iNeeded) + " bytes, more than the " +
             std::to_string(P::kCapacity) + " of the " + sStyle + " style";
    case Failure::kNoDrive:
      return "the path climbs above its drive and names no other";
    case Failure::kDriveRelative:
      return "a drive and a name (D:name) is relative to that drive's own current directory, "
             "which is not known";
    case Failure::kUnc:
      return "a network path (\\\\server\\share) has no drive";
    case Failure::kNoCurrentDir:
      return "a relative path needs the current directory, which cannot be determined";
  }
  return {};
}

template <class P>
std::string BaseWhy(BaseFailure eFailure) {
  const std::string sMax = std::to_string(P::kCapacity - 1);
  switch (eFailure) {
    case BaseFailure::kNone:
      break;
    case BaseFailure::kTooLong:
      return "the base directory is longer than " + sMax + " bytes, the most the " +
             std::string(P::kName) + " style takes";
    case BaseFailure::kNoCurrentDir:
      return "cannot determine the current directory (removed, or longer than " + sMax +
             " bytes); give the base as an absolute path with --base";
    case BaseFailure::kNoDrive:
      return "the base directory climbs above its drive";
    case BaseFailure::kDriveRelative:
      return "the base directory is relative to a drive's own current directory (D:name)";
    case BaseFailure::kUnc:
      return "the base directory is a network path (\\\\server\\share), which has no drive";
  }
  return {};
}

template <class P>
int RunStyle(const Options& tmpOpts, Writer& tmpOut, BlockReader& tmpIn) {
  char acCurrentDir[P::kCapacity];
  hopwise::GetCurrentDir<P>(acCurrentDir);
  Converter<P> tmpConv(tmpOpts.eCommand, tmpOpts.bLiteral, tmpOpts.pcBase, acCurrentDir);
  if (tmpConv.Status() != BaseFailure::kNone) {
    std::fprintf(stderr, "%s: %s\n", kProg, BaseWhy<P>(tmpConv.Status()).c_str());
    return kStatusError;
  }

  const char cEnd = tmpOpts.bZero ? '\0' : '\n';
  bool bAllConverted = true;
  // Converts into the output buffer and keeps the result there, or reports
  // why there is none after the results before it, so that both streams
  // joined keep the order. False to stop: the output cannot be written.
  static_assert(Converter<P>::kResultSize < Writer::kSize, "a result fits the output buffer");
  auto fnEmit = [&](auto fnConvert, const char* pcWhere, std::size_t iIndex) {
    char* pcOut = tmpOut.Reserve(Converter<P>::kResultSize);
    const Conversion tmpResult = fnConvert(pcOut);
    if (tmpResult.eFailure == Failure::kNone) {
      tmpOut.Commit(tmpResult.sText.size(), cEnd);
    } else {
      bAllConverted = false;
      if (tmpOut.Flush()) {
        std::fprintf(stderr, "%s: %s %zu: %s\n", kProg, pcWhere, iIndex, Why<P>(tmpResult).c_str());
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
    RecordSplitter tmpSplitter(cEnd, P::kCapacity - 1, kStripCr && !tmpOpts.bZero);
    RecordSplitter::Record tmpRecord;
    const char* pcWhere = tmpOpts.bZero ? "record" : "line";
    std::size_t iLine = 0;
    for (;;) {
      if (tmpSplitter.Next(tmpRecord)) {
        ++iLine;
        auto fnConvert = [&](char* pcOut) {
          return tmpRecord.bTooLong ? Fail(Failure::kTooLong)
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
    ReportWriteError(tmpOut);
    return kStatusError;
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
    ReportWriteError(tmpOut);
    return kStatusError;
  }
  return 0;
}

}  // namespace hopwise::cli
