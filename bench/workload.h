// Deterministic inputs for the benchmarks.
#ifndef HOPWISE_BENCH_WORKLOAD_H
#define HOPWISE_BENCH_WORKLOAD_H

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hopwise/hopwise.h"

namespace hopwise::bench {

struct Pair {
  std::string sAbs;   // absolute path
  std::string sBase;  // base directory
  std::string sRel;   // sAbs relative to sBase
};

inline std::string Join(const std::vector<std::string>& sNames) {
  std::string sPath;
  for (const auto& sName : sNames) {
    sPath += '/';
    sPath += sName;
  }
  return sPath;
}

// The random draws the workloads make, from one seed.
class Draws {
 public:
  explicit Draws(unsigned iSeed) : tmpRandom(iSeed) {}
  // 0 to iBound - 1.
  std::size_t Below(std::size_t iBound) {
    return std::uniform_int_distribution<std::size_t>(0, iBound - 1)(tmpRandom);
  }
  // iCount names of iMin to iMin + iSpread - 1 bytes from sAlphabet.
  std::vector<std::string> Names(std::size_t iCount, std::size_t iMin, std::size_t iSpread,
                                 std::string_view sAlphabet = "abcdefghijklmnopqrstuvwxyz") {
    std::vector<std::string> sNames(iCount);
    for (auto& sName : sNames) {
      sName.resize(iMin + Below(iSpread));
      for (char& cTmp : sName) {
        cTmp = sAlphabet[Below(sAlphabet.size())];
      }
    }
    return sNames;
  }

 private:
  std::mt19937 tmpRandom;
};

// The pair of a path and a base, with the path relative to the base; false
// when an input or the relative path does not fit the literal capacity.
inline bool MakePair(const std::vector<std::string>& sAbsNames,
                     const std::vector<std::string>& sBaseNames, Pair& tmpPair) {
  tmpPair = {Join(sAbsNames), Join(sBaseNames), {}};
  char acRel[4 * Posix::kCapacity];
  const std::ptrdiff_t iLen =
      Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acRel, sizeof acRel, tmpPair.sBase.c_str());
  tmpPair.sRel = acRel;
  return iLen >= 0 && iLen < static_cast<std::ptrdiff_t>(Posix::kCapacity);
}

// Absolute POSIX paths of 2 to 15 components of 1 to 16 bytes, against
// bases drawn from a pool of iBases (many files, a few working
// directories), the two of a pair sharing a prefix of any depth, all under
// 500 bytes. Every pair holds its own copy of its base.
inline std::vector<Pair> Workload(std::size_t iPairs = 10000, std::size_t iBases = 64,
                                  unsigned iSeed = 20261222) {
  Draws tmpDraws(iSeed);
  auto Names = [&](std::size_t iCount) {
    auto sNames = tmpDraws.Names(iCount, 1, 16, "abcdefghijklmnopqrstuvwxyz0123456789_.-");
    for (auto& sName : sNames) {
      if (sName == "." || sName == "..") {
        sName = "x";
      }
    }
    return sNames;
  };
  std::vector<std::vector<std::string>> sPool;
  for (std::size_t iTmp = 0; iTmp < iBases; ++iTmp) {
    sPool.push_back(Names(2 + tmpDraws.Below(14)));
  }
  std::vector<Pair> tmpPairs;
  tmpPairs.reserve(iPairs);
  while (tmpPairs.size() < iPairs) {
    const auto& sBaseNames = sPool[tmpDraws.Below(sPool.size())];
    const std::size_t iDepth = 2 + tmpDraws.Below(14);
    const std::size_t iShared =
        tmpDraws.Below((iDepth < sBaseNames.size() ? iDepth : sBaseNames.size()) + 1);
    auto sAbsNames = Names(iDepth);
    for (std::size_t iTmp = 0; iTmp < iShared; ++iTmp) {
      sAbsNames[iTmp] = sBaseNames[iTmp];
    }
    Pair tmpPair;
    if (MakePair(sAbsNames, sBaseNames, tmpPair) && tmpPair.sAbs.size() < Posix::kCapacity &&
        tmpPair.sBase.size() < Posix::kCapacity) {
      tmpPairs.push_back(std::move(tmpPair));
    }
  }
  return tmpPairs;
}

// Pairs whose three paths (absolute, base, relative) are each under 16
// bytes, shorter than one block: 1 to 4 components of 1 to 3 bytes.
inline std::vector<Pair> TinyWorkload(std::size_t iPairs = 10000, std::size_t iBases = 64,
                                      unsigned iSeed = 20261224) {
  Draws tmpDraws(iSeed);
  std::vector<std::vector<std::string>> sPool;
  while (sPool.size() < iBases) {
    auto sNames = tmpDraws.Names(1 + tmpDraws.Below(4), 1, 3);
    if (Join(sNames).size() < 16) {
      sPool.push_back(std::move(sNames));
    }
  }
  std::vector<Pair> tmpPairs;
  tmpPairs.reserve(iPairs);
  while (tmpPairs.size() < iPairs) {
    const auto& sBaseNames = sPool[tmpDraws.Below(sPool.size())];
    auto sAbsNames = tmpDraws.Names(1 + tmpDraws.Below(4), 1, 3);
    const std::size_t iShared = tmpDraws.Below(sAbsNames.size() + 1);
    for (std::size_t iTmp = 0; iTmp < iShared && iTmp < sBaseNames.size(); ++iTmp) {
      sAbsNames[iTmp] = sBaseNames[iTmp];
    }
    Pair tmpPair;
    if (MakePair(sAbsNames, sBaseNames, tmpPair) && tmpPair.sAbs.size() < 16 &&
        tmpPair.sRel.size() < 16) {
      tmpPairs.push_back(std::move(tmpPair));
    }
  }
  return tmpPairs;
}

// Bases of 480 bytes (40 components of 11 bytes) from a pool of iBases,
// and paths of 2 to 8 components of 1 to 16 bytes that share at most their
// first 2 components with the base: about 40 parent steps each way.
inline std::vector<Pair> LongBaseWorkload(std::size_t iPairs = 2000, std::size_t iBases = 8,
                                          unsigned iSeed = 20261225) {
  Draws tmpDraws(iSeed);
  std::vector<std::vector<std::string>> sPool;
  for (std::size_t iTmp = 0; iTmp < iBases; ++iTmp) {
    sPool.push_back(tmpDraws.Names(40, 11, 1));
  }
  std::vector<Pair> tmpPairs;
  tmpPairs.reserve(iPairs);
  while (tmpPairs.size() < iPairs) {
    const auto& sBaseNames = sPool[tmpDraws.Below(sPool.size())];
    auto sAbsNames = tmpDraws.Names(2 + tmpDraws.Below(7), 1, 16);
    const std::size_t iShared = tmpDraws.Below(3);
    for (std::size_t iTmp = 0; iTmp < iShared; ++iTmp) {
      sAbsNames[iTmp] = sBaseNames[iTmp];
    }
    Pair tmpPair;
    if (MakePair(sAbsNames, sBaseNames, tmpPair)) {
      tmpPairs.push_back(std::move(tmpPair));
    }
  }
  return tmpPairs;
}

// A pair of iDepth components each: the path shares the first half of its
// components with the base. Names are 1 byte, or sized so that each path is
// about iBytes long whatever the depth.
inline Pair DepthPair(std::size_t iDepth, std::size_t iBytes) {
  const std::size_t iName = iBytes == 0 ? 1 : (iBytes / iDepth > 1 ? iBytes / iDepth - 1 : 1);
  std::vector<std::string> sAbsNames(iDepth, std::string(iName, 'a'));
  std::vector<std::string> sBaseNames = sAbsNames;
  for (std::size_t iTmp = iDepth / 2; iTmp < iDepth; ++iTmp) {
    sBaseNames[iTmp] = std::string(iName, 'b');
  }
  Pair tmpPair;
  MakePair(sAbsNames, sBaseNames, tmpPair);
  return tmpPair;
}

}  // namespace hopwise::bench

#endif  // HOPWISE_BENCH_WORKLOAD_H
