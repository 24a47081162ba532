// Conversions from many threads at once give what they give on one, also
// when the threads share one prepared base.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/test_support.h"

namespace {

using hopwise::test::Op;

using Convert = std::function<std::string(std::size_t)>;

// Computes fnExpected(i) for every i below iCount on one thread, then runs
// fnConvert(i) on eight threads at once, each walking from a different
// start; every result must be the expected one.
void ExpectInThreads(std::size_t iCount, const Convert& fnExpected, const Convert& fnConvert) {
  std::vector<std::string> sExpected;
  for (std::size_t iTmp = 0; iTmp < iCount; ++iTmp) {
    sExpected.push_back(fnExpected(iTmp));
  }
  constexpr int kThreads = 8;
  std::vector<int> iMismatches(kThreads, 0);
  std::vector<std::thread> tmpThreads;
  tmpThreads.reserve(kThreads);
  for (int iThread = 0; iThread < kThreads; ++iThread) {
    tmpThreads.emplace_back([&, iThread] {
      for (int iRound = 0; iRound < 5; ++iRound) {
        for (std::size_t iTmp = 0; iTmp < iCount; ++iTmp) {
          const std::size_t iAt = (iTmp + static_cast<std::size_t>(iThread) * 251) % iCount;
          iMismatches[static_cast<std::size_t>(iThread)] += fnConvert(iAt) != sExpected[iAt];
        }
      }
    });
  }
  for (auto& tmpThread : tmpThreads) {
    tmpThread.join();
  }
  for (int iThread = 0; iThread < kThreads; ++iThread) {
    EXPECT_EQ(iMismatches[static_cast<std::size_t>(iThread)], 0) << "thread " << iThread;
  }
}

struct Pairs {
  std::vector<std::string> sPaths;
  std::vector<std::string> sBases;
};

template <class P>
Pairs MakePairs(unsigned iSeed) {
  hopwise::test::PathGenerator tmpGen(iSeed);
  Pairs tmpPairs;
  for (int iTmp = 0; iTmp < 2000; ++iTmp) {
    const auto sNames = tmpGen.Components(10);
    tmpPairs.sPaths.push_back(tmpGen.Join(sNames, P::kSeparator, true));
    tmpPairs.sBases.push_back(tmpGen.Join(tmpGen.Sibling(sNames, 10), P::kSeparator, true));
  }
  return tmpPairs;
}

// Even entries are Abs2Rel, odd ones Rel2Abs, of the same pair.
template <class P>
void CheckPairs(unsigned iSeed) {
  const Pairs tmpPairs = MakePairs<P>(iSeed);
  const Convert fnConvert = [&](std::size_t iAt) {
    char acOut[P::kCapacity];
    const Op op = iAt % 2 == 0 ? Op::kAbs2Rel : Op::kRel2Abs;
    hopwise::test::Convert<P>(op, tmpPairs.sPaths[iAt / 2].c_str(), acOut, sizeof acOut,
                              tmpPairs.sBases[iAt / 2].c_str());
    return std::string(acOut);
  };
  ExpectInThreads(2 * tmpPairs.sPaths.size(), fnConvert, fnConvert);
}

// One BaseDir for every thread, against the length forms on one.
template <class P>
void CheckSharedBase(unsigned iSeed) {
  const Pairs tmpPairs = MakePairs<P>(iSeed);
  const std::string& sBase = tmpPairs.sBases[0];
  const hopwise::BaseDir<P> tmpShared(sBase);
  ASSERT_EQ(tmpShared.Status(), 0);
  auto fnForm = [&](bool bShared) {
    return [&, bShared](std::size_t iAt) {
      char acOut[P::kCapacity];
      const std::string& sPath = tmpPairs.sPaths[iAt / 2];
      std::ptrdiff_t iLen;
      if (iAt % 2 == 0) {
        iLen = bShared ? tmpShared.Abs2Rel(sPath, acOut, sizeof acOut)
                       : hopwise::Abs2Rel<P>(sPath, acOut, sizeof acOut, sBase);
      } else {
        iLen = bShared ? tmpShared.Rel2Abs(sPath, acOut, sizeof acOut)
                       : hopwise::Rel2Abs<P>(sPath, acOut, sizeof acOut, sBase);
      }
      return std::to_string(iLen) + " " + acOut;
    };
  };
  ExpectInThreads(2 * tmpPairs.sPaths.size(), fnForm(false), fnForm(true));
}

TEST(Concurrency, ThreadsAgreeWithOneThread) {
  CheckPairs<hopwise::Posix>(7);
  CheckPairs<hopwise::Win32>(8);
}

TEST(Concurrency, ThreadsShareOneBaseDir) {
  CheckSharedBase<hopwise::Posix>(9);
  CheckSharedBase<hopwise::Win32>(10);
}

}  // namespace
