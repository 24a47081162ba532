// hopwise: converts paths given as arguments or read from standard input,
// relative to a base directory (rel) or resolved against it (abs).
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "hopwise/hopwise.h"
#include "options.h"
#include "run.h"
#include "streams.h"
#include "text.h"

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

namespace {

int Main(int argc, char** argv) {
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
  hopwise::cli::BlockReader tmpIn(0);
#ifdef _WIN32
  // A console speaks UTF-16; a file or a pipe takes the UTF-8 bytes.
  hopwise::cli::UseConsoleIfAny(tmpOut, tmpIn);
#endif
  switch (tmpOutcome.eAction) {
    case ParseOutcome::Action::kHelp:
      return hopwise::cli::PrintAndExit(hopwise::cli::HelpText(kBuildStyle), tmpOut);
    case ParseOutcome::Action::kVersion:
      return hopwise::cli::PrintAndExit(kVersionText, tmpOut);
    case ParseOutcome::Action::kUsageError: {
      std::string sUsage = hopwise::cli::kUsage;
      sUsage.pop_back();  // PrintError ends the line
      hopwise::cli::PrintError("hopwise: " + tmpOutcome.sError + "\n" + sUsage);
      return hopwise::cli::kStatusUsage;
    }
    case ParseOutcome::Action::kRun:
      break;
  }
  return hopwise::cli::Run(tmpOutcome.tmpOptions, tmpOut, tmpIn);
}

}  // namespace

#ifdef _WIN32
// Windows gives the arguments in UTF-16; the library's narrow functions
// read UTF-8. An argument that no UTF-8 spells (an unpaired surrogate) is
// refused: read through a code page it would become another name.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> sArgs;
  for (int iTmp = 0; iTmp < argc; ++iTmp) {
    std::u16string sUnits;
    for (const wchar_t* pw = argv[iTmp]; *pw != L'\0'; ++pw) {
      sUnits += static_cast<char16_t>(*pw);
    }
    std::string sArg;
    std::size_t iBad = 0;
    if (!hopwise::cli::AppendUtf8(sUnits, sArg, iBad)) {
      char acUnit[8];
      std::snprintf(acUnit, sizeof acUnit, "%04X", static_cast<unsigned>(sUnits[iBad]));
      hopwise::cli::PrintError("hopwise: argument '" + hopwise::cli::ShowUtf16(sUnits) +
                               "' holds an unpaired surrogate (U+" + acUnit +
                               "), which names no file in UTF-8; nothing was converted");
      return hopwise::cli::kStatusError;
    }
    sArgs.push_back(std::move(sArg));
  }
  std::vector<char*> pcArgs;
  for (std::string& sArg : sArgs) {
    pcArgs.push_back(sArg.data());
  }
  pcArgs.push_back(nullptr);
  return Main(argc, pcArgs.data());
}
#else
int main(int argc, char** argv) { return Main(argc, argv); }
#endif
