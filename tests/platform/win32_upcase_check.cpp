// Windows' own case-ignoring comparison against the uppercase table: every
// UTF-16 code unit, under Wine. CompareStringOrdinal(..., TRUE) is the
// authority. The units sorted by the table's uppercase are compared with
// their neighbours, and each unit with its uppercase: where all of these
// answer as the table says, Windows orders and equates every pair of units
// as the table does. A unit agrees when its own comparisons do. For a
// unit that does not, RtlUpcaseUnicodeChar names Windows' uppercase.
// Status 0 when all 65,536 agree.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "upcase.h"

namespace {

using hopwise::unicode::UpcaseUnit;

int Expected(char16_t cA, char16_t cB) {
  const char16_t cUpperA = UpcaseUnit(cA), cUpperB = UpcaseUnit(cB);
  return cUpperA < cUpperB ? CSTR_LESS_THAN : cUpperA == cUpperB ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

int Windows(char16_t cA, char16_t cB) {
  const auto wA = static_cast<wchar_t>(cA), wB = static_cast<wchar_t>(cB);
  return CompareStringOrdinal(&wA, 1, &wB, 1, TRUE);
}

}  // namespace

int main() {
  using RtlUpcase = WCHAR(WINAPI*)(WCHAR);
  const auto pRtlUpcase = reinterpret_cast<RtlUpcase>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlUpcaseUnicodeChar")));

  std::vector<char16_t> aUnits(0x10000);
  std::iota(aUnits.begin(), aUnits.end(), char16_t{0});
  std::stable_sort(aUnits.begin(), aUnits.end(),
                   [](char16_t cA, char16_t cB) { return UpcaseUnit(cA) < UpcaseUnit(cB); });
  std::vector<bool> abAgree(0x10000, true);
  for (std::size_t i = 0; i < aUnits.size(); ++i) {
    const char16_t cUnit = aUnits[i];
    if (Windows(cUnit, UpcaseUnit(cUnit)) != CSTR_EQUAL) {
      abAgree[cUnit] = false;
    }
    if (i + 1 < aUnits.size() && Windows(cUnit, aUnits[i + 1]) != Expected(cUnit, aUnits[i + 1])) {
      abAgree[cUnit] = false;
      abAgree[aUnits[i + 1]] = false;
    }
  }
  unsigned iAgree = 0;
  for (unsigned i = 0; i < 0x10000; ++i) {
    if (abAgree[i]) {
      ++iAgree;
      continue;
    }
    std::printf("U+%04X: table U+%04X, RtlUpcaseUnicodeChar U+%04X\n", i,
                static_cast<unsigned>(UpcaseUnit(static_cast<char16_t>(i))),
                pRtlUpcase ? static_cast<unsigned>(pRtlUpcase(static_cast<WCHAR>(i))) : 0u);
  }
  std::printf("%u of 65536 code units agree with CompareStringOrdinal\n", iAgree);
  return iAgree == 0x10000 ? 0 : 1;
}
