/*
 * Turns argv into a ParseOutcome and builds the help text, with one table of options behind both.
 * Parse takes the command from argv[1], then walks the remaining words: operands are collected,
 * and option words go to ParseOptionWord, which looks each name up in the table, finds its
 * argument and hands both to Apply. A false return from either means the outcome already holds the
 * final answer, so Parse returns it at once. Checks that combine options wait until the whole line
 * is read. Paths and directories are kept as pointers into argv, which must therefore outlive the
 * outcome.
 */
#include "options.h"

#include <cstring>
#include <string_view>

namespace hopwise::cli {
namespace {

using Action = ParseOutcome::Action;

const char* StyleName(Style eStyle) { return eStyle == Style::kWin32 ? "win32" : "posix"; }

// Builds a fresh outcome, so a caller that assigns it over its own also discards the options
// parsed so far.
ParseOutcome UsageError(std::string sWhat) {
  ParseOutcome tmpOutcome;
  tmpOutcome.eAction = Action::kUsageError;
  tmpOutcome.sError = std::move(sWhat);
  return tmpOutcome;
}

// The option a long word names: an exact match, or else the only option
// the word begins. Sets bAmbiguous when it begins several.
const OptionDef* FindLong(std::string_view sName, bool& bAmbiguous) {
  // Matching runs over the whole table, since a later exact match overrides earlier prefix
  // matches. With "rel", relative-to is found first and relative-base then makes it ambiguous,
  // while "relative-t" fits relative-to alone.
  const OptionDef* pcFound = nullptr;
  bAmbiguous = false;
  for (const OptionDef& tmpDef : OptionTable()) {
    const std::string_view sLong = tmpDef.pcLong;
    if (sLong == sName) {
      bAmbiguous = false;
      return &tmpDef;
    }
    // An empty name, as in "--=x", would begin every option; it is kept out here and ends up as
    // not recognised.
    if (!sName.empty() && sLong.substr(0, sName.size()) == sName) {
      bAmbiguous = pcFound != nullptr;
      pcFound = &tmpDef;
    }
  }
  return bAmbiguous ? nullptr : pcFound;
}

const OptionDef* FindShort(char cShort) {
  for (const OptionDef& tmpDef : OptionTable()) {
    // Long-only entries hold '\0' and must not match as a letter.
    if (tmpDef.cShort != '\0' && tmpDef.cShort == cShort) {
      return &tmpDef;
    }
  }
  return nullptr;
}

// Applies one recognised option; an action other than kRun ends the parse.
bool Apply(const OptionDef& tmpDef, const char* pcArg, ParseOutcome& tmpOutcome) {
  // Options are told apart by their full long name, so short forms and abbreviations arrive here
  // already resolved. An option added to the table needs a branch here too, or it is accepted
  // without effect. When an option is repeated, the last value stands.
  Options& tmpOpts = tmpOutcome.tmpOptions;
  const std::string_view sLong = tmpDef.pcLong;
  if (sLong == "base") {
    tmpOpts.pcBase = pcArg;
  } else if (sLong == "relative-to") {
    tmpOpts.pcBase = pcArg;
    // The flag stays set even if a later --base replaces the directory, so Parse still rejects
    // such a line for abs.
    tmpOpts.bRelativeTo = true;
  } else if (sLong == "relative-base") {
    tmpOpts.pcRelativeBase = pcArg;
  } else if (sLong == "style") {
    // Unlike option names, style names must be given in full.
    if (std::strcmp(pcArg, "posix") == 0) {
      tmpOpts.eStyle = Style::kPosix;
    } else if (std::strcmp(pcArg, "win32") == 0) {
      tmpOpts.eStyle = Style::kWin32;
    } else {
      tmpOutcome = UsageError(std::string("unknown style '") + pcArg + "': posix or win32");
      return false;
    }
  } else if (sLong == "zero") {
    tmpOpts.bZero = true;
  } else if (sLong == "literal") {
    tmpOpts.bLiteral = true;
  } else if (sLong == "canonicalize-missing" || sLong == "strip" || sLong == "no-symlinks") {
    // realpath's: no path is looked up here, nor any link followed.
  } else if (sLong == "help") {
    // Returning false stops the parse at once: in "rel -h --bogus" the unknown word is never
    // reached, whereas "rel --bogus -h" is a usage error.
    tmpOutcome.eAction = Action::kHelp;
    return false;
  } else if (sLong == "version") {
    tmpOutcome.eAction = Action::kVersion;
    return false;
  }
  return true;
}

// Reads the option word argv[iIndex] (and its argument word, advancing
// iIndex). False when the parse ends here: an error, help or version.
bool ParseOptionWord(int argc, char** argv, int& iIndex, ParseOutcome& tmpOutcome) {
  // The caller passes only words that start with '-' and have something after it, and never a bare
  // "--". On return iIndex is at the last word used, so the caller's own increment moves to the
  // next unread one.
  const char* pcWord = argv[iIndex];
  if (pcWord[1] == '-') {
    const char* pcName = pcWord + 2;
    // The first '=' ends the name, so "--base=a=b" gives the argument "a=b", and "--base=" gives
    // an empty string rather than nullptr.
    const char* pcEquals = std::strchr(pcName, '=');
    const std::string_view sName(pcName, pcEquals != nullptr
                                             ? static_cast<std::size_t>(pcEquals - pcName)
                                             : std::strlen(pcName));
    bool bAmbiguous = false;
    const OptionDef* pcDef = FindLong(sName, bAmbiguous);
    if (pcDef == nullptr) {
      tmpOutcome = UsageError(std::string("option '--") + std::string(sName) + "' is " +
                              (bAmbiguous ? "ambiguous" : "not recognised"));
      return false;
    }
    // Errors from here on show the full name, even if the user typed an abbreviation such as
    // "--bas".
    const std::string sShown = std::string("--") + pcDef->pcLong;
    const char* pcArg = nullptr;
    if (pcDef->pcArg == nullptr) {
      if (pcEquals != nullptr) {
        tmpOutcome = UsageError("option '" + sShown + "' takes no argument");
        return false;
      }
    } else if (pcEquals != nullptr) {
      pcArg = pcEquals + 1;
    } else if (iIndex + 1 < argc) {
      // The next word is taken whatever it looks like: in "--base -z" the directory is "-z", and
      // in "--base --" the "--" does not end the options.
      pcArg = argv[++iIndex];
    } else {
      tmpOutcome = UsageError("option '" + sShown + "' needs an argument");
      return false;
    }
    return Apply(*pcDef, pcArg, tmpOutcome);
  }
  // A cluster of short options; one that takes an argument takes the rest
  // of the word, or else the next word.
  for (const char* pc = pcWord + 1; *pc != '\0'; ++pc) {
    const OptionDef* pcDef = FindShort(*pc);
    if (pcDef == nullptr) {
      tmpOutcome = UsageError(std::string("option '-") + *pc + "' is not recognised");
      return false;
    }
    if (pcDef->pcArg == nullptr) {
      if (!Apply(*pcDef, nullptr, tmpOutcome)) {
        return false;
      }
      continue;
    }
    const char* pcArg = nullptr;
    if (pc[1] != '\0') {
      pcArg = pc + 1;
    } else if (iIndex + 1 < argc) {
      pcArg = argv[++iIndex];
    } else {
      tmpOutcome = UsageError(std::string("option '-") + *pc + "' needs an argument");
      return false;
    }
    return Apply(*pcDef, pcArg, tmpOutcome);
  }
  return true;
}

}  // namespace

const char kUsage[] =
    "Usage: hopwise rel|abs [-b DIR] [-S posix|win32] [-l] [-z] [--] [PATH...]\n"
    "Try 'hopwise --help' for more information.\n";

const std::vector<OptionDef>& OptionTable() {
  // Built on the first call and kept until the program ends, so the references and entry pointers
  // handed out by the lookups stay valid.
  static const std::vector<OptionDef> kDefs = {
      {'b', "base", "DIR", "base directory (default: the current directory)"},
      {'\0', "relative-to", "DIR", "rel: the same as --base, as realpath spells it"},
      {'\0', "relative-base", "DIR",
       "rel: print paths under DIR relative to the base\n(default: DIR), and the others "
       "absolute"},
      {'S', "style", "STYLE",
       "posix ('/', paths of at most 4095 bytes) or win32\n('\\' and '/', at most 32767 "
       "bytes, drives and\nshares); default: %s"},
      {'l', "literal", nullptr,
       "the library's textual result on the bytes given: the\nbase as written (the current "
       "directory without -b),\nno normalisation, \"\" for the same place"},
      {'z', "zero", nullptr, "read and write NUL-terminated paths instead of lines"},
      {'m', "canonicalize-missing", nullptr,
       "accepted for realpath's sake: no path needs to exist"},
      {'s', "strip", nullptr, "accepted for realpath's sake: no link is followed"},
      {'\0', "no-symlinks", nullptr, "the same as --strip"},
      {'h', "help", nullptr, "display this help and exit"},
      {'\0', "version", nullptr, "output version information and exit"},
  };
  return kDefs;
}

std::string HelpText(Style eDefaultStyle) {
  std::string sText =
      "Usage: hopwise rel [OPTION]... [PATH]...\n"
      "  or:  hopwise abs [OPTION]... [PATH]...\n"
      "Convert each PATH relative to a base directory (rel) or resolve it\n"
      "against the base directory (abs), one result per line, as\n"
      "'realpath -m -s' does but without consulting the file system: a\n"
      "relative base or rel PATH is taken from the current directory, '.',\n"
      "'..' and repeated separators are resolved, and the same place is '.'.\n"
      "With no PATH, read paths from standard input, one per line.\n"
      "\n";
  // Help text starts after 23 characters. "  -b, --base=DIR" has 16, so it is padded to 22 and one
  // space follows; "      --relative-to=DIR" has 23, so its help moves to a new line. A heading of
  // at most 21 characters leaves at least two spaces before the help.
  constexpr std::size_t kColumn = 23;
  for (const OptionDef& tmpDef : OptionTable()) {
    std::string sLine =
        tmpDef.cShort != '\0' ? std::string("  -") + tmpDef.cShort + ", " : std::string("      ");
    sLine += std::string("--") + tmpDef.pcLong;
    if (tmpDef.pcArg != nullptr) {
      sLine += std::string("=") + tmpDef.pcArg;
    }
    // A long option name puts its help on the next line.
    if (sLine.size() >= kColumn - 1) {
      sLine += '\n';
      sLine += std::string(kColumn - 1, ' ');
    } else {
      sLine.resize(kColumn - 1, ' ');
    }
    sLine += ' ';
    for (const char* pc = tmpDef.pcHelp; *pc != '\0'; ++pc) {
      if (*pc == '\n') {
        sLine += '\n' + std::string(kColumn, ' ');
      } else if (pc[0] == '%' && pc[1] == 's') {
        sLine += StyleName(eDefaultStyle);
        ++pc;
      } else {
        sLine += *pc;
      }
    }
    sText += sLine + '\n';
  }
  sText +=
      "\n"
      "A path that cannot be converted is reported on standard error with its\n"
      "position, and the others are still converted.\n"
      "Exit status: 0 if every path converted, 1 if one did not or on an error,\n"
      "2 on a usage error.\n"
      "\n"
      "Example: find . | hopwise rel -b /somewhere\n"
      "Full documentation: man hopwise\n";
  return sText;
}

ParseOutcome Parse(int argc, char** argv, Style eDefaultStyle) {
  ParseOutcome tmpOutcome;
  // The default goes in before any option is read, so that --style can override it.
  tmpOutcome.tmpOptions.eStyle = eDefaultStyle;
  if (argc < 2) {
    return UsageError("missing command: rel or abs");
  }
  const std::string_view sFirst = argv[1];
  if (sFirst == "rel") {
    tmpOutcome.tmpOptions.eCommand = Command::kRel;
  } else if (sFirst == "abs") {
    tmpOutcome.tmpOptions.eCommand = Command::kAbs;
  } else if (sFirst.size() > 1 && sFirst[0] == '-' && sFirst != "--") {
    // Help and version need no command; any other option does.
    int iIndex = 1;
    // Errors in the option itself come first: "--base" alone reports the missing argument, while
    // "-z" parses well and then reports the missing command.
    if (!ParseOptionWord(argc, argv, iIndex, tmpOutcome)) {
      return tmpOutcome;
    }
    return UsageError("missing command before '" + std::string(sFirst) + "': rel or abs");
  } else {
    return UsageError("unknown command '" + std::string(sFirst) + "': rel or abs");
  }

  bool bOptionsEnded = false;
  for (int iIndex = 2; iIndex < argc; ++iIndex) {
    const char* pcWord = argv[iIndex];
    // An empty word also counts as an operand, and so does a second "--" once the first has ended
    // the options.
    if (bOptionsEnded || pcWord[0] != '-' || pcWord[1] == '\0') {
      tmpOutcome.tmpOptions.pcPaths.push_back(pcWord);
    } else if (std::strcmp(pcWord, "--") == 0) {
      bOptionsEnded = true;
    } else if (!ParseOptionWord(argc, argv, iIndex, tmpOutcome)) {
      return tmpOutcome;
    }
  }
  const Options& tmpOpts = tmpOutcome.tmpOptions;
  if (tmpOpts.bRelativeTo && tmpOpts.eCommand != Command::kRel) {
    return UsageError("option '--relative-to' is for rel; abs takes --base");
  }
  // This has to wait for the end of the line, because --literal may come after --relative-base.
  if (tmpOpts.pcRelativeBase != nullptr &&
      (tmpOpts.eCommand != Command::kRel || tmpOpts.bLiteral)) {
    return UsageError("option '--relative-base' is for rel without --literal");
  }
  return tmpOutcome;
}

}  // namespace hopwise::cli
