// Conversions from many threads at once give what they give on one.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/test_support.h"

namespace {

using hopwise::test::Op;

struct Pair {
  std::string sPath;
  std::string sBase;
};

template <class P>
std::string Run(Op op, const Pair& tmpPair) {
  char acOut[P::kCapacity];
  hopwise::test::Convert<P>(op, tmpPair.sPath.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str());
  return acOut;
}

template <class P>
void CheckConcurrent(unsigned iSeed) {
  hopwise::test::PathGenerator tmpGen(iSeed);
  std::vector<Pair> tmpPairs;
  for (int iTmp = 0; iTmp < 2000; ++iTmp) {
    const auto sNames = tmpGen.Components(10);
    tmpPairs.push_back({tmpGen.Join(sNames, P::kSeparator, true),
                        tmpGen.Join(tmpGen.Sibling(sNames, 10), P::kSeparator, true)});
  }
  std::vector<std::string> sExpected;
  for (const auto& tmpPair : tmpPairs) {
    sExpected.push_back(Run<P>(Op::kAbs2Rel, tmpPair));
    sExpected.push_back(Run<P>(Op::kRel2Abs, tmpPair));
  }

  constexpr int kThreads = 8;
  std::vector<int> iMismatches(kThreads, 0);
  std::vector<std::thread> tmpThreads;
  tmpThreads.reserve(kThreads);
  for (int iThread = 0; iThread < kThreads; ++iThread) {
    tmpThreads.emplace_back([&, iThread] {
      for (int iRound = 0; iRound < 5; ++iRound) {
        // Each thread walks the pairs from a different start.
        for (std::size_t iTmp = 0; iTmp < tmpPairs.size(); ++iTmp) {
          const std::size_t iPair =
              (iTmp + static_cast<std::size_t>(iThread) * 251) % tmpPairs.size();
          iMismatches[static_cast<std::size_t>(iThread)] +=
              (Run<P>(Op::kAbs2Rel, tmpPairs[iPair]) != sExpected[2 * iPair]) +
              (Run<P>(Op::kRel2Abs, tmpPairs[iPair]) != sExpected[2 * iPair + 1]);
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

TEST(Concurrency, ThreadsAgreeWithOneThread) {
  CheckConcurrent<hopwise::Posix>(7);
  CheckConcurrent<hopwise::Win32>(8);
}

}  // namespace
