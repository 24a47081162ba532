// Single-pass conversions: components are compared in place in the caller's
// strings, common prefixes and component counts are found eight bytes at a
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

// Length of the common prefix of two strings, both at least iLimit bytes.
std::size_t CommonPrefix(const char* pcA, const char* pcB, std::size_t iLimit) {
  std::size_t iPos = 0;
  for (; iPos + sizeof(Word) <= iLimit; iPos += sizeof(Word)) {
    const Word iX = Load(pcA + iPos);
    const Word iY = Load(pcB + iPos);
    if (iX != iY) {
      return iPos + FirstDifference(iX, iY);
    }
  }
  while (iPos < iLimit && pcA[iPos] == pcB[iPos]) {
    ++iPos;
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

template <class P>
Shape Scan(const char* pcBytes, std::size_t iLen) {
  Shape tmpShape;
  // The byte before the range counts as a separator, so that a component
  // at its very start is counted.
  Word iPrevSep = 0x80;
  Word iPrevDot = 0;
  Word iDoubled = 0;
  Word iDots = 0;
  std::size_t iPos = 0;
  for (; iPos + sizeof(Word) <= iLen; iPos += sizeof(Word)) {
    const Word iWord = Load(pcBytes + iPos);
    const Word iSep = ByteMask(iWord, P::kSeparator);
    const Word iDot = ByteMask(iWord, '.');
    const Word iSepBefore = (iSep << 8) | iPrevSep;
    tmpShape.iComponents += CountMarked(~iSep & kHigh & iSepBefore);
    tmpShape.iSeparators += CountMarked(iSep);
    iDoubled |= iSep & iSepBefore;
    iDots |= iDot & ((iDot << 8) | iPrevDot);
    iPrevSep = iSep >> 56;
    iPrevDot = iDot >> 56;
  }
  bool bPrevSep = iPrevSep != 0;
  bool bPrevDot = iPrevDot != 0;
  for (; iPos < iLen; ++iPos) {
    const bool bSep = pcBytes[iPos] == P::kSeparator;
    const bool bDot = pcBytes[iPos] == '.';
    tmpShape.iComponents += (!bSep && bPrevSep) ? 1 : 0;
    tmpShape.iSeparators += bSep ? 1 : 0;
    iDoubled |= (bSep && bPrevSep) ? 1 : 0;
    iDots |= (bDot && bPrevDot) ? 1 : 0;
    bPrevSep = bSep;
    bPrevDot = bDot;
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
Range Trim(const char* pcPath, std::size_t iBegin, std::size_t iEnd) {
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

template <class P>
Segment Measure(const char* pcPath, std::size_t iBegin, std::size_t iEnd) {
  const Range tmpRange = Trim<P>(pcPath, iBegin, iEnd);
  const std::size_t iSize = tmpRange.iEnd - tmpRange.iBegin;
  const Shape tmpShape = Scan<P>(pcPath + tmpRange.iBegin, iSize);
  std::size_t iLen = iSize;
  if (tmpShape.bDoubled) {
    iLen = iSize - tmpShape.iSeparators + tmpShape.iComponents - 1;
  }
  return {tmpRange, tmpShape, iLen};
}

// Writes a measured segment with single separators; one memcpy unless
// separators are doubled somewhere. Returns the cursor after it.
template <class P>
char* WriteSegment(char* sOut, const char* pcPath, const Segment& tmpSegment) {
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
  Inputs<P> tmpIn;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled on demand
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
  std::size_t iA = iCommon;
  const bool bAbsEnds = iCommon == iAbsLen || pcAbs[iCommon] == kSep;
  const bool bCurrEnds = iCommon == iCurrLen || pcCurr[iCommon] == kSep;
  if (!(bAbsEnds && bCurrEnds)) {
    while (iA > 0 && pcAbs[iA - 1] != kSep) {
      --iA;
    }
  }
  std::size_t iB = iA;
  // Equal components may still follow where the separators are laid out
  // differently ("/a//b" against "/a/b"): compare component by component.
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
    while (iA + iTmp < iAbsLen && iB + iTmp < iCurrLen && pcAbs[iA + iTmp] == pcCurr[iB + iTmp] &&
           pcAbs[iA + iTmp] != kSep) {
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

  const std::size_t iSteps = Scan<P>(pcCurr + iB, iCurrLen - iB).iComponents;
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
  sOut = WriteSegment<P>(sOut, pcAbs, tmpRest);
  pcRelPath[iLen] = '\0';
  static_cast<void>(sOut);
  return static_cast<std::ptrdiff_t>(iLen);
}

template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  Inputs<P> tmpIn;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled on demand
  if (!tmpIn.Load(pcRelPath, pcCurrDir, pcAbsPath, iOutSize)) {
    return Reject(pcAbsPath, iOutSize, kInputTooLong);
  }
  const char* pcRel = tmpIn.pcPath;
  const char* pcCurr = tmpIn.pcBase;
  const std::size_t iRelLen = tmpIn.iPathLen;
  constexpr char kSep = P::kSeparator;

  // Leading ".." components climb out of the base.
  std::size_t iClimb = 0;
  std::size_t iR = 0;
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
  const Segment tmpNames = Measure<P>(pcRel, iR, iRelLen);
  const bool bPlain = !tmpNames.tmpShape.bDots;
  std::size_t iNamesLen = tmpNames.iLen;
  if (!bPlain) {
    std::size_t iSkip = 0;
    std::size_t iKept = 0;
    std::size_t iKeptBytes = 0;
    std::size_t iEnd = tmpNames.tmpRange.iEnd;
    const std::size_t iBegin = tmpNames.tmpRange.iBegin;
    while (iEnd > iBegin) {
      std::size_t iStart = iEnd;
      while (iStart > iBegin && pcRel[iStart - 1] != kSep) {
        --iStart;
      }
      if (iEnd - iStart == 2 && pcRel[iStart] == '.' && pcRel[iStart + 1] == '.') {
        ++iSkip;
      } else if (iSkip > 0) {
        --iSkip;
      } else {
        ++iKept;
        iKeptBytes += iEnd - iStart;
      }
      iEnd = iStart;
      while (iEnd > iBegin && pcRel[iEnd - 1] == kSep) {
        --iEnd;
      }
    }
    iClimb += iSkip;
    iNamesLen = iKept > 0 ? iKeptBytes + iKept - 1 : 0;
  }

  // The base without the components climbed out of, taken from its end.
  std::size_t iCurrEnd = tmpIn.iBaseLen;
  while (iCurrEnd > 0 && pcCurr[iCurrEnd - 1] == kSep) {
    --iCurrEnd;
  }
  for (std::size_t iTmp = 0; iTmp < iClimb && iCurrEnd > 0; ++iTmp) {
    while (iCurrEnd > 0 && pcCurr[iCurrEnd - 1] != kSep) {
      --iCurrEnd;
    }
    while (iCurrEnd > 0 && pcCurr[iCurrEnd - 1] == kSep) {
      --iCurrEnd;
    }
  }
  const Segment tmpBase = Measure<P>(pcCurr, 0, iCurrEnd);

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
    std::size_t iSkip = 0;
    std::size_t iEnd = tmpNames.tmpRange.iEnd;
    const std::size_t iBegin = tmpNames.tmpRange.iBegin;
    bool bFirst = true;
    while (iEnd > iBegin) {
      std::size_t iStart = iEnd;
      while (iStart > iBegin && pcRel[iStart - 1] != kSep) {
        --iStart;
      }
      if (iEnd - iStart == 2 && pcRel[iStart] == '.' && pcRel[iStart + 1] == '.') {
        ++iSkip;
      } else if (iSkip > 0) {
        --iSkip;
      } else {
        if (!bFirst) {
          *--sBack = kSep;
        }
        sBack -= iEnd - iStart;
        std::memcpy(sBack, pcRel + iStart, iEnd - iStart);
        bFirst = false;
      }
      iEnd = iStart;
      while (iEnd > iBegin && pcRel[iEnd - 1] == kSep) {
        --iEnd;
      }
    }
  }
  pcAbsPath[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}

template std::ptrdiff_t Abs2Rel<Posix>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Abs2Rel<Win32>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Rel2Abs<Posix>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Rel2Abs<Win32>(const char*, char*, std::size_t, const char*);

}  // namespace hopwise::fast
