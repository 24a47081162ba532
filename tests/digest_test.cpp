// Every conversion over a fixed set of random inputs, summed up in one
// digest per function and profile and compared with the digests of the
// x86-64 build (golden/digests.txt): a build for another processor (a cross
// build under its emulator: another byte order, word size or block tier)
// must give the same bytes. The inputs come from a generator of its own,
// whose numbers are the same on every host, and lie at every offset from an
// alignment, with bytes that are not NUL after them.
//
// A change of the results that is meant changes the digests: the failure
// prints the new file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/path.h"

namespace {

// SplitMix64: its numbers depend on nothing but the seed.
class Random {
 public:
  explicit Random(std::uint64_t iSeed) : iState(iSeed) {}
  std::uint64_t Next() {
    std::uint64_t iTmp = (iState += 0x9E3779B97F4A7C15ULL);
    iTmp = (iTmp ^ (iTmp >> 30)) * 0xBF58476D1CE4E5B9ULL;
    iTmp = (iTmp ^ (iTmp >> 27)) * 0x94D049BB133111EBULL;
    return iTmp ^ (iTmp >> 31);
  }
  std::size_t Below(std::size_t iBound) { return static_cast<std::size_t>(Next() % iBound); }

 private:
  std::uint64_t iState;
};

// FNV-1a over bytes, and over numbers as eight bytes, low byte first.
class Digest {
 public:
  void Add(const char* pcBytes, std::size_t iLen) {
    for (std::size_t iTmp = 0; iTmp < iLen; ++iTmp) {
      iHash = (iHash ^ static_cast<unsigned char>(pcBytes[iTmp])) * 0x100000001B3ULL;
    }
  }
  void Add(std::int64_t iValue) {
    auto iBits = static_cast<std::uint64_t>(iValue);
    for (int iTmp = 0; iTmp < 8; ++iTmp, iBits >>= 8) {
      iHash = (iHash ^ (iBits & 0xFF)) * 0x100000001B3ULL;
    }
  }
  std::string Hex() const {
    char acOut[17];
    std::snprintf(acOut, sizeof acOut, "%016llx", static_cast<unsigned long long>(iHash));
    return acOut;
  }

 private:
  std::uint64_t iHash = 0xCBF29CE484222325ULL;
};

// Pieces that the readings of both profiles care about: separators of both,
// dots, drives, share and device prefixes, bytes past 0x7F, blanks.
const char* const kPieces[] = {"/",   "\\",  "//", ".",  "..",  "...",   "a",          "b",
                               "ab",  "src", "C:", "c:", "D:",  "\\\\",  "\\\\?\\",    "UNC",
                               "srv", ":",   "~",  " ",  "\t",  "x.txt", "\xc3\xa9",   "\xff\x80",
                               "?",   "*",   "A",  "./", "../", "..\\",  "\\\\.\\pipe"};

// A path of iCount random pieces.
std::string Pieces(Random& tmpRandom, std::size_t iCount) {
  std::string sOut;
  for (std::size_t iTmp = 0; iTmp < iCount; ++iTmp) {
    if (tmpRandom.Below(16) == 0) {
      // One draw per statement: the order of a call's arguments is the
      // compiler's.
      const std::size_t iRun = 1 + tmpRandom.Below(40);
      sOut.append(iRun, static_cast<char>('k' + tmpRandom.Below(3)));
    } else {
      sOut += kPieces[tmpRandom.Below(std::size(kPieces))];
    }
  }
  return sOut;
}

// A pair of inputs, the second often starting as the first does.
struct Pair {
  std::string sPath;
  std::string sBase;
};

Pair MakePair(Random& tmpRandom, std::size_t iCapacity, std::size_t iNormalCapacity) {
  Pair tmpPair;
  const std::size_t iKind = tmpRandom.Below(100);
  if (iKind < 3) {
    // About a capacity long, to either side of it.
    const std::size_t iTarget =
        (iKind == 0 ? iNormalCapacity : iCapacity) - 8 + tmpRandom.Below(16);
    while (tmpPair.sPath.size() < iTarget) {
      tmpPair.sPath += Pieces(tmpRandom, 1);
    }
    tmpPair.sPath.resize(iTarget);
  } else {
    tmpPair.sPath = Pieces(tmpRandom, tmpRandom.Below(14));
  }
  const std::size_t iShared = tmpRandom.Below(tmpPair.sPath.size() + 1);
  tmpPair.sBase = tmpRandom.Below(4) == 0 ? std::string() : tmpPair.sPath.substr(0, iShared);
  tmpPair.sBase += Pieces(tmpRandom, tmpRandom.Below(8));
  if (tmpRandom.Below(2) == 0) {
    std::swap(tmpPair.sPath, tmpPair.sBase);
  }
  // Sometimes a NUL byte, which the length forms refuse and the terminated
  // ones end at.
  for (std::string* psTmp : {&tmpPair.sPath, &tmpPair.sBase}) {
    if (!psTmp->empty() && tmpRandom.Below(64) == 0) {
      (*psTmp)[tmpRandom.Below(psTmp->size())] = '\0';
    }
  }
  return tmpPair;
}

// An input copied to iOffset bytes from the start of a 16-aligned buffer,
// then a terminator, then bytes that are not NUL.
class Placed {
 public:
  Placed(const std::string& sIn, std::size_t iOffset)
      : acBytes(iOffset + sIn.size() + 1 + 24, 'J'), iAt(iOffset), iLen(sIn.size()) {
    sIn.copy(Data(), sIn.size());
    Data()[iLen] = '\0';
  }
  char* Data() { return Aligned() + iAt; }
  std::string_view View() { return {Data(), iLen}; }

 private:
  char* Aligned() {
    const auto iAddress = reinterpret_cast<std::uintptr_t>(acBytes.data());
    return acBytes.data() + ((16 - iAddress % 16) % 16);
  }
  std::vector<char> acBytes;
  std::size_t iAt;
  std::size_t iLen;
};

// Runs fnCall with an output buffer of the size asked for and of a random
// size around the length of the result; the value returned and the bytes
// written, or not, where a result may lie go to the digest.
template <class F>
void Call(Digest& tmpDigest, Random& tmpRandom, std::size_t iLarge, const F& fnCall) {
  std::vector<char> acOut;
  std::int64_t iLen = 0;
  for (int iPass = 0; iPass < 2; ++iPass) {
    const std::size_t iSize =
        iPass == 0 ? iLarge : tmpRandom.Below(iLen >= 0 ? static_cast<std::size_t>(iLen) + 3 : 8);
    acOut.assign(iSize + 16, '\x5A');
    iLen = static_cast<std::int64_t>(fnCall(acOut.data(), iSize));
    tmpDigest.Add(iLen);
    // The result, its terminator and 16 bytes after them, and the slack.
    const std::size_t iHead = (iLen >= 0 ? static_cast<std::size_t>(iLen) + 1 : 1) + 16;
    tmpDigest.Add(acOut.data(), iHead < iSize ? iHead : iSize);
    tmpDigest.Add(acOut.data() + iSize, 16);
  }
}

enum Function {
  kAbs2Rel,
  kRel2Abs,
  kAbs2RelViews,
  kRel2AbsViews,
  kBaseDir,
  kIsAbsolute,
  kNormalize,
  kRelative,
  kAbsolute,
  kNormalBaseDir,
  kFunctions
};
const char* const kFunctionNames[kFunctions] = {
    "Abs2Rel",    "Rel2Abs",   "Abs2Rel-views", "Rel2Abs-views", "BaseDir",
    "IsAbsolute", "Normalize", "Relative",      "Absolute",      "NormalBaseDir"};

template <class P>
void AddDigests(std::size_t iPairs, std::uint64_t iSeed, std::string& sOut) {
  Random tmpRandom(iSeed);
  Digest atmpDigests[kFunctions];
  const std::size_t iLarge = 2 * P::kCapacity;
  const std::size_t iNormalLarge = 2 * P::kNormalCapacity;
  for (std::size_t iPair = 0; iPair < iPairs; ++iPair) {
    const Pair tmpPair = MakePair(tmpRandom, P::kCapacity, P::kNormalCapacity);
    Placed tmpPath(tmpPair.sPath, tmpRandom.Below(16));
    Placed tmpBase(tmpPair.sBase, tmpRandom.Below(16));
    const char* pcPath = tmpPath.Data();
    const char* pcBase = tmpBase.Data();
    const std::string_view sPath = tmpPath.View();
    const std::string_view sBase = tmpBase.View();

    Call(atmpDigests[kAbs2Rel], tmpRandom, iLarge, [&](char* pcOut, std::size_t iSize) {
      return hopwise::Abs2Rel<P>(pcPath, pcOut, iSize, pcBase);
    });
    Call(atmpDigests[kRel2Abs], tmpRandom, iLarge, [&](char* pcOut, std::size_t iSize) {
      return hopwise::Rel2Abs<P>(pcPath, pcOut, iSize, pcBase);
    });
    Call(atmpDigests[kAbs2RelViews], tmpRandom, iLarge, [&](char* pcOut, std::size_t iSize) {
      return hopwise::Abs2Rel<P>(sPath, pcOut, iSize, sBase);
    });
    Call(atmpDigests[kRel2AbsViews], tmpRandom, iLarge, [&](char* pcOut, std::size_t iSize) {
      return hopwise::Rel2Abs<P>(sPath, pcOut, iSize, sBase);
    });
    {
      const hopwise::BaseDir<P> tmpDir(sBase);
      Call(atmpDigests[kBaseDir], tmpRandom, iLarge,
           [&](char* pcOut, std::size_t iSize) { return tmpDir.Abs2Rel(sPath, pcOut, iSize); });
      Call(atmpDigests[kBaseDir], tmpRandom, iLarge,
           [&](char* pcOut, std::size_t iSize) { return tmpDir.Rel2Abs(sPath, pcOut, iSize); });
    }
    atmpDigests[kIsAbsolute].Add(hopwise::IsAbsolute<P>(sPath) ? 1 : 0);
    Call(atmpDigests[kNormalize], tmpRandom, iNormalLarge, [&](char* pcOut, std::size_t iSize) {
      return hopwise::Normalize<P>(sPath, pcOut, iSize);
    });
    Call(atmpDigests[kRelative], tmpRandom, iNormalLarge, [&](char* pcOut, std::size_t iSize) {
      return hopwise::Relative<P>(sPath, sBase, pcOut, iSize);
    });
    Call(atmpDigests[kAbsolute], tmpRandom, iNormalLarge, [&](char* pcOut, std::size_t iSize) {
      return hopwise::Absolute<P>(sPath, sBase, pcOut, iSize);
    });
    // Large (32 KiB for Win32): on the heap.
    const auto tmpNormalBase = std::make_unique<hopwise::NormalBaseDir<P>>(sBase);
    atmpDigests[kNormalBaseDir].Add(tmpNormalBase->Status());
    Call(atmpDigests[kNormalBaseDir], tmpRandom, iNormalLarge, [&](char* pcOut, std::size_t iSize) {
      return tmpNormalBase->Relative(sPath, pcOut, iSize);
    });
    Call(atmpDigests[kNormalBaseDir], tmpRandom, iNormalLarge, [&](char* pcOut, std::size_t iSize) {
      return tmpNormalBase->Absolute(sPath, pcOut, iSize);
    });
  }
  for (int iTmp = 0; iTmp < kFunctions; ++iTmp) {
    sOut +=
        std::string(P::kName) + " " + kFunctionNames[iTmp] + " " + atmpDigests[iTmp].Hex() + "\n";
  }
}

// 100,000 pairs per profile: 200,000 inputs of each kind.
TEST(Digests, AreThoseOfTheX8664Build) {
  std::string sDigests;
  AddDigests<hopwise::Posix>(100000, 20270105, sDigests);
  AddDigests<hopwise::Win32>(100000, 20270106, sDigests);
  const std::string sPath = HOPWISE_TEST_GOLDEN_DIR "/digests.txt";
  std::ifstream tmpFile(sPath, std::ios::binary);
  const std::string sGolden{std::istreambuf_iterator<char>(tmpFile),
                            std::istreambuf_iterator<char>()};
  EXPECT_EQ(sDigests, sGolden) << "the digests of this build, for " << sPath << ":\n" << sDigests;
}

}  // namespace
