// The fast conversions against the literal ones: identical bytes in the whole
// output buffer and identical return values, over generated path pairs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/reference.h"
#include "support.h"

namespace {

using hopwise::test::Op;
using hopwise::test::SentinelBuffer;

template <class P>
std::ptrdiff_t Reference(Op op, const char* pcIn, char* pcOut, std::size_t iSize,
                         const char* pcBase) {
  return op == Op::kAbs2Rel ? hopwise::reference::Abs2Rel<P>(pcIn, pcOut, iSize, pcBase)
                            : hopwise::reference::Rel2Abs<P>(pcIn, pcOut, iSize, pcBase);
}

// Paths meant to find the differences: "." and ".." and look-alikes, the
// other profile's separator, bytes past 0x7F, long names, runs of
// separators, and depths that reach the capacity and go past it.
class Generator {
 public:
  explicit Generator(unsigned iSeed) : tmpRandom(iSeed) {}

  std::vector<std::string> Names(std::size_t iMax) {
    std::vector<std::string> sNames(Below(iMax + 1));
    for (auto& sName : sNames) {
      sName = Name();
    }
    return sNames;
  }

  std::string Name() {
    static const char* const kNames[] = {"a",  "b",        "ab", "..", ".",  "...",
                                         "a.", "..b",      ".a", "D:", "d:", "\\",
                                         "/",  "\xff\x80", "é",  "\t", "x y"};
    if (Below(12) == 0) {
      return std::string(1 + Below(40), static_cast<char>('a' + Below(3)));
    }
    return kNames[Below(std::size(kNames))];
  }

  std::string Join(const std::vector<std::string>& sNames, char cSep) {
    std::string sPath;
    if (Below(5) != 0) {
      sPath.append(Below(8) == 0 ? 2 : 1, cSep);
    }
    for (std::size_t iTmp = 0; iTmp < sNames.size(); ++iTmp) {
      if (iTmp > 0) {
        sPath.append(Below(6) == 0 ? 1 + Below(3) : 1, cSep);
      }
      sPath += sNames[iTmp];
    }
    if (Below(6) == 0) {
      sPath.append(1 + Below(2), cSep);
    }
    return sPath;
  }

  // A pair sharing a random number of leading names.
  std::pair<std::string, std::string> Pair(char cSep, std::size_t iMaxDepth) {
    auto sFirst = Names(iMaxDepth);
    std::vector<std::string> sSecond(
        sFirst.begin(), sFirst.begin() + static_cast<std::ptrdiff_t>(Below(sFirst.size() + 1)));
    for (auto& sName : Names(iMaxDepth - sSecond.size())) {
      sSecond.push_back(sName);
    }
    return {Join(sFirst, cSep), Join(sSecond, cSep)};
  }

  std::size_t Below(std::size_t iBound) {
    return std::uniform_int_distribution<std::size_t>(0, iBound - 1)(tmpRandom);
  }

 private:
  std::mt19937 tmpRandom;
};

template <class P>
void ExpectSame(Op op, const std::string& sIn, const std::string& sBase, std::size_t iSize) {
  SentinelBuffer tmpFast(iSize);
  SentinelBuffer tmpRef(iSize);
  const std::ptrdiff_t iFast =
      hopwise::test::Convert<P>(op, sIn.c_str(), tmpFast.Data(), iSize, sBase.c_str());
  const std::ptrdiff_t iRef = Reference<P>(op, sIn.c_str(), tmpRef.Data(), iSize, sBase.c_str());
  ASSERT_EQ(iFast, iRef) << OpName(op) << "<" << P::kName << "> in \"" << sIn << "\" base \""
                         << sBase << "\" size " << iSize;
  ASSERT_EQ(std::memcmp(tmpFast.Data(), tmpRef.Data(), iSize + 64), 0)
      << OpName(op) << "<" << P::kName << "> in \"" << sIn << "\" base \"" << sBase << "\" size "
      << iSize << ": fast \"" << tmpFast.Data() << "\", literal \"" << tmpRef.Data() << "\"";
}

template <class P>
void CheckGenerated(unsigned iSeed, int iPairs) {
  Generator tmpGen(iSeed);
  for (int iTmp = 0; iTmp < iPairs; ++iTmp) {
    // Mostly ordinary depths, sometimes deep enough to pass the capacity.
    const std::size_t iDepth = tmpGen.Below(10) == 0 ? P::kCapacity / 2 + 10 : 14;
    const auto [sPath, sBase] = tmpGen.Pair(P::kSeparator, iDepth);
    for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
      std::vector<char> acFull(4 * P::kCapacity);
      const std::ptrdiff_t iLen =
          Reference<P>(op, sPath.c_str(), acFull.data(), acFull.size(), sBase.c_str());
      const std::size_t iExact = iLen < 0 ? 0 : static_cast<std::size_t>(iLen);
      // Capacity, exactly enough, one byte short, and a random size.
      for (std::size_t iSize : {P::kCapacity, iExact + 1, iExact, tmpGen.Below(iExact + 3)}) {
        ExpectSame<P>(op, sPath, sBase, iSize);
        if (::testing::Test::HasFatalFailure()) {
          return;
        }
      }
    }
  }
}

TEST(Differential, FastEqualsLiteralPosix) { CheckGenerated<hopwise::Posix>(11, 60000); }

TEST(Differential, FastEqualsLiteralWin32) { CheckGenerated<hopwise::Win32>(12, 60000); }

// Three-pointer form with the output being one of the inputs.
template <class P>
void CheckAliased(unsigned iSeed) {
  Generator tmpGen(iSeed);
  for (int iTmp = 0; iTmp < 5000; ++iTmp) {
    const auto [sPath, sBase] = tmpGen.Pair(P::kSeparator, 14);
    if (sPath.size() >= P::kCapacity || sBase.size() >= P::kCapacity) {
      continue;
    }
    for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
      char acExpected[P::kCapacity];
      Reference<P>(op, sPath.c_str(), acExpected, sizeof acExpected, sBase.c_str());
      for (bool bIntoBase : {false, true}) {
        char acPath[P::kCapacity];
        char acBase[P::kCapacity];
        std::memcpy(acPath, sPath.c_str(), sPath.size() + 1);
        std::memcpy(acBase, sBase.c_str(), sBase.size() + 1);
        char* pcOut = bIntoBase ? acBase : acPath;
        hopwise::test::Convert<P>(op, acPath, pcOut, acBase);
        ASSERT_STREQ(pcOut, acExpected) << OpName(op) << " in \"" << sPath << "\" base \"" << sBase
                                        << "\" into the " << (bIntoBase ? "base" : "path");
      }
    }
  }
}

TEST(Differential, OutputMayBeAnInput) {
  CheckAliased<hopwise::Posix>(13);
  CheckAliased<hopwise::Win32>(14);
}

}  // namespace
