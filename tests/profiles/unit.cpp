// Built twice, once with HOPWISE_PROFILE_POSIX and once with
// HOPWISE_PROFILE_WIN32: the same source through the plain functions, so
// each object holds inline functions of the same spelling.
#include <string>

#include "hopwise/hopwise.h"
#include "unit.h"

#if defined(HOPWISE_PROFILE_WIN32)
#define HOPWISE_UNIT_NAME Win32Unit
#define HOPWISE_UNIT_ABS "C:\\temp"
#define HOPWISE_UNIT_BASE "D:\\src\\work"
#else
#define HOPWISE_UNIT_NAME PosixUnit
#define HOPWISE_UNIT_ABS "/cygdrive/c/temp"
#define HOPWISE_UNIT_BASE "/cygdrive/d/src/work"
#endif

UnitResult HOPWISE_UNIT_NAME() {
  char acAbs[hopwise::kCapacity] = HOPWISE_UNIT_ABS;
  char acBase[hopwise::kCapacity] = HOPWISE_UNIT_BASE;
  char acRel[hopwise::kCapacity];
  char acBack[hopwise::kCapacity];
  UnitResult tmpResult{};
  tmpResult.iCapacity = hopwise::kCapacity;
  tmpResult.sRel = hopwise::Abs2Rel(acAbs, acRel, acBase);
  tmpResult.sBack = hopwise::Rel2Abs(acRel, acBack, acBase);
  tmpResult.iSizedLen = hopwise::Abs2Rel(HOPWISE_UNIT_ABS, acRel, sizeof acRel, HOPWISE_UNIT_BASE);

  // 399 bytes: within the Posix capacity, beyond the Win32 one. A Win32
  // unit must reject it; a Posix body in its place would write 398 bytes
  // into the unit's 260-byte output.
  std::string sLong = std::string(1, hopwise::kSeparator) + std::string(398, 'x');
  char acEmptyBase[hopwise::kCapacity] = "";
  char acLongRel[hopwise::kCapacity];
  tmpResult.sLongRel = hopwise::Abs2Rel(sLong.data(), acLongRel, acEmptyBase);
  return tmpResult;
}
