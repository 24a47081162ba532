// Every scanning primitive of scan.h, for every block type this machine can
// run, against a byte loop: every text length from 0 to 64, the text at
// every offset within a block, read as bytes with a length, as a
// terminated string and cut short by its limit, over ranges starting and
// ending anywhere, and every block a text can be asked for. Texts sit at
// the very end of a heap block, so a sanitizer build or valgrind's memcheck
// catches any read past them; on POSIX, texts also end right before, and
// start right after, a page that may not be read.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define HOPWISE_TEST_GUARD_PAGES 1
#else
#define HOPWISE_TEST_GUARD_PAGES 0
#endif

#include "scan.h"

namespace {

using hopwise::block::BlockWord;
using hopwise::block::Text;

constexpr char kSep = '/';

// Byte loops, one per primitive, over the bytes a text holds up to its end.
std::size_t LoopCommonPrefix(const std::string& sA, std::size_t iA, const std::string& sB,
                             std::size_t iB) {
  std::size_t iSame = 0;
  while (iA + iSame < sA.size() && iB + iSame < sB.size() && sA[iA + iSame] == sB[iB + iSame]) {
    ++iSame;
  }
  return iSame;
}

std::size_t LoopSkip(const std::string& sText, std::size_t iPos) {
  while (iPos < sText.size() && sText[iPos] == kSep) {
    ++iPos;
  }
  return iPos;
}

std::size_t LoopComponentStart(const std::string& sText, std::size_t iBegin, std::size_t iPos) {
  while (iPos > iBegin && sText[iPos - 1] != kSep) {
    --iPos;
  }
  return iPos;
}

std::size_t LoopTrimEnd(const std::string& sText, std::size_t iBegin, std::size_t iEnd) {
  while (iEnd > iBegin && sText[iEnd - 1] == kSep) {
    --iEnd;
  }
  return iEnd;
}

// Starts of the components of [iBegin, iEnd).
std::vector<std::size_t> LoopStarts(const std::string& sText, std::size_t iBegin,
                                    std::size_t iEnd) {
  std::vector<std::size_t> iStarts;
  for (std::size_t iPos = iBegin; iPos < iEnd; ++iPos) {
    if (sText[iPos] != kSep && (iPos == iBegin || sText[iPos - 1] == kSep)) {
      iStarts.push_back(iPos);
    }
  }
  return iStarts;
}

std::vector<std::size_t> LoopDotDots(const std::string& sText) {
  std::vector<std::size_t> iFound;
  for (std::size_t iStart : LoopStarts(sText, 0, sText.size())) {
    if (sText.compare(iStart, 2, "..") == 0 &&
        (iStart + 2 == sText.size() || sText[iStart + 2] == kSep)) {
      iFound.push_back(iStart);
    }
  }
  return iFound;
}

bool LoopIsDoubled(const std::string& sText, std::size_t iBegin, std::size_t iPos) {
  return iPos > iBegin && sText[iPos] == kSep && sText[iPos - 1] == kSep;
}

std::size_t LoopCountDoubled(const std::string& sText, std::size_t iBegin, std::size_t iEnd) {
  std::size_t iCount = 0;
  for (std::size_t iPos = iBegin; iPos < iEnd; ++iPos) {
    iCount += LoopIsDoubled(sText, iBegin, iPos) ? 1U : 0U;
  }
  return iCount;
}

// Whether a text holds no NUL byte, no separator right after another and
// no "." or ".." component.
bool LoopIsPlain(const std::string& sText) {
  std::size_t iStart = 0;
  for (std::size_t iPos = 0; iPos <= sText.size(); ++iPos) {
    if (iPos < sText.size() && sText[iPos] == '\0') {
      return false;
    }
    if (iPos < sText.size() && sText[iPos] != kSep) {
      continue;
    }
    const std::string sName = sText.substr(iStart, iPos - iStart);
    if (sName == "." || sName == ".." ||
        (iPos > 0 && iPos < sText.size() && sText[iPos - 1] == kSep)) {
      return false;
    }
    iStart = iPos + 1;
  }
  return true;
}

std::string LoopSingle(const std::string& sText, std::size_t iBegin, std::size_t iEnd) {
  std::string sOut;
  for (std::size_t iPos = iBegin; iPos < iEnd; ++iPos) {
    if (!LoopIsDoubled(sText, iBegin, iPos)) {
      sOut += sText[iPos];
    }
  }
  return sOut;
}

// A copy of some bytes at a chosen offset from an aligned heap block that
// ends right after them.
class Placed {
 public:
  Placed(const std::string& sBytes, std::size_t iOffset)
      : pcBlock(new char[iOffset + sBytes.size()]), pcText(pcBlock + iOffset) {
    std::memcpy(pcText, sBytes.data(), sBytes.size());
  }
  ~Placed() { delete[] pcBlock; }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  const char* Data() const { return pcText; }

 private:
  char* pcBlock;
  char* pcText;
};

// Texts dense in separators, full stops and "..", random but fixed; with
// bNul, a NUL byte somewhere.
std::string RandomText(std::mt19937& tmpRandom, std::size_t iLen, bool bNul = false) {
  static const char kBytes[] = {'/', '/', '/', '.', '.', '.', 'a', 'b', '\xff'};
  std::uniform_int_distribution<std::size_t> tmpPick(0, sizeof kBytes - 1);
  std::string sText(iLen, 'a');
  for (char& cTmp : sText) {
    cTmp = kBytes[tmpPick(tmpRandom)];
  }
  if (bNul && iLen > 0) {
    sText[std::uniform_int_distribution<std::size_t>(0, iLen - 1)(tmpRandom)] = '\0';
  }
  return sText;
}

// The bytes a text holds: up to its first NUL.
std::string UpToNul(const std::string& sBytes) { return sBytes.substr(0, sBytes.find('\0')); }

template <class B>
class Primitives : public ::testing::Test {};

#if HOPWISE_HAVE_SSE2
using BlockTypes = ::testing::Types<BlockWord, hopwise::block::BlockSse2>;
#else
using BlockTypes = ::testing::Types<BlockWord>;
#endif
TYPED_TEST_SUITE(Primitives, BlockTypes);

// Calls fnCheck(sText, tmpText) for random texts of every length up to 64
// at every offset in a block, each read three ways: as bytes with their
// length, as a terminated string (a limit far past it) and cut short by a
// limit inside it. sText is what the Text holds up to its end.
template <class B, class Fn>
void ForEveryText(unsigned iSeed, Fn fnCheck) {
  std::mt19937 tmpRandom(iSeed);
  for (std::size_t iLen = 0; iLen <= 64; ++iLen) {
    for (std::size_t iOffset = 0; iOffset < B::kWidth; ++iOffset) {
      for (int iText = 0; iText < 3; ++iText) {
        const std::string sBytes = RandomText(tmpRandom, iLen, iText == 2);
        const std::size_t iCut = iLen / 2 + iOffset % 3;
        const Placed tmpView(sBytes, iOffset);
        const Placed tmpString(sBytes + '\0', iOffset);
        const struct {
          const char* pcHow;
          Text<B> tmpText;
          std::string sText;
        } kReadings[] = {
            {"bytes with their length", Text<B>(tmpView.Data(), iLen), UpToNul(sBytes)},
            {"terminated string", Text<B>(tmpString.Data(), 1000, false), UpToNul(sBytes)},
            {"cut by its limit", Text<B>(tmpView.Data(), iCut < iLen ? iCut : iLen),
             UpToNul(sBytes.substr(0, iCut))},
        };
        for (const auto& tmpReading : kReadings) {
          SCOPED_TRACE(std::string(tmpReading.pcHow) + " \"" + sBytes + "\" at offset " +
                       std::to_string(iOffset));
          fnCheck(tmpReading.sText, tmpReading.tmpText);
          if (::testing::Test::HasFailure()) {
            return;
          }
        }
      }
    }
  }
}

// Ranges [iBegin, iEnd) of a text of iLen bytes: the whole, near its ends,
// and at random.
std::vector<std::pair<std::size_t, std::size_t>> Ranges(std::size_t iLen, unsigned iSeed) {
  std::mt19937 tmpRandom(iSeed + static_cast<unsigned>(iLen));
  std::uniform_int_distribution<std::size_t> tmpPos(0, iLen);
  std::vector<std::pair<std::size_t, std::size_t>> tmpRanges = {{0, iLen}};
  for (std::size_t iEdge = 1; iEdge <= 3 && iEdge <= iLen; ++iEdge) {
    tmpRanges.emplace_back(iEdge, iLen);
    tmpRanges.emplace_back(0, iLen - iEdge);
  }
  for (int iTmp = 0; iTmp < 6; ++iTmp) {
    const std::size_t iBegin = tmpPos(tmpRandom);
    const std::size_t iEnd = tmpPos(tmpRandom);
    tmpRanges.emplace_back(std::min(iBegin, iEnd), std::max(iBegin, iEnd));
  }
  return tmpRanges;
}

std::string Describe(std::size_t iBegin, std::size_t iEnd) {
  return "range [" + std::to_string(iBegin) + ", " + std::to_string(iEnd) + ")";
}

TYPED_TEST(Primitives, MaskAndLanes) {
  using B = TypeParam;
  using Mask = typename B::Mask;
  constexpr std::size_t kW = B::kWidth;
  for (std::size_t iFrom = 0; iFrom <= kW; ++iFrom) {
    const Mask tmpBelow = Mask::Below(iFrom);
    EXPECT_EQ(tmpBelow.Count(), iFrom);
    EXPECT_EQ((~tmpBelow).Count(), kW - iFrom);
    EXPECT_EQ(Mask::From(iFrom).Count(), kW - iFrom);
    if (iFrom > 0) {
      EXPECT_EQ(tmpBelow.Lowest(), 0U);
      EXPECT_EQ(tmpBelow.Highest(), iFrom - 1);
    }
  }
  // Lanes of a block: which bytes match, moved by one to three bytes with
  // the block before coming in, and added up per lane.
  std::mt19937 tmpRandom(11);
  for (std::size_t iRound = 0; iRound < 200; ++iRound) {
    const std::string sPrev = RandomText(tmpRandom, kW);
    const std::string sHere = RandomText(tmpRandom, kW);
    const B tmpPrev(sPrev.data());
    const B tmpHere(sHere.data());
    const auto tmpSeps = tmpHere.Eq(kSep);
    const auto tmpPrevSeps = tmpPrev.Eq(kSep);
    std::vector<std::size_t> iSeps;
    for (std::size_t iByte : tmpSeps.Bits()) {
      iSeps.push_back(iByte);
    }
    std::vector<std::size_t> iExpected;
    for (std::size_t iTmp = 0; iTmp < kW; ++iTmp) {
      if (sHere[iTmp] == kSep) {
        iExpected.push_back(iTmp);
      }
    }
    EXPECT_EQ(iSeps, iExpected);
    const std::string sBoth = sPrev + sHere;
    const auto tmpBefore2 = tmpSeps.template Before<2>(tmpPrevSeps).Bits();
    const auto tmpKeep = tmpHere.Keep(iRound % (kW + 1));
    typename B::Tally tmpTally;
    tmpTally.Add(tmpSeps);
    tmpTally.Add(tmpPrevSeps);
    tmpTally.Add(tmpSeps & tmpPrevSeps);
    std::size_t iCount = 0;
    for (std::size_t iTmp = 0; iTmp < kW; ++iTmp) {
      EXPECT_EQ(static_cast<bool>(tmpBefore2 & Mask::Below(iTmp + 1) & Mask::From(iTmp)),
                sBoth[kW + iTmp - 2] == kSep);
      const bool bKept = iTmp < iRound % (kW + 1);
      EXPECT_EQ(
          static_cast<bool>(tmpKeep.Eq('\0').Bits() & Mask::Below(iTmp + 1) & Mask::From(iTmp)),
          !bKept || sHere[iTmp] == '\0');
      iCount += (sHere[iTmp] == kSep ? 1U : 0U) + (sPrev[iTmp] == kSep ? 1U : 0U) +
                (sHere[iTmp] == kSep && sPrev[iTmp] == kSep ? 1U : 0U);
    }
    EXPECT_EQ(tmpTally.Total(), iCount);
  }
}

TYPED_TEST(Primitives, CommonPrefix) {
  using B = TypeParam;
  std::mt19937 tmpRandom(7);
  for (std::size_t iLen = 0; iLen <= 64; ++iLen) {
    for (std::size_t iOffset = 0; iOffset < B::kWidth; ++iOffset) {
      // Equal texts, and texts differing at every position; read as bytes
      // with their length or as terminated strings.
      const std::string sA = RandomText(tmpRandom, iLen);
      for (std::size_t iDiff = 0; iDiff <= iLen; ++iDiff) {
        std::string sB = sA;
        if (iDiff < iLen) {
          sB[iDiff] = static_cast<char>(sB[iDiff] ^ 0x40);
        }
        const Placed tmpA(sA + '\0', iOffset);
        const Placed tmpB(sB + '\0', (iOffset + iDiff) % B::kWidth);
        for (bool bTerminated : {false, true}) {
          const Text<B> tmpTextA(tmpA.Data(), bTerminated ? 1000 : iLen, !bTerminated);
          const Text<B> tmpTextB(tmpB.Data(), bTerminated ? 1000 : iLen, !bTerminated);
          ASSERT_EQ(hopwise::block::CommonPrefix(tmpTextA, 0, tmpTextB, 0), iDiff)
              << "length " << iLen << ", offset " << iOffset;
          const std::size_t iStartA = iDiff / 2;
          const std::size_t iStartB = iDiff / 3;
          ASSERT_EQ(hopwise::block::CommonPrefix(tmpTextA, iStartA, tmpTextB, iStartB),
                    LoopCommonPrefix(sA, iStartA, sB, iStartB));
        }
        // One text ends where the other goes on.
        const Text<B> tmpShort(tmpA.Data(), iDiff);
        const Text<B> tmpLong(tmpA.Data(), iLen);
        ASSERT_EQ(hopwise::block::CommonPrefix(tmpShort, 0, tmpLong, 0), iDiff);
        ASSERT_EQ(hopwise::block::CommonPrefix(tmpLong, 0, tmpShort, 0), iDiff);
      }
    }
  }
}

TYPED_TEST(Primitives, SeparatorsAtEitherEnd) {
  using B = TypeParam;
  ForEveryText<B>(1, [](const std::string& sText, const Text<B>& tmpText) {
    for (const auto& [iBegin, iEnd] : Ranges(sText.size(), 1)) {
      SCOPED_TRACE(Describe(iBegin, iEnd));
      EXPECT_EQ(hopwise::block::SkipSeparators(tmpText, iBegin, kSep), LoopSkip(sText, iBegin));
      EXPECT_EQ(hopwise::block::TrimSeparators(tmpText, iBegin, iEnd, kSep),
                LoopTrimEnd(sText, iBegin, iEnd));
      EXPECT_EQ(hopwise::block::ComponentStart(tmpText, iBegin, iEnd, kSep),
                LoopComponentStart(sText, iBegin, iEnd));
    }
  });
}

TYPED_TEST(Primitives, Components) {
  using B = TypeParam;
  ForEveryText<B>(2, [](const std::string& sText, const Text<B>& tmpText) {
    for (const auto& [iBegin, iEnd] : Ranges(sText.size(), 2)) {
      SCOPED_TRACE(Describe(iBegin, iEnd));
      typename B::Mask aStarts[64 / B::kWidth + 2];
      const auto tmpCount =
          hopwise::block::CountComponents<B, true>(tmpText, iBegin, kSep, aStarts);
      const auto iStarts = LoopStarts(sText, iBegin, sText.size());
      EXPECT_EQ(tmpCount.iCount, iStarts.size());
      EXPECT_EQ(tmpCount.iEnd, sText.size());
      EXPECT_EQ(tmpCount.bDoubled, LoopCountDoubled(sText, iBegin, sText.size()) > 0);
      EXPECT_EQ(hopwise::block::CountComponents(tmpText, iBegin, kSep).iCount, iStarts.size());
      for (std::size_t iIndex = 0; iIndex < iStarts.size(); ++iIndex) {
        EXPECT_EQ(iBegin + hopwise::block::StartOf<B>(aStarts, tmpCount, iBegin, iIndex),
                  iStarts[iIndex])
            << "start " << iIndex;
      }
    }
  });
}

// Texts as long as the normalised reading takes (32767 bytes), where every
// lane of every block holds a start, or none does: a per-lane sum that
// wraps would lose whole hundreds of components.
TYPED_TEST(Primitives, ComponentsOfLongTexts) {
  using B = TypeParam;
  for (const std::size_t iLen : {std::size_t{4095}, std::size_t{4096 + 17}, std::size_t{32767}}) {
    for (const char* pcUnit : {"/a", "a", "/ab", "//"}) {
      std::string sText;
      while (sText.size() < iLen) {
        sText += pcUnit;
      }
      sText.resize(iLen);
      SCOPED_TRACE("\"" + std::string(pcUnit) + "\" to " + std::to_string(iLen) + " bytes");
      const Text<B> tmpText(sText.data(), sText.size());
      const auto tmpCount = hopwise::block::CountComponents(tmpText, 0, kSep);
      EXPECT_EQ(tmpCount.iCount, LoopStarts(sText, 0, sText.size()).size());
      EXPECT_EQ(tmpCount.iEnd, sText.size());
    }
  }
}

// Every ".." component, in order, and what the same walk finds of the
// whole text.
TYPED_TEST(Primitives, DotDotComponents) {
  using B = TypeParam;
  auto Check = [](const std::string& sText, const Text<B>& tmpText) {
    std::vector<std::size_t> iFound;
    const auto tmpExtent = hopwise::block::ForEachDotDot(
        tmpText, 0, kSep, [&](std::size_t iStart, const hopwise::block::Step<B>& tmpStep) {
          iFound.push_back(iStart);
          // The separators at hand: those of the step's block and the one
          // before, as far back as the text's start.
          const std::size_t iLo = tmpStep.iPos >= B::kWidth ? tmpStep.iPos - B::kWidth : 0;
          for (std::size_t iHi = iLo; iHi <= iStart; ++iHi) {
            std::size_t iExpected = hopwise::block::Step<B>::kNone;
            for (std::size_t iAt = iLo; iAt < iHi; ++iAt) {
              iExpected = sText[iAt] == kSep ? iAt : iExpected;
            }
            EXPECT_EQ(tmpStep.LastSeparatorIn(iLo, iHi), iExpected) << "before " << iHi;
          }
        });
    EXPECT_EQ(iFound, LoopDotDots(sText));
    EXPECT_EQ(tmpExtent.iEnd, sText.size());
    EXPECT_EQ(tmpExtent.bDoubled, LoopCountDoubled(sText, 0, sText.size()) > 0);
  };
  ForEveryText<B>(3, Check);
  // Names with full stops in them are no "..", wherever they fall.
  for (const char* pcText : {"file...cpp", "mod..ule", "...", ".a..", "a../..b", "./..."}) {
    const std::string sText = std::string(pcText) + "/" + pcText;
    SCOPED_TRACE(sText);
    Check(sText, Text<B>(sText.data(), sText.size()));
  }
  for (const char* pcText :
       {"a/b/c/d/e/f/g/h/i", "a/b/c/d/e/f/g/..", "../b/c/d/e/f/g/h/", "a/b/c/d/..ef/g.h/i..",
        "a/b/c/d/e/f/g/h//i", "a/b/c/d/e/f/../h", "a//b/c/d/e/f/../h/../i/..", "../../../..", "..",
        "/..", "a/..", "../a"}) {
    SCOPED_TRACE(pcText);
    const std::string sText = pcText;
    Check(sText, Text<B>(sText.data(), sText.size()));
  }
}

// The last "." or ".." component and the last doubled separator, by
// position, as a loop over the components finds them.
TYPED_TEST(Primitives, UnresolvedParts) {
  using B = TypeParam;
  auto Check = [](const std::string& sText, const Text<B>& tmpText) {
    std::size_t iLastDot = 0;
    for (std::size_t iStart : LoopStarts(sText, 0, sText.size())) {
      const std::size_t iEnd = sText.find(kSep, iStart);
      const std::string sName = sText.substr(iStart, iEnd - iStart);
      if (sName == "." || sName == "..") {
        iLastDot = iStart + 1;
      }
    }
    std::size_t iLastDoubled = 0;
    for (std::size_t iPos = 1; iPos < sText.size(); ++iPos) {
      if (sText[iPos] == kSep && sText[iPos - 1] == kSep) {
        iLastDoubled = iPos;
      }
    }
    const auto tmpFound = hopwise::block::FindUnresolved(tmpText, kSep);
    EXPECT_EQ(tmpFound.iEnd, sText.size());
    EXPECT_EQ(tmpFound.iLastDot, iLastDot);
    EXPECT_EQ(tmpFound.iLastDoubled, iLastDoubled);
  };
  ForEveryText<B>(5, Check);
  for (const char* pcText : {".", "..", "...", ".git/a", "a/.b/..c/c..", "a/./b", "a/b/.", "a/b/..",
                             "../a", "a//b", "//", "a/b/c/d/e/f/g/h/./i"}) {
    SCOPED_TRACE(pcText);
    const std::string sText = pcText;
    Check(sText, Text<B>(sText.data(), sText.size()));
  }
}

// The end is the first NUL byte, or the limit, in every scan that walks to
// it.
// Every block a text can be asked for, from the one that ends at its first
// byte to the one that starts at its end, read forward and backward: the
// text's bytes where they lie, NUL before its start and at its end.
template <class B>
void CheckBlocks(const std::string& sText, const Text<B>& tmpText) {
  constexpr auto kW = static_cast<std::ptrdiff_t>(B::kWidth);
  const auto iEnd = static_cast<std::ptrdiff_t>(sText.size());
  for (std::ptrdiff_t iPos = 1 - kW; iPos <= iEnd; ++iPos) {
    char acBlock[B::kWidth];
    tmpText.BlockAt(iPos).Store(acBlock);
    for (std::ptrdiff_t iLane = 0; iLane < kW && iPos + iLane <= iEnd; ++iLane) {
      const std::ptrdiff_t iAt = iPos + iLane;
      const char cWanted = iAt < 0 || iAt == iEnd ? '\0' : sText[static_cast<std::size_t>(iAt)];
      if (acBlock[iLane] != cWanted) {
        ADD_FAILURE() << "block at " << iPos << ", byte " << iLane;
        return;
      }
    }
  }
}

TYPED_TEST(Primitives, BlocksAtEveryPosition) {
  using B = TypeParam;
  ForEveryText<B>(13, [](const std::string& sText, const Text<B>& tmpText) {
    CheckBlocks(sText, tmpText);
    for (std::size_t iTo : {std::size_t{0}, sText.size() / 2, sText.size() + 1}) {
      SCOPED_TRACE("until " + std::to_string(iTo));
      CheckBlocks(sText.substr(0, iTo), tmpText.Until(iTo));
    }
  });
}

TYPED_TEST(Primitives, NulBytes) {
  using B = TypeParam;
  ForEveryText<B>(7, [](const std::string& sText, const Text<B>& tmpText) {
    for (const auto& [iBegin, iEnd] : Ranges(sText.size(), 7)) {
      SCOPED_TRACE(Describe(iBegin, iEnd));
      EXPECT_EQ(hopwise::block::Walk(tmpText, iBegin, kSep).iEnd, sText.size());
    }
  });
}

// A text is plain, by FindUnresolved, when the walk reaches its end and finds
// nothing to resolve.
template <class B>
bool IsPlainText(const char* pcText, std::size_t iLen) {
  const auto tmpFound = hopwise::block::FindUnresolved(Text<B>(pcText, iLen), kSep);
  return tmpFound.iEnd == iLen && tmpFound.iLastDot == 0 && tmpFound.iLastDoubled == 0;
}

// Random texts are rarely plain, so each range is also made plain and then
// spoilt at one place, in each of the three ways.
TYPED_TEST(Primitives, PlainTexts) {
  using B = TypeParam;
  std::mt19937 tmpRandom(9);
  for (std::size_t iLen = 0; iLen <= 64; ++iLen) {
    for (std::size_t iOffset = 0; iOffset < B::kWidth; ++iOffset) {
      const std::string sRange = RandomText(tmpRandom, iLen, iOffset % 2 == 0);
      std::string sPlain = sRange;
      for (std::size_t iPos = 0; iPos < sPlain.size(); ++iPos) {
        const bool bAfterSep = iPos > 0 && sPlain[iPos - 1] == kSep;
        if (sPlain[iPos] == '\0' || (bAfterSep && (sPlain[iPos] == kSep || sPlain[iPos] == '.'))) {
          sPlain[iPos] = 'a';
        }
      }
      std::vector<std::string> tmpTexts = {sRange, sPlain};
      if (sPlain.size() >= 2) {
        const std::size_t iAt = (iOffset * 7 + iLen * 3) % (sPlain.size() - 1);
        for (const std::string sSpoil : {"//", "/.", "/./", "/../"}) {
          std::string sSpoilt = sPlain;
          sSpoilt.replace(iAt, sSpoil.size(), sSpoil);
          tmpTexts.push_back(sSpoilt.substr(0, sPlain.size()));
        }
        std::string sNul = sPlain;
        sNul[iAt + 1] = '\0';
        tmpTexts.push_back(sNul);
      }
      for (const std::string& sTmp : tmpTexts) {
        const Placed tmpPlaced(sTmp, iOffset);
        EXPECT_EQ(IsPlainText<B>(tmpPlaced.Data(), sTmp.size()), LoopIsPlain(sTmp))
            << "\"" << sTmp << "\"";
      }
    }
  }
}

TYPED_TEST(Primitives, DoubledSeparators) {
  using B = TypeParam;
  ForEveryText<B>(4, [](const std::string& sText, const Text<B>& tmpText) {
    for (const auto& [iBegin, iEnd] : Ranges(sText.size(), 4)) {
      SCOPED_TRACE(Describe(iBegin, iEnd));
      EXPECT_EQ(hopwise::block::Walk(tmpText, iBegin, kSep).bDoubled,
                LoopCountDoubled(sText, iBegin, sText.size()) > 0);

      const std::string sExpected = LoopSingle(sText, iBegin, iEnd);
      // Blocks stored whole and again past each left-out byte, and (where
      // the processor can) packed.
      for (auto fnCopy : {&hopwise::block::CopySingle<B, false>, &hopwise::block::CopySingle<B>}) {
        // Up to a block past the copy may be written over, no further.
        std::vector<char> acOut(sText.size() + B::kWidth + 8, '\x5A');
        char* pcEnd = fnCopy(acOut.data(), tmpText, iBegin, iEnd, kSep);
        EXPECT_EQ(std::string(acOut.data(), pcEnd), sExpected);
        for (std::size_t iTmp = sExpected.size() + B::kWidth; iTmp < acOut.size(); ++iTmp) {
          EXPECT_EQ(acOut[iTmp], '\x5A') << "written past the end at " << iTmp;
        }
      }
    }
  });
}

// Separator runs of every length up to three blocks, so that a block (or
// either half of one) may lose all but one of its bytes, or all of them.
TYPED_TEST(Primitives, LongSeparatorRuns) {
  using B = TypeParam;
  for (std::size_t iRun = 1; iRun <= 3 * B::kWidth; ++iRun) {
    for (std::size_t iOffset = 0; iOffset < B::kWidth; ++iOffset) {
      const std::string sRun(iRun, kSep);
      const std::string sText = "x" + sRun + "yz" + sRun.substr(iRun / 2) + "w" + sRun;
      SCOPED_TRACE("run of " + std::to_string(iRun) + " at offset " + std::to_string(iOffset));
      const Placed tmpPlaced(sText, iOffset);
      const Text<B> tmpText(tmpPlaced.Data(), sText.size());
      for (auto fnCopy : {&hopwise::block::CopySingle<B, false>, &hopwise::block::CopySingle<B>}) {
        std::vector<char> acOut(sText.size() + B::kWidth);
        EXPECT_EQ(std::string(acOut.data(), fnCopy(acOut.data(), tmpText, 0, sText.size(), kSep)),
                  LoopSingle(sText, 0, sText.size()));
        EXPECT_EQ(std::string(acOut.data(), fnCopy(acOut.data(), tmpText, 1, sText.size(), kSep)),
                  LoopSingle(sText, 1, sText.size()));
      }
    }
  }
}

#if HOPWISE_TEST_GUARD_PAGES
// Pages on either side of a readable one that cannot be read: texts that
// end at the readable page's end, or start at its start, are read in place
// up to the page boundary and no further.
class GuardedPage {
 public:
  GuardedPage() : iPage(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* pcMap =
        mmap(nullptr, 3 * iPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    pcPages = pcMap == MAP_FAILED ? nullptr : static_cast<char*>(pcMap);
    if (pcPages != nullptr) {
      mprotect(pcPages, iPage, PROT_NONE);
      mprotect(pcPages + 2 * iPage, iPage, PROT_NONE);
    }
  }
  ~GuardedPage() {
    if (pcPages != nullptr) {
      munmap(pcPages, 3 * iPage);
    }
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  bool Ok() const { return pcPages != nullptr; }
  // sBytes placed so that they end at the page's end, or start at its start.
  const char* AtEnd(const std::string& sBytes) {
    char* pcAt = pcPages + 2 * iPage - sBytes.size();
    std::memcpy(pcAt, sBytes.data(), sBytes.size());
    return pcAt;
  }
  const char* AtStart(const std::string& sBytes) {
    std::memcpy(pcPages + iPage, sBytes.data(), sBytes.size());
    return pcPages + iPage;
  }

 private:
  std::size_t iPage;
  char* pcPages;
};

TYPED_TEST(Primitives, PageBoundaries) {
  using B = TypeParam;
  GuardedPage tmpPage;
  ASSERT_TRUE(tmpPage.Ok());
  std::mt19937 tmpRandom(12);
  for (std::size_t iLen = 0; iLen <= 48; ++iLen) {
    for (int iText = 0; iText < 4; ++iText) {
      const std::string sBytes = RandomText(tmpRandom, iLen);
      SCOPED_TRACE("\"" + sBytes + "\"");
      // Bytes with their length at the page's end, a terminated string
      // there, and one at the page's start, read backwards from its end.
      for (int iHow = 0; iHow < 3; ++iHow) {
        const char* pcText = iHow == 0   ? tmpPage.AtEnd(sBytes)
                             : iHow == 1 ? tmpPage.AtEnd(sBytes + '\0')
                                         : tmpPage.AtStart(sBytes + '\0');
        const std::size_t iLimit = iHow == 0 ? iLen : 1000;
        const Text<B> tmpText(pcText, iLimit, iHow == 0);
        const std::size_t iEnd = sBytes.size();
        EXPECT_EQ(hopwise::block::Walk(tmpText, 0, kSep).iEnd, iEnd);
        const auto tmpCount = hopwise::block::CountComponents(tmpText, 0, kSep);
        EXPECT_EQ(tmpCount.iCount, LoopStarts(sBytes, 0, iEnd).size());
        EXPECT_EQ(tmpCount.iEnd, iEnd);
        EXPECT_EQ(hopwise::block::CommonPrefix(tmpText, 0, tmpText, 0), iEnd);
        EXPECT_EQ(hopwise::block::SkipSeparators(tmpText, 0, kSep), LoopSkip(sBytes, 0));
        EXPECT_EQ(hopwise::block::ComponentStart(tmpText, 0, iEnd, kSep),
                  LoopComponentStart(sBytes, 0, iEnd));
        EXPECT_EQ(hopwise::block::TrimSeparators(tmpText, 0, iEnd, kSep),
                  LoopTrimEnd(sBytes, 0, iEnd));
        std::vector<std::size_t> iFound;
        hopwise::block::ForEachDotDot(
            tmpText, 0, kSep, [&](std::size_t iStart, const auto&) { iFound.push_back(iStart); });
        EXPECT_EQ(iFound, LoopDotDots(sBytes));
        CheckBlocks(sBytes, tmpText);
        std::vector<char> acOut(iEnd + B::kWidth);
        EXPECT_EQ(std::string(acOut.data(),
                              hopwise::block::CopySingle(acOut.data(), tmpText, 0, iEnd, kSep)),
                  LoopSingle(sBytes, 0, iEnd));
      }
      EXPECT_EQ(IsPlainText<B>(tmpPage.AtEnd(sBytes), iLen), LoopIsPlain(sBytes));
    }
  }
}
#endif

}  // namespace
