/*
 * Exits with 0 only if the sized Abs2Rel gives "../c".
 */
#include <hopwise/hopwise.h>

#include <cstdio>
#include <cstring>

int main() {
  char acOut[64];
  hopwise::Abs2Rel<hopwise::Posix>("/a/c", acOut, sizeof acOut, "/a/b");
  std::puts(acOut);
  return std::strcmp(acOut, "../c") == 0 ? 0 : 1;
}
