// Running the command: converting the operands or standard input and
// reporting every failure; and the exit of help and version.
#ifndef HOPWISE_APPS_CLI_RUN_H
#define HOPWISE_APPS_CLI_RUN_H

#include <string_view>

#include "options.h"
#include "streams.h"

namespace hopwise::cli {

constexpr int kStatusError = 1;
constexpr int kStatusUsage = 2;
// A closed pipe on Windows, where no SIGPIPE ends the command: the status a
// shell gives a process that SIGPIPE ends (128 + 13), as the POSIX build
// gets it, and as MSYS and Cygwin tools report it.
constexpr int kStatusClosedPipe = 141;

// Converts as tmpOpts asks, writing results to tmpOut and reading standard
// input from tmpIn when there are no operands. The exit status.
int Run(const Options& tmpOpts, Writer& tmpOut, BlockReader& tmpIn);

// Writes sText out (help, version); the exit status.
int PrintAndExit(std::string_view sText, Writer& tmpOut);

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_RUN_H
