// hopwise: converts paths given as arguments or read from standard input,
// relative to a base directory (rel) or resolved against it (abs).
#include <cstdio>
#include <string>
#include <type_traits>

#include "hopwise/hopwise.h"
#include "options.h"
#include "run.h"
#include "streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// In the form of the GNU tools: name and version, copyright, licence.
constexpr char kVersionText[] =
    "hopwise " HOPWISE_VERSION
    "\n"
    "Copyright (C) 2026 the hopwise authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

int main(int argc, char** argv) {
  using hopwise::cli::ParseOutcome;
  using hopwise::cli::Style;
#ifdef _WIN32
  // Paths are bytes: no CR LF translation in either direction.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  constexpr Style kBuildStyle =
      std::is_same_v<hopwise::BuildProfile, hopwise::Win32> ? Style::kWin32 : Style::kPosix;
  const ParseOutcome tmpOutcome = hopwise::cli::Parse(argc, argv, kBuildStyle);
  hopwise::cli::Writer tmpOut(1);
  switch (tmpOutcome.eAction) {
    case ParseOutcome::Action::kHelp:
      return hopwise::cli::PrintAndExit(hopwise::cli::HelpText(kBuildStyle), tmpOut);
    case ParseOutcome::Action::kVersion:
      return hopwise::cli::PrintAndExit(kVersionText, tmpOut);
    case ParseOutcome::Action::kUsageError:
      std::fprintf(stderr, "hopwise: %s\n%s", tmpOutcome.sError.c_str(), hopwise::cli::kUsage);
      return hopwise::cli::kStatusUsage;
    case ParseOutcome::Action::kRun:
      break;
  }
  hopwise::cli::BlockReader tmpIn(0);
  return hopwise::cli::Run(tmpOutcome.tmpOptions, tmpOut, tmpIn);
}
