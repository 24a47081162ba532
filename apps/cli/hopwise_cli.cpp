// hopwise: converts paths given as arguments or read from standard input,
// relative to a base directory (rel) or resolved against it (abs).
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "hopwise/hopwise.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define HOPWISE_ISATTY _isatty
#define HOPWISE_FILENO _fileno
#else
#include <unistd.h>
#define HOPWISE_ISATTY isatty
#define HOPWISE_FILENO fileno
#endif

namespace {

constexpr const char* kProg = "hopwise";
constexpr int kStatusError = 1;
constexpr int kStatusUsage = 2;
// Large enough for any result of either profile (parent steps for every
// base component and a whole path), so a long result is reported by length.
constexpr std::size_t kResultBuffer = 4 * hopwise::Posix::kCapacity;

const char kUsage[] =
    "Usage: hopwise rel|abs [-b DIR] [-s posix|win32] [-z] [--] [PATH...]\n"
    "Try 'hopwise --help' for more information.\n";

const char kHelp[] =
    "Usage: hopwise rel [OPTION]... [PATH]...\n"
    "  or:  hopwise abs [OPTION]... [PATH]...\n"
    "Convert each PATH relative to a base directory (rel) or resolve it\n"
    "against the base directory (abs), one result per line. The conversion is\n"
    "textual: the file system is never consulted. With no PATH, read paths\n"
    "from standard input, one per line.\n"
    "\n"
    "  -b, --base=DIR       base directory (default: the current directory)\n"
    "  -s, --style=STYLE    posix ('/', 500-byte paths) or win32 ('\\', 260-byte\n"
    "                       paths); default: %s\n"
    "  -z, --zero           read and write NUL-terminated paths instead of lines\n"
    "  -h, --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "A path that cannot be converted (too long for the style, or a result that\n"
    "does not fit) is reported on standard error with its position, and the\n"
    "others are still converted.\n"
    "Exit status: 0 if every path converted, 1 if one did not or on an error,\n"
    "2 on a usage error.\n"
    "\n"
    "Example: find . | hopwise rel -b /somewhere\n";

enum class Command { kRel, kAbs };

struct Options {
  Command eCommand = Command::kRel;
  bool bWin32 = std::is_same_v<hopwise::BuildProfile, hopwise::Win32>;
  bool bZero = false;
  const char* pcBase = nullptr;
  std::vector<const char*> pcPaths;
};

[[noreturn]] void UsageError(const std::string& sWhat) {
  std::fprintf(stderr, "%s: %s\n%s", kProg, sWhat.c_str(), kUsage);
  std::exit(kStatusUsage);
}

// Buffered standard output. Flushes per record only on a terminal; a write
// error is remembered and reported once.
class Output {
 public:
  Output() : bTerminal(HOPWISE_ISATTY(HOPWISE_FILENO(stdout)) != 0) {
    // Our own buffer is the only buffering.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  void Record(const char* pcBytes, std::size_t iLen, char cEnd) {
    if (iLen + 1 > sizeof acBuffer - iUsed) {
      Flush();
    }
    if (iLen + 1 > sizeof acBuffer) {
      Write(pcBytes, iLen);
      Write(&cEnd, 1);
    } else {
      std::memcpy(acBuffer + iUsed, pcBytes, iLen);
      acBuffer[iUsed + iLen] = cEnd;
      iUsed += iLen + 1;
    }
    if (bTerminal) {
      Flush();
    }
  }
  void Flush() {
    Write(acBuffer, iUsed);
    iUsed = 0;
  }
  // False, with the message printed, when anything failed to be written.
  bool Close() {
    Flush();
    if (!bFailed && std::fflush(stdout) != 0) {
      Fail();
    }
    return !bFailed;
  }

 private:
  void Write(const char* pcBytes, std::size_t iLen) {
    if (bFailed || iLen == 0) {
      return;
    }
    if (std::fwrite(pcBytes, 1, iLen, stdout) != iLen) {
      Fail();
    }
  }
  void Fail() {
    bFailed = true;
    std::fprintf(stderr, "%s: write error: %s\n", kProg, std::strerror(errno));
  }

  char acBuffer[1 << 16];
  std::size_t iUsed = 0;
  bool bTerminal;
  bool bFailed = false;
};

// Records of standard input, up to a delimiter byte, read in large blocks.
// A record longer than the limit is not kept: only the fact that it was too
// long, so memory stays constant whatever the input.
class Input {
 public:
  Input(char cDelim, std::size_t iLimit) : cDelimiter(cDelim), iMax(iLimit) {}

  struct Record {
    char* pcText;  // terminated; empty when too long
    std::size_t iLen;
    bool bTooLong;
    bool bHasNul;  // a NUL byte inside a line
  };

  // False at the end of the input; an error while reading ends it too.
  bool Next(Record& tmpRecord) {
    for (;;) {
      char* pcStart = acBuffer.data() + iBegin;
      const std::size_t iAvail = iEnd - iBegin;
      auto* pcDelim = static_cast<char*>(std::memchr(pcStart, cDelimiter, iAvail));
      if (pcDelim != nullptr || (bEof && iAvail > 0) || (bEof && bSkipping)) {
        std::size_t iLen =
            pcDelim != nullptr ? static_cast<std::size_t>(pcDelim - pcStart) : iAvail;
        iBegin += pcDelim != nullptr ? iLen + 1 : iLen;
#ifdef _WIN32
        // Windows text ends its lines with CR LF; the CR is no part of the path.
        if (cDelimiter == '\n' && iLen > 0 && pcStart[iLen - 1] == '\r') {
          --iLen;
        }
#endif
        pcStart[iLen] = '\0';  // the delimiter, the CR, or the spare byte at the end
        const bool bTooLong = bSkipping || iLen > iMax;
        bSkipping = false;
        tmpRecord = {bTooLong ? acEmpty : pcStart, bTooLong ? 0 : iLen, bTooLong,
                     !bTooLong && std::strlen(pcStart) != iLen};
        return true;
      }
      if (bEof) {
        return false;
      }
      // Keep the unfinished record, unless it is already too long.
      if (iAvail > iMax) {
        bSkipping = true;
        iBegin = iEnd = 0;
      } else {
        std::memmove(acBuffer.data(), pcStart, iAvail);
        iBegin = 0;
        iEnd = iAvail;
      }
      const std::size_t iRead =
          std::fread(acBuffer.data() + iEnd, 1, acBuffer.size() - 1 - iEnd, stdin);
      iEnd += iRead;
      if (iRead == 0) {
        bEof = true;
        if (std::ferror(stdin) != 0) {
          std::fprintf(stderr, "%s: read error: %s\n", kProg, std::strerror(errno));
          bReadError = true;
          iBegin = iEnd = 0;
          bSkipping = false;
        }
      }
    }
  }
  bool Failed() const { return bReadError; }

 private:
  char cDelimiter;
  std::size_t iMax;
  // A block to read into, room for one unfinished record, and a spare byte
  // to terminate a last record that has no delimiter.
  std::vector<char> acBuffer = std::vector<char>((1 << 16) + hopwise::Posix::kCapacity + 1);
  std::size_t iBegin = 0;
  std::size_t iEnd = 0;
  bool bEof = false;
  bool bSkipping = false;
  bool bReadError = false;
  char acEmpty[1] = {'\0'};
};

template <class P>
class Converter {
 public:
  Converter(Command eCmd, const char* pcBaseDir, char cEnd) : eCommand(eCmd), cEndByte(cEnd) {
    std::memcpy(acBase, pcBaseDir, std::strlen(pcBaseDir) + 1);
  }

  // Converts one path and writes it, or reports why it cannot. False when
  // it could not be converted.
  bool Convert(const char* pcPath, bool bHasNul, const char* pcWhere, std::size_t iIndex,
               Output& tmpOut) {
    if (bHasNul) {
      return Report(pcWhere, iIndex, "contains a NUL byte");
    }
    const std::ptrdiff_t iLen =
        eCommand == Command::kRel ? hopwise::Abs2Rel<P>(pcPath, acResult, sizeof acResult, acBase)
                                  : hopwise::Rel2Abs<P>(pcPath, acResult, sizeof acResult, acBase);
    if (iLen == hopwise::kInputTooLong) {
      return ReportTooLong(pcWhere, iIndex);
    }
    if (static_cast<std::size_t>(iLen) >= P::kCapacity) {
      const std::string sWhy = "the result needs " + std::to_string(iLen + 1) +
                               " bytes, more than the " + std::to_string(P::kCapacity) +
                               " of the " + P::kName + " style";
      return Report(pcWhere, iIndex, sWhy.c_str());
    }
    tmpOut.Record(acResult, static_cast<std::size_t>(iLen), cEndByte);
    return true;
  }

  bool ReportTooLong(const char* pcWhere, std::size_t iIndex) {
    const std::string sWhy = "the path is longer than " + std::to_string(P::kCapacity - 1) +
                             " bytes, the most the " + P::kName + " style takes";
    return Report(pcWhere, iIndex, sWhy.c_str());
  }

 private:
  static bool Report(const char* pcWhere, std::size_t iIndex, const char* pcWhy) {
    std::fprintf(stderr, "%s: %s %zu: %s\n", kProg, pcWhere, iIndex, pcWhy);
    return false;
  }

  Command eCommand;
  char cEndByte;
  char acBase[P::kCapacity];
  char acResult[kResultBuffer];
};

template <class P>
int Run(const Options& tmpOpts) {
  char acBase[P::kCapacity];
  if (tmpOpts.pcBase != nullptr) {
    if (std::strlen(tmpOpts.pcBase) >= P::kCapacity) {
      std::fprintf(stderr,
                   "%s: the base directory is longer than %zu bytes, the most the %s style takes\n",
                   kProg, P::kCapacity - 1, P::kName);
      return kStatusError;
    }
    std::memcpy(acBase, tmpOpts.pcBase, std::strlen(tmpOpts.pcBase) + 1);
  } else {
    hopwise::GetCurrentDir<P>(acBase);
    if (acBase[0] == '\0') {
      std::fprintf(stderr,
                   "%s: cannot determine the current directory (removed, or longer than %zu "
                   "bytes); give one with --base\n",
                   kProg, P::kCapacity - 1);
      return kStatusError;
    }
  }

  const char cEnd = tmpOpts.bZero ? '\0' : '\n';
  Output tmpOut;
  Converter<P> tmpConv(tmpOpts.eCommand, acBase, cEnd);
  bool bAllConverted = true;
  if (!tmpOpts.pcPaths.empty()) {
    for (std::size_t iTmp = 0; iTmp < tmpOpts.pcPaths.size(); ++iTmp) {
      bAllConverted &= tmpConv.Convert(tmpOpts.pcPaths[iTmp], false, "argument", iTmp + 1, tmpOut);
    }
  } else {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    Input tmpIn(cEnd, P::kCapacity - 1);
    Input::Record tmpRecord{};
    const char* pcWhere = tmpOpts.bZero ? "record" : "line";
    for (std::size_t iLine = 1; tmpIn.Next(tmpRecord); ++iLine) {
      bAllConverted &= tmpRecord.bTooLong ? tmpConv.ReportTooLong(pcWhere, iLine)
                                          : tmpConv.Convert(tmpRecord.pcText, tmpRecord.bHasNul,
                                                            pcWhere, iLine, tmpOut);
    }
    bAllConverted &= !tmpIn.Failed();
  }
  const bool bWritten = tmpOut.Close();
  return bAllConverted && bWritten ? 0 : kStatusError;
}

[[noreturn]] void Help() {
  std::printf(kHelp, hopwise::BuildProfile::kName);
  std::exit(std::fflush(stdout) == 0 ? 0 : kStatusError);
}

[[noreturn]] void Version() {
  std::printf("hopwise %s\n", HOPWISE_VERSION);
  std::exit(std::fflush(stdout) == 0 ? 0 : kStatusError);
}

Options Parse(int argc, char** argv) {
  Options tmpOpts;
  if (argc < 2) {
    UsageError("missing command: rel or abs");
  }
  const std::string sFirst = argv[1];
  if (sFirst == "-h" || sFirst == "--help") {
    Help();
  }
  if (sFirst == "--version") {
    Version();
  }
  if (sFirst == "rel") {
    tmpOpts.eCommand = Command::kRel;
  } else if (sFirst == "abs") {
    tmpOpts.eCommand = Command::kAbs;
  } else if (!sFirst.empty() && sFirst[0] == '-') {
    UsageError("missing command before '" + sFirst + "': rel or abs");
  } else {
    UsageError("unknown command '" + sFirst + "': rel or abs");
  }

  static const option kLong[] = {
      {"base", required_argument, nullptr, 'b'}, {"style", required_argument, nullptr, 's'},
      {"zero", no_argument, nullptr, 'z'},       {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},    {nullptr, 0, nullptr, 0}};
  // getopt works on the words after the command; its own messages would
  // name the command as the program, so they are ours instead.
  int iArgc = argc - 1;
  char** pcArgv = argv + 1;
  opterr = 0;
  optind = 1;
  for (;;) {
    const int iOpt = getopt_long(iArgc, pcArgv, ":b:s:zh", kLong, nullptr);
    if (iOpt == -1) {
      break;
    }
    switch (iOpt) {
      case 'b':
        tmpOpts.pcBase = optarg;
        break;
      case 's':
        if (std::strcmp(optarg, "posix") == 0) {
          tmpOpts.bWin32 = false;
        } else if (std::strcmp(optarg, "win32") == 0) {
          tmpOpts.bWin32 = true;
        } else {
          UsageError(std::string("unknown style '") + optarg + "': posix or win32");
        }
        break;
      case 'z':
        tmpOpts.bZero = true;
        break;
      case 'h':
        Help();
      case 'V':
        Version();
      case ':':
        UsageError(std::string("option '") + pcArgv[optind - 1] + "' requires an argument");
      default:
        if (optopt != 0) {
          UsageError(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        }
        UsageError(std::string("unrecognized option '") + pcArgv[optind - 1] + "'");
    }
  }
  for (int iTmp = optind; iTmp < iArgc; ++iTmp) {
    tmpOpts.pcPaths.push_back(pcArgv[iTmp]);
  }
  return tmpOpts;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const Options tmpOpts = Parse(argc, argv);
  return tmpOpts.bWin32 ? Run<hopwise::Win32>(tmpOpts) : Run<hopwise::Posix>(tmpOpts);
}
