// What each unit of the two-profile program reports about its own profile.
#ifndef HOPWISE_TESTS_PROFILES_UNIT_H
#define HOPWISE_TESTS_PROFILES_UNIT_H

#include <cstddef>
#include <string>

struct UnitResult {
  std::size_t iCapacity;     // hopwise::kCapacity as the unit sees it
  std::string sRel;          // Abs2Rel of the unit's pair, three-pointer form
  std::string sBack;         // Rel2Abs of that result
  std::string sLongRel;      // three-pointer Abs2Rel of a path that overflows Win32's capacity
  std::ptrdiff_t iSizedLen;  // sized form of the unit's pair
};

UnitResult PosixUnit();
UnitResult Win32Unit();

#endif  // HOPWISE_TESTS_PROFILES_UNIT_H
