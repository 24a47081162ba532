// Uses the installed headers and library: each API form once.
#include <hopwise/hopwise.h>
#include <hopwise/strings.h>

#include <cstdio>

int main() {
  char acAbs[] = "/cygdrive/d/vesk/dravo/vesk.txt";
  char acBase[] = "/cygdrive/d/src/work";
  char acRel[hopwise::kCapacity];
  std::printf("%s\n", hopwise::Abs2Rel(acAbs, acRel, acBase));

  char acOut[64];
  const std::ptrdiff_t iLen = hopwise::Rel2Abs<hopwise::Win32>("..\\..\\..\\C:\\temp", acOut,
                                                               sizeof acOut, "D:\\src\\work");
  std::printf("%s %td\n", acOut, iLen);

  // This form takes no buffer, and its result must be tested before it is dereferenced. With the
  // POSIX profile acRel holds ../../vesk/dravo/vesk.txt, which leads from acBase back to the path
  // in acAbs.
  const auto sBack = hopwise::Rel2Abs(acRel, acBase);
  std::printf("%s\n", sBack ? sBack->c_str() : "(failed)");
  return sBack ? 0 : 1;
}
