// Shared helpers of the test suite.
#ifndef HOPWISE_TESTS_SUPPORT_H
#define HOPWISE_TESTS_SUPPORT_H

#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"

namespace hopwise::test {

enum class Op { kAbs2Rel, kRel2Abs };

inline const char* OpName(Op op) { return op == Op::kAbs2Rel ? "Abs2Rel" : "Rel2Abs"; }

template <class P>
std::ptrdiff_t Convert(Op op, const char* pcIn, char* pcOut, std::size_t iOutSize,
                       const char* pcBase) {
  return op == Op::kAbs2Rel ? Abs2Rel<P>(pcIn, pcOut, iOutSize, pcBase)
                            : Rel2Abs<P>(pcIn, pcOut, iOutSize, pcBase);
}

template <class P>
char* Convert(Op op, char* pcIn, char* pcOut, char* pcBase) {
  return op == Op::kAbs2Rel ? Abs2Rel<P>(pcIn, pcOut, pcBase) : Rel2Abs<P>(pcIn, pcOut, pcBase);
}

// An output buffer filled with a sentinel byte, to prove that a conversion
// writes nothing beyond what it reports.
class SentinelBuffer {
 public:
  static constexpr char kSentinel = '\x5A';
  explicit SentinelBuffer(std::size_t iSize) : acBytes(iSize + kSlack, kSentinel) {}
  char* Data() { return acBytes.data(); }
  // Index of the first byte from iFrom on that is no longer the sentinel,
  // or -1 when none was touched.
  std::ptrdiff_t FirstTouchedFrom(std::size_t iFrom) const {
    for (std::size_t iTmp = iFrom; iTmp < acBytes.size(); ++iTmp) {
      if (acBytes[iTmp] != kSentinel) {
        return static_cast<std::ptrdiff_t>(iTmp);
      }
    }
    return -1;
  }

 private:
  static constexpr std::size_t kSlack = 64;
  std::vector<char> acBytes;
};

// Replaces every "/" of a table written with "/" by the profile's separator.
template <class P>
std::string WithSeparator(std::string sPath) {
  for (char& cTmp : sPath) {
    if (cTmp == '/') {
      cTmp = P::kSeparator;
    }
  }
  return sPath;
}

// Random paths made of a few short names, so that generated pairs share
// prefixes of every depth; optional repeated, leading and trailing
// separators. No component is "..".
class PathGenerator {
 public:
  explicit PathGenerator(unsigned iSeed) : tmpRandom(iSeed) {}

  std::vector<std::string> Components(std::size_t iMaxDepth) {
    static const char* const kNames[] = {"a", "b", "ab", ".", "src", "x.txt", "D:", "...", "é"};
    std::vector<std::string> sNames(Below(iMaxDepth + 1));
    for (auto& sName : sNames) {
      sName = kNames[Below(std::size(kNames))];
    }
    return sNames;
  }

  // Joins names with the separator, sometimes doubled, sometimes with a
  // separator at either end.
  std::string Join(const std::vector<std::string>& sNames, char cSep, bool bLeading) {
    std::string sPath;
    if (bLeading || Below(4) == 0) {
      sPath += cSep;
    }
    for (std::size_t iTmp = 0; iTmp < sNames.size(); ++iTmp) {
      if (iTmp > 0) {
        sPath.append(Below(5) == 0 ? 2 : 1, cSep);
      }
      sPath += sNames[iTmp];
    }
    if (Below(5) == 0) {
      sPath += cSep;
    }
    return sPath;
  }

  // A second path sharing a random number of leading components with the
  // first.
  std::vector<std::string> Sibling(const std::vector<std::string>& sNames, std::size_t iMaxDepth) {
    std::vector<std::string> sOther(
        sNames.begin(), sNames.begin() + static_cast<std::ptrdiff_t>(Below(sNames.size() + 1)));
    for (auto& sName : Components(iMaxDepth - sOther.size())) {
      sOther.push_back(sName);
    }
    return sOther;
  }

  std::size_t Below(std::size_t iBound) {
    return std::uniform_int_distribution<std::size_t>(0, iBound - 1)(tmpRandom);
  }

 private:
  std::mt19937 tmpRandom;
};

}  // namespace hopwise::test

#endif  // HOPWISE_TESTS_SUPPORT_H
