// The mixed workload of the normalised reading: realistic pairs, half of
// them with a ".", a ".." or a "//" in the path or the base, each such pair
// with a control of the same lengths that has a name where it has those.
#ifndef HOPWISE_BENCH_MIXED_H
#define HOPWISE_BENCH_MIXED_H

#include <string>
#include <vector>

#include "hopwise/path.h"
#include "workload.h"

namespace hopwise::bench {

// The inputs of the three functions: Relative(sPath, sBase),
// Absolute(sRel, sBase), Normalize(sPath); and whether one holds a ".", a
// ".." or a "//".
struct MixedPair {
  std::string sPath;
  std::string sBase;
  std::string sRel;
  bool bNoisy = false;
};

// Puts a ".", a ".." (after a name of its own) or a "//" at a separator of
// sText (or, for a text without one, a "./" before it). The control, of
// the same length, has "x" for ".", "xx" for ".." and "/x" for "//" (a name
// one byte longer).
inline void AddNoise(Draws& tmpDraws, std::string& sNoisy, std::string& sControl) {
  std::vector<std::size_t> iSeps;
  for (std::size_t iTmp = 0; iTmp < sNoisy.size(); ++iTmp) {
    if (sNoisy[iTmp] == '/') {
      iSeps.push_back(iTmp);
    }
  }
  const std::size_t iKind = iSeps.empty() ? 0 : tmpDraws.Below(3);
  const std::size_t iAt = iSeps.empty() ? 0 : iSeps[tmpDraws.Below(iSeps.size())] + 1;
  if (iKind == 0) {
    sNoisy.insert(iAt, "./");
    sControl.insert(iAt, "x/");
  } else if (iKind == 1) {
    const std::string sName = tmpDraws.Names(1, 1, 20)[0];
    sNoisy.insert(iAt, sName + "/../");
    sControl.insert(iAt, sName + "/xx/");
  } else {
    sNoisy.insert(iAt, "/");
    sControl.insert(iAt, "x");
  }
}

// iPairs pairs of absolute paths of 1 to 12 components of 1 to 20 bytes,
// against bases of the same kind from a pool of iBases, sharing a prefix of
// any depth; every second pair noisy in the path (and its relative form),
// the base or both. Each noisy pair is followed in tmpControls by its
// control (tmpControls holds only those).
inline void MixedWorkload(std::vector<MixedPair>& tmpMixed, std::vector<MixedPair>& tmpControls,
                          std::size_t iPairs = 10000, std::size_t iBases = 200,
                          unsigned iSeed = 20270105) {
  Draws tmpDraws(iSeed);
  auto Names = [&](std::size_t iCount) {
    auto sNames = tmpDraws.Names(iCount, 1, 20, "abcdefghijklmnopqrstuvwxyz0123456789_-");
    return sNames;
  };
  std::vector<std::vector<std::string>> sPool;
  for (std::size_t iTmp = 0; iTmp < iBases; ++iTmp) {
    sPool.push_back(Names(1 + tmpDraws.Below(12)));
  }
  char acOut[Posix::kNormalCapacity];
  while (tmpMixed.size() < iPairs) {
    const auto& sBaseNames = sPool[tmpDraws.Below(sPool.size())];
    const std::size_t iDepth = 1 + tmpDraws.Below(12);
    const std::size_t iShared =
        tmpDraws.Below((iDepth < sBaseNames.size() ? iDepth : sBaseNames.size()) + 1);
    auto sPathNames = Names(iDepth);
    for (std::size_t iTmp = 0; iTmp < iShared; ++iTmp) {
      sPathNames[iTmp] = sBaseNames[iTmp];
    }
    MixedPair tmpPair{Join(sPathNames), Join(sBaseNames), {}, false};
    if (Relative<Posix>(tmpPair.sPath, tmpPair.sBase, acOut, sizeof acOut) < 0) {
      continue;
    }
    tmpPair.sRel = acOut;
    if (tmpMixed.size() % 2 == 0) {
      tmpMixed.push_back(std::move(tmpPair));
      continue;
    }
    MixedPair tmpControl = tmpPair;
    const std::size_t iWhere = tmpDraws.Below(4);
    if (iWhere != 2) {
      AddNoise(tmpDraws, tmpPair.sPath, tmpControl.sPath);
      AddNoise(tmpDraws, tmpPair.sRel, tmpControl.sRel);
    }
    if (iWhere >= 2) {
      AddNoise(tmpDraws, tmpPair.sBase, tmpControl.sBase);
    }
    tmpPair.bNoisy = true;
    tmpMixed.push_back(std::move(tmpPair));
    tmpControls.push_back(std::move(tmpControl));
  }
}

// The same pairs in Win32 form: "C:" before an absolute path, "\" for "/".
inline MixedPair Win32Form(MixedPair tmpPair) {
  for (std::string* pcText : {&tmpPair.sPath, &tmpPair.sBase, &tmpPair.sRel}) {
    for (char& cByte : *pcText) {
      cByte = cByte == '/' ? '\\' : cByte;
    }
  }
  tmpPair.sPath = "C:" + tmpPair.sPath;
  tmpPair.sBase = "C:" + tmpPair.sBase;
  return tmpPair;
}

}  // namespace hopwise::bench

#endif  // HOPWISE_BENCH_MIXED_H
