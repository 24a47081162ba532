// Single-pass conversions: components are compared in place in the caller's
// strings, common prefixes and component counts are found a block at a
// time, and runs that need no change are copied with one memcpy. The results
// are those of the literal implementation in reference.cpp, byte for byte.
//
// Both conversions reduce to a few ranges of the inputs:
//   Abs2Rel: with m base components, p leading components shared with the
//     path, the result is (m - p) parent steps and the path's components
//     after the p-th. Only the base's components after the shared part are
//     counted, and the path's rest is copied.
//   Rel2Abs: a ".." of the relative path cancels the nearest earlier name
//     that survives; walking the relative path backwards finds which names
//     survive and how many ".." are left over, which remove that many base
//     components (never more than there are). The result is the rest of the
//     base followed by the surviving names.
#include "fast.h"

#include <cstdint>
#include <cstring>

#include "hopwise/hopwise.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define HOPWISE_FAST_SSE2 1
#include <emmintrin.h>
#else
#define HOPWISE_FAST_SSE2 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define HOPWISE_INLINE inline __attribute__((always_inline))
#else
#define HOPWISE_INLINE inline
#endif

namespace hopwise::fast {
namespace {

using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101ULL;
constexpr Word kHigh = 0x8080808080808080ULL;
constexpr Word kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// Eight bytes as a little-endian word: byte i of the string is byte i of
// the word, whatever the host.
Word Load(const char* pcBytes) {
  Word iWord;
  std::memcpy(&iWord, pcBytes, sizeof iWord);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  iWord = __builtin_bswap64(iWord);
#endif
  return iWord;
}

// 0x80 in every byte of iWord equal to cByte, 0 elsewhere; exact, with no
// borrow between bytes.
Word ByteMask(Word iWord, char cByte) {
  const Word iX = iWord ^ (kOnes * static_cast<unsigned char>(cByte));
  return ~(((iX & kLow7) + kLow7) | iX | kLow7);
}

// Number of bytes of a mask with only high bits set.
std::size_t CountMarked(Word iMask) {
  return static_cast<std::size_t>((((iMask >> 7) * kOnes) >> 56) & 0xFF);
}

// Index of the lowest byte that differs between two different words.
std::size_t FirstDifference(Word iX, Word iY) {
  const Word iDiff = iX ^ iY;
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<std::size_t>(__builtin_ctzll(iDiff)) / 8;
#else
  std::size_t iTmp = 0;
  while (((iDiff >> (8 * iTmp)) & 0xFF) == 0) {
    ++iTmp;
  }
  return iTmp;
#endif
}

// Bit helpers for the 16-bit masks of the SSE2 blocks.
std::size_t LowestBit(std::uint32_t iBits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<std::size_t>(__builtin_ctz(iBits));
#else
  std::size_t iTmp = 0;
  while ((iBits & 1) == 0) {
    iBits >>= 1;
    ++iTmp;
  }
  return iTmp;
#endif
}

std::size_t HighestBit(std::uint32_t iBits) {
#if defined(__GNUC__) || defined(__clang__)
  return 31 - static_cast<std::size_t>(__builtin_clz(iBits));
#else
  std::size_t iTmp = 31;
  while ((iBits >> iTmp) == 0) {
    --iTmp;
  }
  return iTmp;
#endif
}

// Set bits of every byte value: two look-ups count a 16-bit mask, shorter
// than the shift-and-add sequence where popcnt is not part of the target.
struct BitCounts {
  unsigned char acCount[256];
  constexpr BitCounts() : acCount() {
    for (unsigned iTmp = 0; iTmp < 256; ++iTmp) {
      acCount[iTmp] = static_cast<unsigned char>((iTmp & 1) + acCount[iTmp / 2]);
    }
  }
};
constexpr BitCounts kBitCounts{};

std::size_t CountBits16(std::uint32_t iBits) {
  return static_cast<std::size_t>(kBitCounts.acCount[iBits & 0xFF]) +
         kBitCounts.acCount[(iBits >> 8) & 0xFF];
}

#if HOPWISE_FAST_SSE2
constexpr std::size_t kBlock = 16;

__m128i LoadBlock(const char* pcBytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pcBytes));
}

// One bit per byte of the block that equals cByte.
std::uint32_t BlockBits(const char* pcBytes, char cByte) {
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(LoadBlock(pcBytes), _mm_set1_epi8(cByte))));
}

// Loaded at kTailMask + n: 0x00 in the first 16 - n bytes, 0xFF in the last
// n, to keep the last n bytes of a block that overlaps bytes already seen.
alignas(16) constexpr unsigned char kTailMask[2 * kBlock] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

__m128i TailMask(std::size_t iRest) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailMask + iRest));
}
#endif

// Length of the common prefix of two strings, both at least iLimit bytes.
HOPWISE_INLINE std::size_t CommonPrefix(const char* pcA, const char* pcB, std::size_t iLimit) {
  std::size_t iPos = 0;
#if HOPWISE_FAST_SSE2
  if (iLimit >= kBlock) {
    auto Equal = [&](std::size_t iAt) {
      return static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(LoadBlock(pcA + iAt), LoadBlock(pcB + iAt))));
    };
    for (; iPos + kBlock <= iLimit; iPos += kBlock) {
      const std::uint32_t iSame = Equal(iPos);
      if (iSame != 0xFFFFU) {
        return iPos + LowestBit(~iSame);
      }
    }
    if (iPos == iLimit) {
      return iPos;
    }
    // The last block again, overlapping bytes already found equal.
    const std::uint32_t iSame = Equal(iLimit - kBlock);
    return iSame == 0xFFFFU ? iLimit : iLimit - kBlock + LowestBit(~iSame);
  }
#endif
  for (; iPos + sizeof(Word) <= iLimit; iPos += sizeof(Word)) {
    const Word iX = Load(pcA + iPos);
    const Word iY = Load(pcB + iPos);
    if (iX != iY) {
      return iPos + FirstDifference(iX, iY);
    }
  }
  if (iPos == iLimit) {
    return iPos;
  }
  if (iLimit >= sizeof(Word)) {
    // The last word again, overlapping bytes already found equal: no
    // byte loop, no read past either string.
    const Word iX = Load(pcA + iLimit - sizeof(Word));
    const Word iY = Load(pcB + iLimit - sizeof(Word));
    return iX == iY ? iLimit : iLimit - sizeof(Word) + FirstDifference(iX, iY);
  }
  while (iPos < iLimit && pcA[iPos] == pcB[iPos]) {
    ++iPos;
  }
  return iPos;
}

// Index of the highest marked byte of a non-zero mask.
std::size_t LastMarked(Word iMask) {
#if defined(__GNUC__) || defined(__clang__)
  return 7 - static_cast<std::size_t>(__builtin_clzll(iMask)) / 8;
#else
  std::size_t iTmp = 7;
  while (((iMask >> (8 * iTmp)) & 0x80) == 0) {
    --iTmp;
  }
  return iTmp;
#endif
}

// The start of the component that position iPos is in or right after: one
// past the last separator before iPos, or 0.
template <class P>
HOPWISE_INLINE std::size_t ComponentStart(const char* pcPath, std::size_t iPos) {
#if HOPWISE_FAST_SSE2
  for (; iPos >= kBlock; iPos -= kBlock) {
    const std::uint32_t iSep = BlockBits(pcPath + iPos - kBlock, P::kSeparator);
    if (iSep != 0) {
      return iPos - kBlock + HighestBit(iSep) + 1;
    }
  }
#endif
  for (; iPos >= sizeof(Word); iPos -= sizeof(Word)) {
    const Word iSep = ByteMask(Load(pcPath + iPos - sizeof(Word)), P::kSeparator);
    if (iSep != 0) {
      return iPos - sizeof(Word) + LastMarked(iSep) + 1;
    }
  }
  while (iPos > 0 && pcPath[iPos - 1] != P::kSeparator) {
    --iPos;
  }
  return iPos;
}

// What a range of a path holds: its components, its separators, whether two
// separators stand side by side, and whether two full stops do (a cheap
// superset of "has a .. component").
struct Shape {
  std::size_t iComponents = 0;
  std::size_t iSeparators = 0;
  bool bDoubled = false;
  bool bDots = false;
};

// Scans [iBegin, iEnd) of the string at pcPath.
// What a caller of Scan needs: counts of components and separators, the
// doubled-separator flag, the two-full-stops flag. Each one left out is
// work saved in the loop.
enum ScanWhat : unsigned { kCounts = 1, kDoubled = 2, kDots = 4 };

#if HOPWISE_FAST_SSE2
// Sixteen bytes at a time; per-byte counts are kept in the lanes of a
// vector (a range of a path is far shorter than 255 blocks).
template <class P, unsigned kWhat>
HOPWISE_INLINE Shape ScanBlocks(const char* pcPath, std::size_t iBegin, std::size_t iEnd) {
  static_assert(P::kCapacity < 255 * kBlock, "per-lane counters would overflow");
  const __m128i vSepByte = _mm_set1_epi8(P::kSeparator);
  const __m128i vDotByte = _mm_set1_epi8('.');
  const __m128i vZero = _mm_setzero_si128();
  const __m128i vAll = _mm_set1_epi8(-1);
  // Byte 0 of each carry is the last byte of the block before; before the
  // range there is a separator by definition.
  __m128i vCarrySep = _mm_cvtsi32_si128(0xFF);
  __m128i vCarryDot = vZero;
  __m128i vStarts = vZero;
  __m128i vSeps = vZero;
  __m128i vDoubled = vZero;
  __m128i vDots = vZero;
  auto Step = [&](__m128i vBytes, __m128i vValid, __m128i vBefore) {
    const __m128i vSepRaw = _mm_cmpeq_epi8(vBytes, vSepByte);
    const __m128i vSep = _mm_and_si128(vSepRaw, vValid);
    const __m128i vSepBefore = _mm_or_si128(_mm_slli_si128(vSepRaw, 1), vBefore);
    if ((kWhat & kCounts) != 0) {
      vStarts = _mm_sub_epi8(vStarts, _mm_andnot_si128(vSep, _mm_and_si128(vSepBefore, vValid)));
      vSeps = _mm_sub_epi8(vSeps, vSep);
    }
    if ((kWhat & kDoubled) != 0) {
      vDoubled = _mm_or_si128(vDoubled, _mm_and_si128(vSep, vSepBefore));
    }
    if ((kWhat & kDots) != 0) {
      const __m128i vDotRaw = _mm_cmpeq_epi8(vBytes, vDotByte);
      const __m128i vDotBefore = _mm_or_si128(_mm_slli_si128(vDotRaw, 1), vCarryDot);
      vDots = _mm_or_si128(vDots, _mm_and_si128(_mm_and_si128(vDotRaw, vValid), vDotBefore));
      vCarryDot = _mm_srli_si128(vDotRaw, 15);
    }
    vCarrySep = _mm_srli_si128(vSepRaw, 15);
  };
  std::size_t iPos = iBegin;
  for (; iPos + kBlock <= iEnd; iPos += kBlock) {
    Step(LoadBlock(pcPath + iPos), vAll, vCarrySep);
  }
  const std::size_t iRest = iEnd - iPos;
  if (iRest > 0) {
    // The block that ends with the range; its first 16 - iRest bytes were
    // seen already, and the byte before the first new one is in the block
    // itself, except at the start of the range, where a separator is put.
    const __m128i vValid = TailMask(iRest);
    const __m128i vFirst = iPos == iBegin ? _mm_xor_si128(vValid, TailMask(iRest - 1)) : vZero;
    vCarryDot = vZero;
    Step(LoadBlock(pcPath + iEnd - kBlock), vValid, vFirst);
  }
  auto Sum = [&](__m128i vCounts) {
    const __m128i vSums = _mm_sad_epu8(vCounts, vZero);
    return static_cast<std::size_t>(_mm_cvtsi128_si32(vSums)) +
           static_cast<std::size_t>(_mm_extract_epi16(vSums, 4));
  };
  Shape tmpShape;
  if ((kWhat & kCounts) != 0) {
    tmpShape.iComponents = Sum(vStarts);
    tmpShape.iSeparators = Sum(vSeps);
  }
  tmpShape.bDoubled = _mm_movemask_epi8(vDoubled) != 0;
  tmpShape.bDots = _mm_movemask_epi8(vDots) != 0;
  return tmpShape;
}
#endif

template <class P, unsigned kWhat>
HOPWISE_INLINE Shape Scan(const char* pcPath, std::size_t iBegin, std::size_t iEnd) {
#if HOPWISE_FAST_SSE2
  if (iEnd >= kBlock) {
    return ScanBlocks<P, kWhat>(pcPath, iBegin, iEnd);
  }
#endif
  Shape tmpShape;
  // The byte before the range counts as a separator, so that a component
  // at its very start is counted.
  Word iPrevSep = 0x80;
  Word iPrevDot = 0;
  Word iDoubled = 0;
  Word iDots = 0;
  auto Step = [&](Word iWord, Word iValid) {
    const Word iSep = ByteMask(iWord, P::kSeparator) & iValid;
    const Word iDot = ByteMask(iWord, '.') & iValid;
    const Word iSepBefore = (iSep << 8) | iPrevSep;
    tmpShape.iComponents += CountMarked(~iSep & iValid & iSepBefore);
    tmpShape.iSeparators += CountMarked(iSep);
    iDoubled |= iSep & iSepBefore;
    iDots |= iDot & ((iDot << 8) | iPrevDot);
    iPrevSep = iSep >> 56;
    iPrevDot = iDot >> 56;
  };
  std::size_t iPos = iBegin;
  for (; iPos + sizeof(Word) <= iEnd; iPos += sizeof(Word)) {
    Step(Load(pcPath + iPos), kHigh);
  }
  const std::size_t iRest = iEnd - iPos;
  if (iRest > 0 && iEnd >= sizeof(Word)) {
    // The last iRest bytes, from a word that ends with the range: the bytes
    // before them were counted already and are shifted out.
    const Word iWord = Load(pcPath + iEnd - sizeof(Word)) >> (8 * (sizeof(Word) - iRest));
    Step(iWord, kHigh & ((Word{1} << (8 * iRest)) - 1));
  } else if (iRest > 0) {
    bool bPrevSep = iPrevSep != 0;
    bool bPrevDot = iPrevDot != 0;
    for (; iPos < iEnd; ++iPos) {
      const bool bSep = pcPath[iPos] == P::kSeparator;
      const bool bDot = pcPath[iPos] == '.';
      tmpShape.iComponents += (!bSep && bPrevSep) ? 1 : 0;
      tmpShape.iSeparators += bSep ? 1 : 0;
      iDoubled |= (bSep && bPrevSep) ? 1 : 0;
      iDots |= (bDot && bPrevDot) ? 1 : 0;
      bPrevSep = bSep;
      bPrevDot = bDot;
    }
  }
  tmpShape.bDoubled = iDoubled != 0;
  tmpShape.bDots = iDots != 0;
  return tmpShape;
}

// A range [iBegin, iEnd) of a string with separators at both ends removed.
struct Range {
  std::size_t iBegin;
  std::size_t iEnd;
};

template <class P>
HOPWISE_INLINE Range Trim(const char* pcPath, std::size_t iBegin, std::size_t iEnd) {
  while (iBegin < iEnd && pcPath[iBegin] == P::kSeparator) {
    ++iBegin;
  }
  while (iEnd > iBegin && pcPath[iEnd - 1] == P::kSeparator) {
    --iEnd;
  }
  return {iBegin, iEnd};
}

// A trimmed range and its length once written with single separators.
struct Segment {
  Range tmpRange;
  Shape tmpShape;
  std::size_t iLen;
};

template <class P, unsigned kWhat = kDoubled>
HOPWISE_INLINE Segment Measure(const char* pcPath, std::size_t iBegin, std::size_t iEnd) {
  const Range tmpRange = Trim<P>(pcPath, iBegin, iEnd);
  const std::size_t iSize = tmpRange.iEnd - tmpRange.iBegin;
  Shape tmpShape = Scan<P, kWhat | kDoubled>(pcPath, tmpRange.iBegin, tmpRange.iEnd);
  std::size_t iLen = iSize;
  if (tmpShape.bDoubled) {
    // Rare: count what the single separators will leave.
    const Shape tmpCounts = Scan<P, kCounts>(pcPath, tmpRange.iBegin, tmpRange.iEnd);
    tmpShape.iComponents = tmpCounts.iComponents;
    tmpShape.iSeparators = tmpCounts.iSeparators;
    iLen = iSize - tmpShape.iSeparators + tmpShape.iComponents - 1;
  }
  return {tmpRange, tmpShape, iLen};
}

// Writes a measured segment with single separators; one memcpy unless
// separators are doubled somewhere. Returns the cursor after it.
template <class P>
HOPWISE_INLINE char* WriteSegment(char* sOut, const char* pcPath, const Segment& tmpSegment) {
  const char* pcBegin = pcPath + tmpSegment.tmpRange.iBegin;
  const char* pcEnd = pcPath + tmpSegment.tmpRange.iEnd;
  if (!tmpSegment.tmpShape.bDoubled) {
    std::memcpy(sOut, pcBegin, tmpSegment.iLen);
    return sOut + tmpSegment.iLen;
  }
  // Copy each run up to a separator run, then one separator.
  while (pcBegin < pcEnd) {
    const char* pcSep = pcBegin;
    while (pcSep < pcEnd && *pcSep != P::kSeparator) {
      ++pcSep;
    }
    const auto iRun = static_cast<std::size_t>(pcSep - pcBegin);
    std::memcpy(sOut, pcBegin, iRun);
    sOut += iRun;
    if (pcSep == pcEnd) {
      break;
    }
    *sOut++ = P::kSeparator;
    pcBegin = pcSep;
    while (*pcBegin == P::kSeparator) {
      ++pcBegin;
    }
  }
  return sOut;
}

// "../../.." as far as a base can climb, to write any number of parent
// steps with one copy.
template <class P>
struct ParentSteps {
  static constexpr std::size_t kMax = P::kCapacity / 2;
  char acBytes[3 * kMax];
  constexpr ParentSteps() : acBytes() {
    for (std::size_t iTmp = 0; iTmp < 3 * kMax; ++iTmp) {
      acBytes[iTmp] = iTmp % 3 == 2 ? P::kSeparator : '.';
    }
  }
};
template <class P>
constexpr ParentSteps<P> kParentSteps{};

// The end of what is left of [0, iEnd) once its last iClimb components are
// removed: counted a block at a time from the end.
template <class P>
HOPWISE_INLINE std::size_t ClimbBack(const char* pcPath, std::size_t iEnd, std::size_t iClimb) {
#if HOPWISE_FAST_SSE2
  while (iClimb > 0 && iEnd >= kBlock + 1) {
    const std::size_t iAt = iEnd - kBlock;
    const std::uint32_t iSep = BlockBits(pcPath + iAt, P::kSeparator);
    const std::uint32_t iSepBefore = (iSep << 1) | (pcPath[iAt - 1] == P::kSeparator ? 1U : 0U);
    std::uint32_t iStarts = ~iSep & iSepBefore & 0xFFFFU;
    const std::size_t iCount = CountBits16(iStarts);
    if (iCount < iClimb) {
      iClimb -= iCount;
      iEnd = iAt;
      continue;
    }
    for (; iClimb > 1; --iClimb) {
      iStarts &= ~(1U << HighestBit(iStarts));
    }
    return iAt + HighestBit(iStarts);
  }
#endif
  while (iClimb > 0 && iEnd >= sizeof(Word) + 1) {
    const std::size_t iWordAt = iEnd - sizeof(Word);
    const Word iSep = ByteMask(Load(pcPath + iWordAt), P::kSeparator);
    const Word iSepBefore = (iSep << 8) | (pcPath[iWordAt - 1] == P::kSeparator ? 0x80 : 0);
    Word iStarts = ~iSep & kHigh & iSepBefore;
    const std::size_t iCount = CountMarked(iStarts);
    if (iCount < iClimb) {
      iClimb -= iCount;
      iEnd = iWordAt;
      continue;
    }
    // The iClimb-th component start from the top of this word.
    for (; iClimb > 1; --iClimb) {
      iStarts &= ~(Word{0x80} << (8 * LastMarked(iStarts)));
    }
    iEnd = iWordAt + LastMarked(iStarts);
    iClimb = 0;
  }
  for (; iClimb > 0 && iEnd > 0; --iClimb) {
    while (iEnd > 0 && pcPath[iEnd - 1] == P::kSeparator) {
      --iEnd;
    }
    while (iEnd > 0 && pcPath[iEnd - 1] != P::kSeparator) {
      --iEnd;
    }
  }
  return iEnd;
}

// Walks the names of [iBegin, iEnd) from the last to the first, the way
// Rel2Abs resolves them: a ".." cancels the nearest earlier name, and every
// name that survives is passed to fnKept(start, length). Returns the ".."
// left over, which climb out of the base.
template <class P, class Fn>
std::size_t ForSurvivors(const char* pcRel, std::size_t iBegin, std::size_t iEnd, Fn fnKept) {
  std::size_t iSkip = 0;
  while (iEnd > iBegin) {
    std::size_t iStart = iEnd;
    while (iStart > iBegin && pcRel[iStart - 1] != P::kSeparator) {
      --iStart;
    }
    if (iEnd - iStart == 2 && pcRel[iStart] == '.' && pcRel[iStart + 1] == '.') {
      ++iSkip;
    } else if (iSkip > 0) {
      --iSkip;
    } else {
      fnKept(iStart, iEnd - iStart);
    }
    iEnd = iStart;
    while (iEnd > iBegin && pcRel[iEnd - 1] == P::kSeparator) {
      --iEnd;
    }
  }
  return iSkip;
}

bool Overlaps(const char* pcOut, std::size_t iOutSize, const char* pcIn, std::size_t iInSize) {
  const auto iOut = reinterpret_cast<std::uintptr_t>(pcOut);
  const auto iIn = reinterpret_cast<std::uintptr_t>(pcIn);
  return iOut < iIn + iInSize && iIn < iOut + iOutSize;
}

std::ptrdiff_t Reject(char* pcOut, std::size_t iOutSize, std::ptrdiff_t iResult) {
  if (iOutSize > 0) {
    pcOut[0] = '\0';
  }
  return iResult;
}

// Inputs checked for length; when the output shares bytes with an input,
// the input is copied first, as the literal implementation does.
template <class P>
struct Inputs {
  const char* pcPath;
  const char* pcBase;
  std::size_t iPathLen;
  std::size_t iBaseLen;
  char acPath[P::kCapacity];
  char acBase[P::kCapacity];

  bool Load(const char* pcPathIn, const char* pcBaseIn, const char* pcOut, std::size_t iOutSize) {
    iPathLen = strnlen(pcPathIn, P::kCapacity);
    iBaseLen = strnlen(pcBaseIn, P::kCapacity);
    if (iPathLen >= P::kCapacity || iBaseLen >= P::kCapacity) {
      return false;
    }
    pcPath = pcPathIn;
    pcBase = pcBaseIn;
    if (Overlaps(pcOut, iOutSize, pcPathIn, iPathLen + 1)) {
      std::memcpy(acPath, pcPathIn, iPathLen + 1);
      pcPath = acPath;
    }
    if (Overlaps(pcOut, iOutSize, pcBaseIn, iBaseLen + 1)) {
      std::memcpy(acBase, pcBaseIn, iBaseLen + 1);
      pcBase = acBase;
    }
    return true;
  }
};

}  // namespace

template <class P>
std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  Inputs<P> tmpIn;  // the copies inside are filled only when the output overlaps
  if (!tmpIn.Load(pcAbsPath, pcCurrDir, pcRelPath, iOutSize)) {
    return Reject(pcRelPath, iOutSize, kInputTooLong);
  }
  const char* pcAbs = tmpIn.pcPath;
  const char* pcCurr = tmpIn.pcBase;
  const std::size_t iAbsLen = tmpIn.iPathLen;
  const std::size_t iCurrLen = tmpIn.iBaseLen;
  constexpr char kSep = P::kSeparator;

  // Identical bytes are identical components, up to the last component
  // boundary inside the common prefix.
  const std::size_t iCommon = CommonPrefix(pcAbs, pcCurr, iAbsLen < iCurrLen ? iAbsLen : iCurrLen);
  const bool bAbsEnds = iCommon == iAbsLen || pcAbs[iCommon] == kSep;
  const bool bCurrEnds = iCommon == iCurrLen || pcCurr[iCommon] == kSep;
  std::size_t iA = iCommon;
  std::size_t iB = iCommon;
  if (!(bAbsEnds && bCurrEnds)) {
    // The component that holds the first difference differs, unless it
    // starts right there and one side only has more separators before it
    // ("/a//b" against "/a/b"); then compare component by component.
    iA = iB = ComponentStart<P>(pcAbs, iCommon);
    const bool bLayout =
        iA == iCommon && (bAbsEnds || bCurrEnds) && iCommon < iAbsLen && iCommon < iCurrLen;
    if (bLayout) {
      for (;;) {
        while (iA < iAbsLen && pcAbs[iA] == kSep) {
          ++iA;
        }
        while (iB < iCurrLen && pcCurr[iB] == kSep) {
          ++iB;
        }
        if (iA == iAbsLen || iB == iCurrLen) {
          break;
        }
        std::size_t iTmp = 0;
        while (iA + iTmp < iAbsLen && iB + iTmp < iCurrLen &&
               pcAbs[iA + iTmp] == pcCurr[iB + iTmp] && pcAbs[iA + iTmp] != kSep) {
          ++iTmp;
        }
        const bool bAbsDone = iA + iTmp == iAbsLen || pcAbs[iA + iTmp] == kSep;
        const bool bCurrDone = iB + iTmp == iCurrLen || pcCurr[iB + iTmp] == kSep;
        if (!(bAbsDone && bCurrDone)) {
          break;
        }
        iA += iTmp;
        iB += iTmp;
      }
    }
  }

  const std::size_t iSteps = Scan<P, kCounts>(pcCurr, iB, iCurrLen).iComponents;
  const Segment tmpRest = Measure<P>(pcAbs, iA, iAbsLen);
  std::size_t iLen = 3 * iSteps + tmpRest.iLen;
  if (tmpRest.iLen == 0 && iSteps > 0) {
    --iLen;  // no separator after the last parent step
  }
  if (iLen >= iOutSize) {
    return Reject(pcRelPath, iOutSize, static_cast<std::ptrdiff_t>(iLen));
  }
  char* sOut = pcRelPath;
  std::memcpy(sOut, kParentSteps<P>.acBytes, 3 * iSteps);
  sOut += 3 * iSteps;
  WriteSegment<P>(sOut, pcAbs, tmpRest);
  pcRelPath[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}

template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  Inputs<P> tmpIn;  // the copies inside are filled only when the output overlaps
  if (!tmpIn.Load(pcRelPath, pcCurrDir, pcAbsPath, iOutSize)) {
    return Reject(pcAbsPath, iOutSize, kInputTooLong);
  }
  const char* pcRel = tmpIn.pcPath;
  const char* pcCurr = tmpIn.pcBase;
  const std::size_t iRelLen = tmpIn.iPathLen;
  constexpr char kSep = P::kSeparator;

  // Leading ".." components climb out of the base. A plain run of "../"
  // is matched against the parent-step pattern a block at a time.
  constexpr std::size_t kPattern = sizeof kParentSteps<P>.acBytes;
  const std::size_t iRun =
      CommonPrefix(pcRel, kParentSteps<P>.acBytes, iRelLen < kPattern ? iRelLen : kPattern);
  std::size_t iClimb = iRun / 3;
  std::size_t iR = 3 * iClimb;
  for (;;) {
    while (iR < iRelLen && pcRel[iR] == kSep) {
      ++iR;
    }
    if (iR + 2 <= iRelLen && pcRel[iR] == '.' && pcRel[iR + 1] == '.' &&
        (iR + 2 == iRelLen || pcRel[iR + 2] == kSep)) {
      ++iClimb;
      iR += 2;
    } else {
      break;
    }
  }

  // The names after them. Without a ".." among them (the usual case) they
  // all survive and are one segment; otherwise walk them backwards.
  const Segment tmpNames = Measure<P, kDots>(pcRel, iR, iRelLen);
  const bool bPlain = !tmpNames.tmpShape.bDots;
  std::size_t iNamesLen = tmpNames.iLen;
  if (!bPlain) {
    std::size_t iKept = 0;
    std::size_t iKeptBytes = 0;
    iClimb += ForSurvivors<P>(pcRel, tmpNames.tmpRange.iBegin, tmpNames.tmpRange.iEnd,
                              [&](std::size_t, std::size_t iNameLen) {
                                ++iKept;
                                iKeptBytes += iNameLen;
                              });
    iNamesLen = iKept > 0 ? iKeptBytes + iKept - 1 : 0;
  }

  // The base without the components climbed out of, taken from its end.
  const Segment tmpBase = Measure<P>(pcCurr, 0, ClimbBack<P>(pcCurr, tmpIn.iBaseLen, iClimb));

  std::size_t iLen = (P::kRooted ? 1 : 0) + tmpBase.iLen + iNamesLen;
  if (tmpBase.iLen > 0 && iNamesLen > 0) {
    ++iLen;
  }
  if (iLen >= iOutSize) {
    return Reject(pcAbsPath, iOutSize, static_cast<std::ptrdiff_t>(iLen));
  }

  char* sOut = pcAbsPath;
  if (P::kRooted) {
    *sOut++ = kSep;
  }
  sOut = WriteSegment<P>(sOut, pcCurr, tmpBase);
  if (tmpBase.iLen > 0 && iNamesLen > 0) {
    *sOut++ = kSep;
  }
  if (bPlain) {
    WriteSegment<P>(sOut, pcRel, tmpNames);
  } else {
    // Surviving names, written from the end backwards.
    char* sBack = pcAbsPath + iLen;
    ForSurvivors<P>(pcRel, tmpNames.tmpRange.iBegin, tmpNames.tmpRange.iEnd,
                    [&](std::size_t iStart, std::size_t iNameLen) {
                      if (sBack != pcAbsPath + iLen) {
                        *--sBack = kSep;
                      }
                      sBack -= iNameLen;
                      std::memcpy(sBack, pcRel + iStart, iNameLen);
                    });
  }
  pcAbsPath[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}

template std::ptrdiff_t Abs2Rel<Posix>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Abs2Rel<Win32>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Rel2Abs<Posix>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Rel2Abs<Win32>(const char*, char*, std::size_t, const char*);

}  // namespace hopwise::fast
