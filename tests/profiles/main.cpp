// Two units of one program, one per profile: each must get its own
// profile's results and buffer size, whichever unit the linker sees first.
#include <cstdio>
#include <string>

#include "unit.h"

namespace {

int iFailures = 0;

void Expect(bool bOk, const std::string& sWhat, const std::string& sGot) {
  if (!bOk) {
    std::fprintf(stderr, "FAIL: %s (got '%s')\n", sWhat.c_str(), sGot.c_str());
    ++iFailures;
  }
}

// Every result of a unit against what its profile gives.
void ExpectUnit(const char* pcUnit, const UnitResult& tmpGot, const UnitResult& tmpWant) {
  const std::string sUnit = pcUnit;
  Expect(tmpGot.iCapacity == tmpWant.iCapacity, sUnit + " unit's capacity",
         std::to_string(tmpGot.iCapacity));
  Expect(tmpGot.sRel == tmpWant.sRel, sUnit + " unit's Abs2Rel", tmpGot.sRel);
  Expect(tmpGot.sBack == tmpWant.sBack, sUnit + " unit's Rel2Abs", tmpGot.sBack);
  Expect(tmpGot.sLongRel == tmpWant.sLongRel, sUnit + " unit's Abs2Rel of 399 bytes",
         tmpGot.sLongRel);
  Expect(tmpGot.iSizedLen == tmpWant.iSizedLen, sUnit + " unit's sized Abs2Rel",
         std::to_string(tmpGot.iSizedLen));
}

}  // namespace

int main() {
  // 399 bytes are within the Posix capacity and beyond the Win32 one.
  ExpectUnit("posix", PosixUnit(),
             {500, "../../../c/temp", "/cygdrive/c/temp", std::string(398, 'x'), 15});
  ExpectUnit("win32", Win32Unit(), {260, "..\\..\\..\\C:\\temp", "C:\\temp", "", 16});

  if (iFailures == 0) {
    std::puts("ok: each unit kept its own profile");
  }
  return iFailures == 0 ? 0 : 1;
}
