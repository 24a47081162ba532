// Every scanning primitive of scan.h, for every block type this machine can
// run, against a byte loop: every text length from 0 to 64, the text at
// every offset within a block, ranges starting and ending anywhere. Texts
// sit at the very end of a heap block, so a sanitizer build catches any
// read past them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scan.h"

namespace {

using hopwise::block::BlockWord;

constexpr char kSep = '/';

// Byte loops, one per primitive.
std::size_t LoopCommonPrefix(const char* pcA, const char* pcB, std::size_t iLimit) {
  std::size_t iPos = 0;
  while (iPos < iLimit && pcA[iPos] == pcB[iPos]) {
    ++iPos;
  }
  return iPos;
}

std::size_t LoopSkip(const std::string& sText, std::size_t iBegin, std::size_t iEnd) {
  while (iBegin < iEnd && sText[iBegin] == kSep) {
    ++iBegin;
  }
  return iBegin;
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

std::size_t LoopClimbBack(const std::string& sText, std::size_t iBegin, std::size_t iEnd,
                          std::size_t iClimb) {
  const auto iStarts = LoopStarts(sText, iBegin, iEnd);
  if (iClimb == 0) {
    return iEnd;
  }
  return iClimb > iStarts.size() ? iBegin : iStarts[iStarts.size() - iClimb];
}

std::size_t LoopFindDotDot(const std::string& sText, std::size_t iBegin, std::size_t iEnd) {
  for (std::size_t iStart : LoopStarts(sText, iBegin, iEnd)) {
    if (iStart + 2 <= iEnd && sText.compare(iStart, 2, "..") == 0 &&
        (iStart + 2 == iEnd || sText[iStart + 2] == kSep)) {
      return iStart;
    }
  }
  return iEnd;
}

std::size_t LoopFindLastDotDot(const std::string& sText, std::size_t iBegin, std::size_t iEnd) {
  std::size_t iLast = iEnd;
  for (std::size_t iStart : LoopStarts(sText, iBegin, iEnd)) {
    if (iStart + 2 <= iEnd && sText.compare(iStart, 2, "..") == 0 &&
        (iStart + 2 == iEnd || sText[iStart + 2] == kSep)) {
      iLast = iStart;
    }
  }
  return iLast;
}

bool LoopIsDoubled(const std::string& sText, std::size_t iBegin, std::size_t iPos) {
  return iPos > iBegin && sText[iPos] == kSep && sText[iPos - 1] == kSep;
}

// Whether a text holds no NUL byte and no separator right before a
// separator or a full stop.
bool LoopIsPlain(const std::string& sText) {
  for (std::size_t iPos = 0; iPos < sText.size(); ++iPos) {
    if (sText[iPos] == '\0' ||
        (iPos > 0 && sText[iPos - 1] == kSep && (sText[iPos] == kSep || sText[iPos] == '.'))) {
      return false;
    }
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

// A copy of a text at a chosen offset from an aligned heap block that ends
// right after the text.
class Placed {
 public:
  Placed(const std::string& sText, std::size_t iOffset)
      : pcBlock(new char[iOffset + sText.size()]), pcText(pcBlock + iOffset) {
    std::memcpy(pcText, sText.data(), sText.size());
  }
  ~Placed() { delete[] pcBlock; }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  const char* Data() const { return pcText; }

 private:
  char* pcBlock;
  char* pcText;
};

// Texts dense in separators, full stops and "..", random but fixed.
std::string RandomText(std::mt19937& tmpRandom, std::size_t iLen) {
  static const char kBytes[] = {'/', '/', '/', '.', '.', '.', 'a', 'b', '\0', '\xff'};
  std::uniform_int_distribution<std::size_t> tmpPick(0, sizeof kBytes - 1);
  std::string sText(iLen, 'a');
  for (char& cTmp : sText) {
    cTmp = kBytes[tmpPick(tmpRandom)];
  }
  return sText;
}

template <class B>
class Primitives : public ::testing::Test {};

#if HOPWISE_HAVE_SSE2
using BlockTypes = ::testing::Types<BlockWord, hopwise::block::BlockSse2>;
#else
using BlockTypes = ::testing::Types<BlockWord>;
#endif
TYPED_TEST_SUITE(Primitives, BlockTypes);

// Calls fnCheck(sText, pcText, iBegin, iEnd) for texts of every length up
// to 64 at every offset in a block, over ranges that start and end near the
// ends, near block boundaries and at random.
template <class B, class Fn>
void ForEveryRange(unsigned iSeed, Fn fnCheck) {
  std::mt19937 tmpRandom(iSeed);
  for (std::size_t iLen = 0; iLen <= 64; ++iLen) {
    for (std::size_t iOffset = 0; iOffset < B::kWidth; ++iOffset) {
      for (int iText = 0; iText < 3; ++iText) {
        const std::string sText = RandomText(tmpRandom, iLen);
        const Placed tmpPlaced(sText, iOffset);
        std::uniform_int_distribution<std::size_t> tmpPos(0, iLen);
        std::vector<std::pair<std::size_t, std::size_t>> tmpRanges = {{0, iLen}};
        for (std::size_t iEdge = 1; iEdge <= 3 && iEdge <= iLen; ++iEdge) {
          tmpRanges.emplace_back(iEdge, iLen);
          tmpRanges.emplace_back(0, iLen - iEdge);
        }
        for (int iTmp = 0; iTmp < 6; ++iTmp) {
          std::size_t iBegin = tmpPos(tmpRandom);
          std::size_t iEnd = tmpPos(tmpRandom);
          tmpRanges.emplace_back(std::min(iBegin, iEnd), std::max(iBegin, iEnd));
        }
        for (const auto& [iBegin, iEnd] : tmpRanges) {
          SCOPED_TRACE("text \"" + sText + "\" at offset " + std::to_string(iOffset) + ", range [" +
                       std::to_string(iBegin) + ", " + std::to_string(iEnd) + ")");
          fnCheck(sText, tmpPlaced.Data(), iBegin, iEnd);
          if (::testing::Test::HasFailure()) {
            return;
          }
        }
      }
    }
  }
}

TYPED_TEST(Primitives, CommonPrefix) {
  using B = TypeParam;
  std::mt19937 tmpRandom(7);
  for (std::size_t iLen = 0; iLen <= 64; ++iLen) {
    for (std::size_t iOffset = 0; iOffset < B::kWidth; ++iOffset) {
      // Equal texts, and texts differing at every position.
      const std::string sA = RandomText(tmpRandom, iLen);
      for (std::size_t iDiff = 0; iDiff <= iLen; ++iDiff) {
        std::string sB = sA;
        if (iDiff < iLen) {
          sB[iDiff] = static_cast<char>(sB[iDiff] ^ 0x40);
        }
        const Placed tmpA(sA, iOffset);
        const Placed tmpB(sB, (iOffset + iDiff) % B::kWidth);
        ASSERT_EQ(hopwise::block::CommonPrefix<B>(tmpA.Data(), tmpB.Data(), iLen), iDiff)
            << "length " << iLen << ", offset " << iOffset;
        ASSERT_EQ(hopwise::block::CommonPrefix<B>(tmpA.Data(), tmpB.Data(), iDiff),
                  LoopCommonPrefix(sA.data(), sB.data(), iDiff));
      }
    }
  }
}

TYPED_TEST(Primitives, SeparatorsAtEitherEnd) {
  using B = TypeParam;
  ForEveryRange<B>(
      1, [](const std::string& sText, const char* pcText, std::size_t iBegin, std::size_t iEnd) {
        const std::size_t iLen = sText.size();
        EXPECT_EQ((hopwise::block::SkipSeparators<B>(pcText, iLen, iBegin, iEnd, kSep)),
                  LoopSkip(sText, iBegin, iEnd));
        EXPECT_EQ((hopwise::block::TrimEnd<B>(pcText, iLen, iBegin, iEnd, kSep)),
                  LoopTrimEnd(sText, iBegin, iEnd));
        EXPECT_EQ((hopwise::block::ComponentStart<B>(pcText, iLen, iBegin, iEnd, kSep)),
                  LoopComponentStart(sText, iBegin, iEnd));
      });
}

TYPED_TEST(Primitives, Components) {
  using B = TypeParam;
  ForEveryRange<B>(
      2, [](const std::string& sText, const char* pcText, std::size_t iBegin, std::size_t iEnd) {
        const std::size_t iLen = sText.size();
        const std::size_t iCount = LoopStarts(sText, iBegin, iEnd).size();
        EXPECT_EQ((hopwise::block::CountComponents<B>(pcText, iLen, iBegin, iEnd, kSep)), iCount);
        for (std::size_t iClimb = 0; iClimb <= iCount + 1; ++iClimb) {
          EXPECT_EQ((hopwise::block::ClimbBack<B>(pcText, iLen, iBegin, iEnd, iClimb, kSep)),
                    LoopClimbBack(sText, iBegin, iEnd, iClimb))
              << "climbing " << iClimb;
        }
      });
}

TYPED_TEST(Primitives, DotDotComponents) {
  using B = TypeParam;
  ForEveryRange<B>(
      3, [](const std::string& sText, const char* pcText, std::size_t iBegin, std::size_t iEnd) {
        EXPECT_EQ((hopwise::block::FindDotDot<B>(pcText, sText.size(), iBegin, iEnd, kSep)),
                  LoopFindDotDot(sText, iBegin, iEnd));
      });
  // Names with full stops in them are no "..", wherever they fall.
  for (const char* pcText : {"file...cpp", "mod..ule", "...", ".a..", "a../..b", "./..."}) {
    const std::string sText = std::string(pcText) + "/" + pcText;
    EXPECT_EQ((hopwise::block::FindDotDot<B>(sText.data(), sText.size(), 0, sText.size(), kSep)),
              sText.size())
        << sText;
  }
}

// What the scan of a run of names finds, except in a text shorter than a
// block, which is left to the general primitives.
TYPED_TEST(Primitives, RunsOfNames) {
  using B = TypeParam;
  auto Check = [](const std::string& sText, const char* pcText, std::size_t iBegin,
                  std::size_t iEnd) {
    const auto tmpScan = hopwise::block::ScanRun<B>(pcText, sText.size(), iBegin, iEnd, kSep);
    if (iBegin < iEnd && sText.size() < B::kWidth) {
      EXPECT_FALSE(tmpScan.bScanned);
      return;
    }
    bool bDoubled = false;
    for (std::size_t iPos = iBegin; iPos < iEnd; ++iPos) {
      bDoubled = bDoubled || LoopIsDoubled(sText, iBegin, iPos);
    }
    EXPECT_TRUE(tmpScan.bScanned);
    EXPECT_EQ(tmpScan.bDoubled, bDoubled);
    EXPECT_EQ(tmpScan.iDotDot, LoopFindDotDot(sText, iBegin, iEnd));
    EXPECT_EQ(tmpScan.iLastDotDot, LoopFindLastDotDot(sText, iBegin, iEnd));
  };
  ForEveryRange<B>(6, Check);
  for (const char* pcText :
       {"a/b/c/d/e/f/g/h/i", "a/b/c/d/e/f/g/..", "../b/c/d/e/f/g/h/", "a/b/c/d/..ef/g.h/i..",
        "a/b/c/d/e/f/g/h//i", "a/b/c/d/e/f/../h", "a//b/c/d/e/f/../h/../i/.."}) {
    SCOPED_TRACE(pcText);
    const std::string sText = pcText;
    Check(sText, sText.data(), 0, sText.size());
  }
}

TYPED_TEST(Primitives, NulBytes) {
  using B = TypeParam;
  ForEveryRange<B>(
      7, [](const std::string& sText, const char* pcText, std::size_t iBegin, std::size_t iEnd) {
        const bool bNul = sText.substr(iBegin, iEnd - iBegin).find('\0') != std::string::npos;
        EXPECT_EQ((hopwise::block::HasByte<B>(pcText + iBegin, iEnd - iBegin, '\0')), bNul);
      });
}

// Random texts are rarely plain, so each range is also made plain and then
// spoilt at one place, in each of the three ways.
TYPED_TEST(Primitives, PlainTexts) {
  using B = TypeParam;
  ForEveryRange<B>(9, [](const std::string& sText, const char*, std::size_t iBegin,
                         std::size_t iEnd) {
    const std::string sRange = sText.substr(iBegin, iEnd - iBegin);
    std::string sPlain = sRange;
    for (std::size_t iPos = 0; iPos < sPlain.size(); ++iPos) {
      const bool bAfterSep = iPos > 0 && sPlain[iPos - 1] == kSep;
      if (sPlain[iPos] == '\0' || (bAfterSep && (sPlain[iPos] == kSep || sPlain[iPos] == '.'))) {
        sPlain[iPos] = 'a';
      }
    }
    std::vector<std::string> tmpTexts = {sRange, sPlain};
    if (sPlain.size() >= 2) {
      const std::size_t iAt = (iBegin * 7 + iEnd * 3) % (sPlain.size() - 1);
      for (const char cNext : {kSep, '.'}) {
        std::string sSpoilt = sPlain;
        sSpoilt[iAt] = kSep;
        sSpoilt[iAt + 1] = cNext;
        tmpTexts.push_back(sSpoilt);
      }
      std::string sNul = sPlain;
      sNul[iAt + 1] = '\0';
      tmpTexts.push_back(sNul);
    }
    for (const std::string& sTmp : tmpTexts) {
      const Placed tmpPlaced(sTmp, iBegin % B::kWidth);
      EXPECT_EQ((hopwise::block::IsPlain<B>(tmpPlaced.Data(), sTmp.size(), kSep)),
                LoopIsPlain(sTmp))
          << "\"" << sTmp << "\"";
    }
  });
}

TYPED_TEST(Primitives, DoubledSeparators) {
  using B = TypeParam;
  ForEveryRange<B>(
      4, [](const std::string& sText, const char* pcText, std::size_t iBegin, std::size_t iEnd) {
        const std::size_t iLen = sText.size();
        std::size_t iFirst = iEnd;
        std::size_t iCount = 0;
        for (std::size_t iPos = iEnd; iPos-- > iBegin;) {
          if (LoopIsDoubled(sText, iBegin, iPos)) {
            iFirst = iPos;
            ++iCount;
          }
        }
        if (iEnd - iBegin >= B::kWidth) {
          EXPECT_EQ((hopwise::block::HasDoubled<B>(pcText, iBegin, iEnd, kSep)), iFirst != iEnd);
        }
        EXPECT_EQ((hopwise::block::CountDoubled<B>(pcText, iLen, iBegin, iEnd, kSep)), iCount);

        const std::string sExpected = LoopSingle(sText, iBegin, iEnd);
        std::vector<char> acOut(iLen + 8, '\x5A');
        char* pcEnd = hopwise::block::CopySingle<B>(acOut.data(), pcText, iLen, iBegin, iEnd, kSep);
        EXPECT_EQ(std::string(acOut.data(), pcEnd), sExpected);
        for (std::size_t iTmp = sExpected.size(); iTmp < acOut.size(); ++iTmp) {
          EXPECT_EQ(acOut[iTmp], '\x5A') << "written past the end at " << iTmp;
        }
      });
}

}  // namespace
