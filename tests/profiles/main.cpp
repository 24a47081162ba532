// Two units of one program, one per profile: each must get its own
// profile's results and buffer size, whichever unit the linker sees first.
#include <cstdio>
#include <string>

#include "unit.h"

namespace {

int iFailures = 0;

void Expect(bool bOk, const char* pcWhat, const std::string& sGot) {
  if (!bOk) {
    std::fprintf(stderr, "FAIL: %s (got '%s')\n", pcWhat, sGot.c_str());
    ++iFailures;
  }
}

}  // namespace

int main() {
  const UnitResult tmpPosix = PosixUnit();
  const UnitResult tmpWin32 = Win32Unit();

  Expect(tmpPosix.iCapacity == 500, "posix unit's capacity is 500",
         std::to_string(tmpPosix.iCapacity));
  Expect(tmpPosix.sRel == "../../../c/temp", "posix unit's Abs2Rel", tmpPosix.sRel);
  Expect(tmpPosix.sBack == "/cygdrive/c/temp", "posix unit's Rel2Abs", tmpPosix.sBack);
  Expect(tmpPosix.iSizedLen == 15, "posix unit's sized Abs2Rel",
         std::to_string(tmpPosix.iSizedLen));
  Expect(tmpPosix.sLongRel == std::string(398, 'x'), "posix unit converts 399 bytes",
         tmpPosix.sLongRel);

  Expect(tmpWin32.iCapacity == 260, "win32 unit's capacity is 260",
         std::to_string(tmpWin32.iCapacity));
  Expect(tmpWin32.sRel == "..\\..\\..\\C:\\temp", "win32 unit's Abs2Rel", tmpWin32.sRel);
  Expect(tmpWin32.sBack == "C:\\temp", "win32 unit's Rel2Abs", tmpWin32.sBack);
  Expect(tmpWin32.iSizedLen == 16, "win32 unit's sized Abs2Rel",
         std::to_string(tmpWin32.iSizedLen));
  Expect(tmpWin32.sLongRel.empty(), "win32 unit leaves 399 bytes unconverted", tmpWin32.sLongRel);

  if (iFailures == 0) {
    std::puts("ok: each unit kept its own profile");
  }
  return iFailures == 0 ? 0 : 1;
}
