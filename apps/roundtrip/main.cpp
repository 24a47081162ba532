// hopwise-posix / hopwise-win32: the program is built once per profile, with
// HOPWISE_PROFILE_POSIX or HOPWISE_PROFILE_WIN32 defined.
#include <cstdio>
#include <iostream>

#include "hopwise/hopwise.h"
#include "roundtrip.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef HOPWISE_PROGRAM_NAME
#error "HOPWISE_PROGRAM_NAME names the program in its messages"
#endif

int main(int argc, char** argv) {
  static_cast<void>(argc);
  static_cast<void>(argv);
#ifdef _WIN32
  // One byte per line break, as on POSIX: text mode would write CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const int iStatus =
      hopwise::roundtrip::Run<hopwise::BuildProfile>(std::cout, std::cerr, HOPWISE_PROGRAM_NAME);
  // cout may write through stdio's buffer; a failure there shows only at this
  // flush. A bad cout was reported already.
  if (std::fflush(stdout) != 0 && std::cout) {
    std::cerr << HOPWISE_PROGRAM_NAME << ": cannot write the report to standard output\n";
    return 1;
  }
  return iStatus;
}
