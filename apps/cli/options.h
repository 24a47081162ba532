// The command line of the hopwise command: what it asks for, read without
// side effects so that it can be tested in-process.
#ifndef HOPWISE_APPS_CLI_OPTIONS_H
#define HOPWISE_APPS_CLI_OPTIONS_H

#include <string>
#include <vector>

namespace hopwise::cli {

enum class Command { kRel, kAbs };
enum class Style { kPosix, kWin32 };

struct Options {
  Command eCommand = Command::kRel;
  Style eStyle = Style::kPosix;
  bool bZero = false;
  // The library's result on the bytes given, instead of the shell reading.
  bool bLiteral = false;
  const char* pcBase = nullptr;  // nullptr: the current directory
  bool bRelativeTo = false;      // the base was given as --relative-to
  // rel: paths under this directory are printed relative, the others
  // absolute (nullptr: all relative).
  const char* pcRelativeBase = nullptr;
  std::vector<const char*> pcPaths;
};

// What the command line asks for. main decides how to exit.
struct ParseOutcome {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action eAction = Action::kRun;
  Options tmpOptions;
  std::string sError;  // for kUsageError: what is wrong, without the usage
};

// One option as --help and getopt-style parsing see it.
struct OptionDef {
  char cShort;         // '\0': long form only
  const char* pcLong;  // without the leading "--"
  const char* pcArg;   // name of the argument, nullptr when it takes none
  const char* pcHelp;  // lines separated by '\n'
};

// Every option, in the order --help lists them.
const std::vector<OptionDef>& OptionTable();

// argv[1] is the command (rel or abs) or --help, -h or --version; options
// and operands follow in any order, "--" ends the options and "-" is an
// operand. eDefaultStyle is the build's profile.
ParseOutcome Parse(int argc, char** argv, Style eDefaultStyle);

// The short usage printed after a usage error.
extern const char kUsage[];
// The text of --help.
std::string HelpText(Style eDefaultStyle);

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_OPTIONS_H
