// hopwise's reading of Windows paths against Windows' own, under Wine: for
// generated (path, base) pairs, GetFullPathNameW of the pair as Windows
// joins it (an absolute path alone, a rooted "\x" after the base's drive, a
// relative path after the base and a separator) against
// hopwise::Absolute<Win32> of the UTF-8 forms; and GetFullPathNameW of each
// absolute path against hopwise::Normalize. Neither needs a file system nor
// a current directory.
//
// Each disagreement must fall into a known class, a rule that says how
// Windows reads the path otherwise (docs/path-model.md lists them); the
// report gives the count of each with an example. Status 0 when every
// disagreement is of a known class, 1 when one is not. With --dump it also
// writes each case's path, base and Windows' result.
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hopwise/path.h"

namespace {

std::string Utf8(const std::wstring& sWide) {
  if (sWide.empty()) {
    return {};
  }
  const int iLen = WideCharToMultiByte(CP_UTF8, 0, sWide.data(), static_cast<int>(sWide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string sOut(static_cast<std::size_t>(iLen), '\0');
  WideCharToMultiByte(CP_UTF8, 0, sWide.data(), static_cast<int>(sWide.size()), &sOut[0], iLen,
                      nullptr, nullptr);
  return sOut;
}

std::wstring Wide(const std::string& sNarrow) {
  if (sNarrow.empty()) {
    return {};
  }
  const int iLen =
      MultiByteToWideChar(CP_UTF8, 0, sNarrow.data(), static_cast<int>(sNarrow.size()), nullptr, 0);
  std::wstring sOut(static_cast<std::size_t>(iLen), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, sNarrow.data(), static_cast<int>(sNarrow.size()), &sOut[0], iLen);
  return sOut;
}

// GetFullPathNameW's result, or "<failed>".
std::wstring FullPath(const std::wstring& sPath) {
  static wchar_t awBuffer[65536];
  const DWORD iLen = GetFullPathNameW(sPath.c_str(), 65536, awBuffer, nullptr);
  if (iLen == 0 || iLen >= 65536) {
    return L"<failed>";
  }
  return std::wstring(awBuffer, iLen);
}

std::wstring Status(std::ptrdiff_t iStatus) {
  return L"<" + Wide(hopwise::StatusText(iStatus)) + L">";
}

std::wstring Absolute(const std::wstring& sPath, const std::wstring& sBase) {
  static char acOut[65536];
  const std::ptrdiff_t iLen =
      hopwise::Absolute<hopwise::Win32>(Utf8(sPath), Utf8(sBase), acOut, sizeof acOut);
  return iLen < 0 ? Status(iLen) : Wide(std::string(acOut, static_cast<std::size_t>(iLen)));
}

std::wstring Normalize(const std::wstring& sPath) {
  static char acOut[65536];
  const std::ptrdiff_t iLen = hopwise::Normalize<hopwise::Win32>(Utf8(sPath), acOut, sizeof acOut);
  return iLen < 0 ? Status(iLen) : Wide(std::string(acOut, static_cast<std::size_t>(iLen)));
}

bool IsSep(wchar_t wUnit) { return wUnit == L'\\' || wUnit == L'/'; }

std::size_t SkipSeps(const std::wstring& s, std::size_t i) {
  while (i < s.size() && IsSep(s[i])) {
    ++i;
  }
  return i;
}

std::size_t SkipName(const std::wstring& s, std::size_t i) {
  while (i < s.size() && !IsSep(s[i])) {
    ++i;
  }
  return i;
}

// "\\?\" or "\\.\", with either separator.
bool HasPrefix(const std::wstring& s) {
  return s.size() >= 4 && IsSep(s[0]) && IsSep(s[1]) && (s[2] == L'?' || s[2] == L'.') &&
         IsSep(s[3]);
}

bool IsUnc(const std::wstring& s) { return s.size() >= 2 && IsSep(s[0]) && IsSep(s[1]); }

// Where the components of the absolute sPath begin: past "C:\" or the
// share and its separators.
std::size_t Root(const std::wstring& sPath) {
  if (IsUnc(sPath)) {
    return SkipSeps(sPath, SkipName(sPath, SkipSeps(sPath, SkipName(sPath, 2))));
  }
  return sPath.size() >= 2 && sPath[1] == L':' ? SkipSeps(sPath, 2) : 0;
}

bool IsDevice(std::wstring sName) {
  sName = sName.substr(0, sName.find_first_of(L".:"));
  while (!sName.empty() && sName.back() == L' ') {
    sName.pop_back();
  }
  for (wchar_t& wUnit : sName) {
    wUnit = static_cast<wchar_t>(std::towupper(wUnit));
  }
  if (sName == L"CON" || sName == L"PRN" || sName == L"AUX" || sName == L"NUL") {
    return true;
  }
  return sName.size() == 4 &&
         (sName.compare(0, 3, L"COM") == 0 || sName.compare(0, 3, L"LPT") == 0) &&
         sName[3] >= L'1' && sName[3] <= L'9';
}

// The ways Windows reads a path otherwise than hopwise, each a small rule
// over hopwise's reading. docs/path-model.md describes each.
struct Rule {
  unsigned iBit;
  const char* pcName;
};
enum : unsigned {
  kFinalSeparator = 1,
  kTrailingDots = 2,
  kDevice = 4,
  kPrefixRoot = 8,
  kUncRuns = 16,
  kRuleSets = 32,  // every set of the rules above is below it
};
const Rule kRules[] = {
    {kFinalSeparator, "final-separator"},
    {kTrailingDots, "trailing-dots-spaces"},
    {kDevice, "device-name"},
    {kPrefixRoot, "prefix-root"},
    {kUncRuns, "unc-root-runs"},
};

// hopwise's Normalize of the absolute sQuery with the rules of iRules.
std::wstring Model(std::wstring sQuery, unsigned iRules) {
  std::wstring sPrefix;
  if ((iRules & kPrefixRoot) && HasPrefix(sQuery)) {
    // The prefix is the root, and all after it components.
    sPrefix = std::wstring(L"\\\\") + sQuery[2] + L"\\";
    sQuery = L"Z:\\" + sQuery.substr(4);
  }
  bool bRunAfterServer = false, bRunAfterShare = false;
  std::size_t iServer = 0, iShare = 0;
  if ((iRules & kUncRuns) && IsUnc(sQuery)) {
    // Read with one separator in each run, which go back into the result.
    iServer = SkipName(sQuery, 2) - 2;
    const std::size_t iShareAt = SkipSeps(sQuery, 2 + iServer);
    bRunAfterServer = iShareAt - (2 + iServer) > 1;
    if (bRunAfterServer) {
      sQuery.erase(2 + iServer + 1, iShareAt - (2 + iServer + 1));
    }
    iShare = SkipName(sQuery, 3 + iServer) - (3 + iServer);
    const std::size_t iRestAt = SkipSeps(sQuery, 3 + iServer + iShare);
    bRunAfterShare = iRestAt - (3 + iServer + iShare) > 1;
    if (bRunAfterShare) {
      sQuery.erase(3 + iServer + iShare + 1, iRestAt - (3 + iServer + iShare + 1));
    }
  }
  const bool bEndsSep = !sQuery.empty() && IsSep(sQuery.back()) && sQuery.size() > Root(sQuery);
  std::wstring sOut = Normalize(sQuery);
  if (sOut.empty() || sOut[0] == L'<') {
    return sOut;
  }
  const std::size_t iComponents = Root(sOut);
  if (iRules & kTrailingDots) {
    // Once "." and ".." are resolved, a dot at the end of a name before a
    // separator goes, and at the end of the path all dots and spaces.
    std::wstring sStripped = sOut.substr(0, iComponents);
    for (std::size_t i = iComponents; i < sOut.size();) {
      const std::size_t iEnd = SkipName(sOut, i);
      std::wstring sName = sOut.substr(i, iEnd - i);
      if (iEnd < sOut.size() || bEndsSep) {
        if (!sName.empty() && sName.back() == L'.') {
          sName.pop_back();
        }
      } else {
        while (!sName.empty() && (sName.back() == L'.' || sName.back() == L' ')) {
          sName.pop_back();
        }
      }
      sStripped += sName + sOut.substr(iEnd, SkipSeps(sOut, iEnd) - iEnd);
      i = SkipSeps(sOut, iEnd);
    }
    sOut = sStripped;
  }
  if ((iRules & kDevice) && sPrefix.empty() && sOut.size() >= 2 && sOut[1] == L':' && !bEndsSep) {
    std::wstring sName = sOut.substr(sOut.find_last_of(L'\\') + 1);
    if (IsDevice(sName)) {
      sName = sName.substr(0, sName.find_first_of(L".:"));
      return L"\\\\.\\" + sName.substr(0, sName.find_last_not_of(L' ') + 1);
    }
  }
  if ((iRules & kFinalSeparator) && bEndsSep && sOut.back() != L'\\') {
    sOut += L'\\';
  }
  if (!sPrefix.empty()) {
    sOut = sPrefix + sOut.substr(3);
  }
  if (bRunAfterShare) {
    sOut.insert(3 + iServer + iShare, L"\\");
  }
  if (bRunAfterServer) {
    sOut.insert(2 + iServer, L"\\");
  }
  return sOut;
}

struct Case {
  std::wstring sPath, sBase, sQuery, sWindows, sHopwise;
};

struct Tally {
  std::size_t iCases = 0, iAgree = 0;
  std::map<std::string, std::size_t> tmpCounts;  // by class
  std::map<std::string, std::vector<Case>> tmpExamples;
  std::vector<Case> aUnknown;
  std::size_t iUnknown = 0;

  // Counts tmpCase and, when it disagrees, its class. bAbsolute: the
  // result is Absolute's of the pair, not Normalize's of the query.
  void Add(const Case& tmpCase, bool bAbsolute) {
    ++iCases;
    if (tmpCase.sWindows == tmpCase.sHopwise ||
        (tmpCase.sWindows == L"<failed>" && !tmpCase.sHopwise.empty() &&
         tmpCase.sHopwise[0] == L'<')) {
      ++iAgree;
      return;
    }
    unsigned iBase = 0;
    if (bAbsolute && tmpCase.sHopwise != Normalize(tmpCase.sQuery)) {
      // The join itself differs: where it reads no share in
      // "\\srv\\share" or "\\?\\".
      if (tmpCase.sHopwise == Status(hopwise::kNotAbsolute) && HasPrefix(tmpCase.sQuery)) {
        iBase = kPrefixRoot;
      } else if (tmpCase.sHopwise == Status(hopwise::kNotAbsolute) && IsUnc(tmpCase.sQuery) &&
                 SkipSeps(tmpCase.sQuery, SkipName(tmpCase.sQuery, 2)) -
                         SkipName(tmpCase.sQuery, 2) >
                     1) {
        iBase = kUncRuns;
      } else {
        Unknown(tmpCase);
        return;
      }
    }
    // The fewest rules that explain the difference, the first of them in
    // kRules' order among as few.
    for (unsigned iCount = iBase == 0 ? 1 : 0; iCount <= 5; ++iCount) {
      for (unsigned iRules = 0; iRules < kRuleSets; ++iRules) {
        if (static_cast<unsigned>(__builtin_popcount(iRules)) != iCount ||
            Model(tmpCase.sQuery, iRules | iBase) != tmpCase.sWindows) {
          continue;
        }
        std::string sClass;
        for (const Rule& tmpRule : kRules) {
          if ((iRules | iBase) & tmpRule.iBit) {
            sClass += (sClass.empty() ? "" : "+") + std::string(tmpRule.pcName);
          }
        }
        ++tmpCounts[sClass];
        if (tmpExamples[sClass].empty()) {
          tmpExamples[sClass].push_back(tmpCase);
        }
        return;
      }
    }
    Unknown(tmpCase);
  }
  void Unknown(const Case& tmpCase) {
    ++iUnknown;
    if (aUnknown.size() < 20) {
      aUnknown.push_back(tmpCase);
    }
  }
  void Print(const char* pcName) const {
    std::printf("%s: %zu cases, %zu agree with GetFullPathNameW, %zu of a known class, %zu not\n",
                pcName, iCases, iAgree, iCases - iAgree - iUnknown, iUnknown);
    for (const Rule& tmpRule : kRules) {
      std::size_t iCount = 0;
      for (const auto& tmpEntry : tmpCounts) {
        if (("+" + tmpEntry.first + "+").find("+" + std::string(tmpRule.pcName) + "+") !=
            std::string::npos) {
          iCount += tmpEntry.second;
        }
      }
      std::printf("  %-22s in %6zu disagreements\n", tmpRule.pcName, iCount);
    }
    std::printf("  by the rules that explain them, fewest first:\n");
    for (const auto& tmpEntry : tmpCounts) {
      std::printf("  %-58s %6zu\n", tmpEntry.first.c_str(), tmpEntry.second);
      for (const Case& tmpCase : tmpExamples.at(tmpEntry.first)) {
        PrintCase(tmpCase);
      }
    }
    for (const Case& tmpCase : aUnknown) {
      std::printf("  NOT OF A KNOWN CLASS:\n");
      PrintCase(tmpCase);
    }
  }
  static void PrintCase(const Case& tmpCase) {
    std::printf("    path \"%s\" base \"%s\": Windows \"%s\" (of \"%s\"), hopwise \"%s\"\n",
                Utf8(tmpCase.sPath).c_str(), Utf8(tmpCase.sBase).c_str(),
                Utf8(tmpCase.sWindows).c_str(), Utf8(tmpCase.sQuery).c_str(),
                Utf8(tmpCase.sHopwise).c_str());
  }
};

// The pieces the paths are made of: names of several scripts (the first
// nine, the only ones in bases: ASCII, été and ÉTÉ, Greek, Cyrillic, CJK, and
// two characters outside the BMP), then dots, spaces, device names and a
// colon.
// clang-format off
const std::vector<std::wstring> kNames = {
    L"a", L"Bc", L"x.txt", L"\u00e9t\u00e9", L"\u00c9T\u00c9", L"\u03c9\u03a3",
    L"\u0434\u043e\u043c", L"\u65e5\u672c", L"\U00010428\U0001F600",
    L".", L"..", L"...", L"b.", L"b ", L"b. .", L" b", L".b",
    L"CON", L"con.txt", L"NUL", L"aux", L"COM1", L"LPT1 ", L"conx", L"x:y"};
const std::vector<std::wstring> kSeps = {L"\\", L"\\", L"/", L"\\\\", L"/\\"};
// How paths begin: drives, shares, the prefixes, rooted, relative, and a
// separator run after the server.
const std::vector<std::wstring> kRoots = {
    L"C:\\", L"c:/", L"D:\\", L"\\\\srv\\share\\", L"//srv/share/", L"\\\\srv\\share",
    L"\\\\?\\C:\\", L"\\\\?\\UNC\\srv\\share\\", L"\\\\.\\C:\\", L"\\\\.\\pipe\\", L"\\\\?\\C:",
    L"\\\\.\\", L"\\\\?\\", L"C:", L"\\", L"/", L"", L"\\\\srv\\\\share\\"};
// clang-format on
const std::vector<std::wstring> kBaseRoots = {L"C:\\", L"c:\\", L"D:\\", L"\\\\srv\\share\\",
                                              L"//srv/share/"};

}  // namespace

int main(int iArgs, char** apcArgs) {
  const bool bDump = iArgs > 1 && std::string(apcArgs[1]) == "--dump";
  std::mt19937 tmpRandom(26);
  auto Pick = [&](const std::vector<std::wstring>& aFrom) -> const std::wstring& {
    return aFrom[std::uniform_int_distribution<std::size_t>(0, aFrom.size() - 1)(tmpRandom)];
  };
  auto Components = [&](std::size_t iMax, bool bBase) {
    std::wstring sOut;
    const std::size_t iCount = std::uniform_int_distribution<std::size_t>(0, iMax)(tmpRandom);
    for (std::size_t i = 0; i < iCount; ++i) {
      if (i > 0) {
        sOut += bBase ? L"\\" : Pick(kSeps);
      }
      sOut += bBase ? kNames[std::uniform_int_distribution<std::size_t>(0, 8)(tmpRandom)]
                    : Pick(kNames);
    }
    if (!bBase && iCount > 0 && tmpRandom() % 6 == 0) {
      sOut += Pick(kSeps);
    }
    return sOut;
  };

  Tally tmpAbsolute, tmpNormalize;
  for (int iRound = 0; iRound < 20000; ++iRound) {
    const std::wstring sBase = Pick(kBaseRoots) + Components(3, true);
    const std::wstring sPath = Pick(kRoots) + Components(4, false);
    if (sPath.size() >= 2 && sPath[1] == L':' && (sPath.size() == 2 || !IsSep(sPath[2]))) {
      continue;  // drive-relative: Windows reads the drive's own directory
    }
    // The pair joined as Windows joins it.
    std::wstring sQuery;
    const bool bAlone = IsUnc(sPath) || (sPath.size() >= 3 && sPath[1] == L':');
    if (bAlone) {
      sQuery = sPath;
    } else if (!sPath.empty() && IsSep(sPath[0])) {
      // After the base's drive: "C:" or the share.
      std::size_t iDrive = 2;
      if (IsUnc(sBase)) {
        iDrive = SkipName(sBase, SkipSeps(sBase, SkipName(sBase, 2)));
      }
      sQuery = sBase.substr(0, iDrive) + sPath;
    } else {
      sQuery = sBase + L"\\" + sPath;
    }
    const std::wstring sWindows = FullPath(sQuery);
    tmpAbsolute.Add({sPath, sBase, sQuery, sWindows, Absolute(sPath, sBase)}, true);
    if (bAlone) {
      tmpNormalize.Add({sPath, L"", sQuery, sWindows, Normalize(sPath)}, false);
    }
    if (bDump) {
      std::printf("%s\t%s\t%s\n", Utf8(sPath).c_str(), Utf8(sBase).c_str(), Utf8(sWindows).c_str());
    }
  }
  tmpAbsolute.Print("Absolute");
  tmpNormalize.Print("Normalize");
  return tmpAbsolute.iUnknown + tmpNormalize.iUnknown == 0 ? 0 : 1;
}
