// Scanning primitives, written once over the block interface of block.h.
//
// Each works on a range [iBegin, iEnd) of a text whose bytes [0, iLen) may
// be read, with iBegin <= iEnd <= iLen; blocks are loaded inside [0, iLen)
// only, so a text needs no terminator and nothing past it is read. A
// "component" is a maximal run of non-separator bytes; the range's ends
// count as separators.
#ifndef HOPWISE_SCAN_H
#define HOPWISE_SCAN_H

#include <cstddef>
#include <cstring>

#include "block.h"

// The primitives are small and called once or twice per conversion: inlined
// into the conversions, they share loads and skip the calls.
#if defined(__GNUC__) || defined(__clang__)
#define HOPWISE_SCAN inline __attribute__((always_inline))
#else
#define HOPWISE_SCAN inline
#endif

namespace hopwise::block {

// A text of at least one block: one shorter than a block is copied,
// zero-padded, so that a block may be loaded anywhere inside it.
template <class B>
class Padded {
 public:
  Padded(const char* pcText, std::size_t iText) : pcBytes(pcText), iSize(iText) {
    if (iText < B::kWidth) {
      std::memset(acPad, 0, sizeof acPad);
      if (iText > 0) {
        std::memcpy(acPad, pcText, iText);
      }
      pcBytes = acPad;
      iSize = B::kWidth;
    }
  }
  Padded(const Padded&) = delete;
  Padded& operator=(const Padded&) = delete;

  const char* Data() const { return pcBytes; }
  char ByteAt(std::size_t iPos) const { return pcBytes[iPos]; }

  // The block at iAt with mark i for byte iAt + i. Near the end, the last
  // block of the text is loaded and its marks are shifted down; marks past
  // the text are then 0.
  struct Window {
    B tmpBlock;
    unsigned iShift;
    typename B::Mask Match(char cByte) const {
      return static_cast<typename B::Mask>(tmpBlock.Match(cByte) >> iShift);
    }
  };
  Window WindowAt(std::size_t iAt) const {
    if (iAt + B::kWidth <= iSize) {
      return {B(pcBytes + iAt), 0};
    }
    const std::size_t iLoad = iSize - B::kWidth;
    return {B(pcBytes + iLoad), static_cast<unsigned>((iAt - iLoad) * B::kStride)};
  }
  // The block that ends at iTo, or the first block when iTo is shorter;
  // returns where it starts.
  std::size_t EndingAt(std::size_t iTo) const { return iTo >= B::kWidth ? iTo - B::kWidth : 0; }

 private:
  const char* pcBytes;
  std::size_t iSize;
  char acPad[B::kWidth];
};

// Calls fnStep(tmpWindow, iAt, iValid) for the blocks of [iBegin, iEnd)
// from the first, iValid marking the bytes inside the range, until it
// returns true; returns whether it did.
template <class B, class Fn>
HOPWISE_SCAN bool Forward(const Padded<B>& tmpText, std::size_t iBegin, std::size_t iEnd,
                          Fn fnStep) {
  for (std::size_t iAt = iBegin; iAt < iEnd; iAt += B::kWidth) {
    const std::size_t iRest = iEnd - iAt;
    const auto iValid = B::Prefix(iRest < B::kWidth ? iRest : B::kWidth);
    if (fnStep(tmpText.WindowAt(iAt), iAt, iValid)) {
      return true;
    }
  }
  return false;
}

// Length of the common prefix of two texts of at least iLimit bytes each,
// up to iLimit.
template <class B>
HOPWISE_SCAN std::size_t CommonPrefix(const char* pcA, const char* pcB, std::size_t iLimit) {
  constexpr std::size_t kW = B::kWidth;
  if (iLimit < kW) {
    const Padded<B> tmpA(pcA, iLimit);
    const Padded<B> tmpB(pcB, iLimit);
    const auto iDiff =
        static_cast<typename B::Mask>(~B(tmpA.Data()).Same(B(tmpB.Data())) & B::Prefix(iLimit));
    return iDiff != 0 ? B::Lowest(iDiff) : iLimit;
  }
  std::size_t iPos = 0;
  for (; iPos + kW <= iLimit; iPos += kW) {
    const auto iDiff =
        static_cast<typename B::Mask>(~B(pcA + iPos).Same(B(pcB + iPos)) & B::Prefix(kW));
    if (iDiff != 0) {
      return iPos + B::Lowest(iDiff);
    }
  }
  if (iPos == iLimit) {
    return iLimit;
  }
  // The last block again, overlapping bytes already found equal.
  iPos = iLimit - kW;
  const auto iDiff =
      static_cast<typename B::Mask>(~B(pcA + iPos).Same(B(pcB + iPos)) & B::Prefix(kW));
  return iDiff != 0 ? iPos + B::Lowest(iDiff) : iLimit;
}

// The first byte of [iBegin, iEnd) that is not cSep, or iEnd.
template <class B>
HOPWISE_SCAN std::size_t SkipSeparators(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                        std::size_t iEnd, char cSep) {
  if (iBegin < iEnd && pcText[iBegin] != cSep) {
    return iBegin;  // the usual case: no separator at all
  }
  if (iBegin + 1 < iEnd && pcText[iBegin + 1] != cSep) {
    return iBegin + 1;  // next: a single one
  }
  const Padded<B> tmpText(pcText, iLen);
  std::size_t iFound = iEnd;
  Forward(tmpText, iBegin, iEnd, [&](const auto& tmpWin, std::size_t iAt, auto iValid) {
    const auto iOther = static_cast<decltype(iValid)>(~tmpWin.Match(cSep) & iValid);
    if (iOther == 0) {
      return false;
    }
    iFound = iAt + B::Lowest(iOther);
    return true;
  });
  return iFound;
}

// Whether the iLen bytes at pcText hold cByte: blocks from the start and
// one that ends with the text, or one byte at a time when it is shorter
// than a block.
template <class B>
HOPWISE_SCAN bool HasByte(const char* pcText, std::size_t iLen, char cByte) {
  constexpr std::size_t kW = B::kWidth;
  if (iLen < kW) {
    bool bFound = false;
    for (std::size_t iTmp = 0; iTmp < iLen; ++iTmp) {
      bFound = bFound || pcText[iTmp] == cByte;
    }
    return bFound;
  }
  typename B::Mask iAny = B(pcText + iLen - kW).Match(cByte);
  for (std::size_t iAt = 0; iAt + kW < iLen; iAt += kW) {
    iAny = static_cast<typename B::Mask>(iAny | B(pcText + iAt).Match(cByte));
  }
  return iAny != 0;
}

// One past the last byte of [iBegin, iEnd) that is (bSep) or is not
// (!bSep) cSep; iBegin when there is none. Blocks from the end.
template <class B, bool bSep>
HOPWISE_SCAN std::size_t AfterLast(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                   std::size_t iEnd, char cSep) {
  const Padded<B> tmpText(pcText, iLen);
  while (iEnd > iBegin) {
    const std::size_t iLoad = tmpText.EndingAt(iEnd);
    const std::size_t iLow = iLoad > iBegin ? iLoad : iBegin;
    const auto iSeps = B(tmpText.Data() + iLoad).Match(cSep);
    const auto iHits = static_cast<typename B::Mask>((bSep ? iSeps : ~iSeps) &
                                                     B::Range(iLow - iLoad, iEnd - iLoad));
    if (iHits != 0) {
      return iLoad + B::Highest(iHits) + 1;
    }
    iEnd = iLow;
  }
  return iBegin;
}

// The start of the component that position iPos is in or right after: one
// past the last separator of [iBegin, iPos), or iBegin.
template <class B>
HOPWISE_SCAN std::size_t ComponentStart(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                        std::size_t iPos, char cSep) {
  return AfterLast<B, true>(pcText, iLen, iBegin, iPos, cSep);
}

// [iBegin, iEnd) without its trailing separators: one past its last
// non-separator byte, or iBegin.
template <class B>
HOPWISE_SCAN std::size_t TrimEnd(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                 std::size_t iEnd, char cSep) {
  if (iEnd > iBegin && pcText[iEnd - 1] != cSep) {
    return iEnd;  // the usual case: no trailing separator
  }
  if (iEnd > iBegin + 1 && pcText[iEnd - 2] != cSep) {
    return iEnd - 1;  // next: a single one, as before a component
  }
  return AfterLast<B, false>(pcText, iLen, iBegin, iEnd, cSep);
}

// Number of components of [iBegin, iEnd).
template <class B>
HOPWISE_SCAN std::size_t CountComponents(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                         std::size_t iEnd, char cSep) {
  const Padded<B> tmpText(pcText, iLen);
  std::size_t iCount = 0;
  // Before the range there is a separator by definition.
  auto iCarry = B::Byte(0);
  Forward(tmpText, iBegin, iEnd, [&](const auto& tmpWin, std::size_t, auto iValid) {
    const auto iSeps = tmpWin.Match(cSep);
    iCount += B::Count(static_cast<decltype(iValid)>(~iSeps & B::Later(iSeps, 1, iCarry) & iValid));
    iCarry = B::Tail(iSeps, 1);
    return false;
  });
  return iCount;
}

// The start of the iClimb-th component of [iBegin, iEnd) counted from its
// end: what is left of the range once its last iClimb components are
// removed ends there (separators before it included). iEnd for 0, iBegin
// when the range has fewer components. Blocks from the end.
template <class B>
HOPWISE_SCAN std::size_t ClimbBack(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                   std::size_t iEnd, std::size_t iClimb, char cSep) {
  if (iClimb == 0) {
    return iEnd;
  }
  const Padded<B> tmpText(pcText, iLen);
  while (iEnd > iBegin) {
    const std::size_t iLoad = tmpText.EndingAt(iEnd);
    const std::size_t iLow = iLoad > iBegin ? iLoad : iBegin;
    const auto iSeps = B(tmpText.Data() + iLoad).Match(cSep);
    // A component starts at the range's first byte, or after a separator;
    // the byte before the block is looked at directly.
    const bool bFirst = iLow == iBegin || tmpText.ByteAt(iLow - 1) == cSep;
    const auto iBefore = B::Later(iSeps, 1, bFirst ? B::Byte(iLow - iLoad) : 0);
    auto iStarts =
        static_cast<typename B::Mask>(~iSeps & iBefore & B::Range(iLow - iLoad, iEnd - iLoad));
    const std::size_t iCount = B::Count(iStarts);
    if (iCount < iClimb) {
      iClimb -= iCount;
      iEnd = iLow;
      continue;
    }
    for (; iClimb > 1; --iClimb) {
      iStarts = static_cast<typename B::Mask>(iStarts & ~B::Byte(B::Highest(iStarts)));
    }
    return iLoad + B::Highest(iStarts);
  }
  return iBegin;
}

// The start of the first ".." component of [iBegin, iEnd), or iEnd. Found
// at the separator after it: a separator whose two bytes before are full
// stops and whose third byte before is a separator or lies before the
// range; the range's end is checked on its own.
template <class B>
HOPWISE_SCAN std::size_t FindDotDot(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                    std::size_t iEnd, char cSep) {
  const Padded<B> tmpText(pcText, iLen);
  using Mask = typename B::Mask;
  // Marks of the last one and two bytes of the block before; the byte
  // before the range is a separator, three places back from the byte two
  // places into the range.
  Mask iDotCarry1 = 0;
  Mask iDotCarry2 = 0;
  Mask iSepCarry3 = B::Byte(2);
  std::size_t iFound = iEnd;
  const bool bHit =
      Forward(tmpText, iBegin, iEnd, [&](const auto& tmpWin, std::size_t iAt, Mask iValid) {
        const auto iDots = static_cast<Mask>(tmpWin.Match('.') & iValid);
        const auto iSeps = static_cast<Mask>(tmpWin.Match(cSep) & iValid);
        const auto iHits =
            static_cast<Mask>(iSeps & B::Later(iDots, 1, iDotCarry1) &
                              B::Later(iDots, 2, iDotCarry2) & B::Later(iSeps, 3, iSepCarry3));
        if (iHits != 0) {
          iFound = iAt + B::Lowest(iHits) - 2;
          return true;
        }
        iDotCarry1 = B::Tail(iDots, 1);
        iDotCarry2 = B::Tail(iDots, 2);
        iSepCarry3 = B::Tail(iSeps, 3);
        return false;
      });
  if (!bHit && iEnd - iBegin >= 2 && tmpText.ByteAt(iEnd - 1) == '.' &&
      tmpText.ByteAt(iEnd - 2) == '.' && (iEnd - 2 == iBegin || tmpText.ByteAt(iEnd - 3) == cSep)) {
    iFound = iEnd - 2;
  }
  return iFound;
}

// How many separators of [iBegin, iEnd) follow a separator of the range:
// the bytes a copy with single separators leaves out.
template <class B>
HOPWISE_SCAN std::size_t CountDoubled(const char* pcText, std::size_t iLen, std::size_t iBegin,
                                      std::size_t iEnd, char cSep) {
  const Padded<B> tmpText(pcText, iLen);
  typename B::Mask iCarry = 0;
  std::size_t iCount = 0;
  Forward(tmpText, iBegin, iEnd, [&](const auto& tmpWin, std::size_t, auto iValid) {
    const auto iSeps = static_cast<decltype(iValid)>(tmpWin.Match(cSep) & iValid);
    iCount += B::Count(static_cast<decltype(iValid)>(iSeps & B::Later(iSeps, 1, iCarry)));
    iCarry = B::Tail(iSeps, 1);
    return false;
  });
  return iCount;
}

// Copies the first and the last kBytes of iBytes >= kBytes bytes; loaded
// before they are stored, so that each move is one load and one store.
template <std::size_t kBytes>
inline void CopyEnds(char* pcOut, const char* pcIn, std::size_t iBytes) {
  char acHead[kBytes];
  char acTail[kBytes];
  std::memcpy(acHead, pcIn, kBytes);
  std::memcpy(acTail, pcIn + iBytes - kBytes, kBytes);
  std::memcpy(pcOut, acHead, kBytes);
  std::memcpy(pcOut + iBytes - kBytes, acTail, kBytes);
}

// Copies iBytes bytes with fixed-size moves that overlap, not a call, up
// to 64 bytes; returns the end of the copy. Only [pcOut, pcOut + iBytes) is
// written.
inline char* CopyBytes(char* pcOut, const char* pcIn, std::size_t iBytes) {
  if (iBytes > 64) {
    std::memcpy(pcOut, pcIn, iBytes);
  } else if (iBytes > 32) {
    CopyEnds<32>(pcOut, pcIn, iBytes);
  } else if (iBytes >= 16) {
    CopyEnds<16>(pcOut, pcIn, iBytes);
  } else if (iBytes >= 8) {
    CopyEnds<8>(pcOut, pcIn, iBytes);
  } else if (iBytes >= 4) {
    CopyEnds<4>(pcOut, pcIn, iBytes);
  } else if (iBytes > 0) {
    const char cFirst = pcIn[0];
    const char cMiddle = pcIn[iBytes / 2];
    const char cLast = pcIn[iBytes - 1];
    pcOut[0] = cFirst;
    pcOut[iBytes / 2] = cMiddle;
    pcOut[iBytes - 1] = cLast;
  }
  return pcOut + iBytes;
}

// Whether [iBegin, iEnd), at least one block long, holds a separator right
// after another. Its blocks overlap by one byte, so that every pair of
// neighbours lies inside one block and no carry is needed.
template <class B>
HOPWISE_SCAN bool HasDoubled(const char* pcText, std::size_t iBegin, std::size_t iEnd, char cSep) {
  constexpr std::size_t kW = B::kWidth;
  typename B::Mask iAny = 0;
  for (std::size_t iAt = iBegin; iAt + kW < iEnd; iAt += kW - 1) {
    const auto iSeps = B(pcText + iAt).Match(cSep);
    iAny = static_cast<typename B::Mask>(iAny | (iSeps & (iSeps << B::kStride)));
  }
  const auto iSeps = B(pcText + iEnd - kW).Match(cSep);
  iAny = static_cast<typename B::Mask>(iAny | (iSeps & (iSeps << B::kStride)));
  return static_cast<typename B::Mask>(iAny & B::Prefix(kW)) != 0;
}

// Whether the iLen bytes at pcText hold no NUL byte and no separator right
// before a separator or a full stop: no separator run and no component
// that begins with "." after a separator. Blocks overlap by one byte, as
// in HasDoubled; a text shorter than a block is looked at byte by byte.
template <class B>
HOPWISE_SCAN bool IsPlain(const char* pcText, std::size_t iLen, char cSep) {
  constexpr std::size_t kW = B::kWidth;
  if (iLen < kW) {
    bool bAfterSep = false;
    for (std::size_t iTmp = 0; iTmp < iLen; ++iTmp) {
      const char cByte = pcText[iTmp];
      if (cByte == '\0' || (bAfterSep && (cByte == cSep || cByte == '.'))) {
        return false;
      }
      bAfterSep = cByte == cSep;
    }
    return true;
  }
  auto fnBad = [cSep](const B& tmpBlock) {
    const auto iSeps = tmpBlock.Match(cSep);
    const auto iNext = static_cast<typename B::Mask>(iSeps | tmpBlock.Match('.'));
    return static_cast<typename B::Mask>(((iSeps << B::kStride) & iNext) | tmpBlock.Match('\0'));
  };
  typename B::Mask iAny = fnBad(B(pcText + iLen - kW));
  for (std::size_t iAt = 0; iAt + kW < iLen; iAt += kW - 1) {
    iAny = static_cast<typename B::Mask>(iAny | fnBad(B(pcText + iAt)));
  }
  return static_cast<typename B::Mask>(iAny & B::Prefix(kW)) == 0;
}

// What a run of names [iBegin, iEnd) holds, the range's ends counting as
// separators.
struct RunScan {
  bool bScanned;            // false when the text is shorter than a block: then
                            // nothing else is known
  bool bDoubled;            // a separator right after another
  std::size_t iDotDot;      // the start of the first ".." component, or iEnd
  std::size_t iLastDotDot;  // the start of the last one, or iEnd
};

// Scans [iBegin, iEnd) of a text of iLen readable bytes. Its blocks overlap
// by three bytes, so that every run of four neighbours lies inside one
// block, the first block with a ".." holds the first ".." and the last
// such block the last one; a ".." at either end is looked at directly.
template <class B>
HOPWISE_SCAN RunScan ScanRun(const char* pcText, std::size_t iLen, std::size_t iBegin,
                             std::size_t iEnd, char cSep) {
  using Mask = typename B::Mask;
  constexpr std::size_t kW = B::kWidth;
  constexpr unsigned kS = B::kStride;
  const std::size_t iRange = iEnd - iBegin;
  RunScan tmpScan{true, false, iEnd, iEnd};
  if (iRange == 0) {
    return tmpScan;
  }
  if (iLen < kW) {
    tmpScan.bScanned = false;
    return tmpScan;
  }
  if (iRange >= 2 && pcText[iBegin] == '.' && pcText[iBegin + 1] == '.' &&
      (iRange == 2 || pcText[iBegin + 2] == cSep)) {
    tmpScan.iDotDot = iBegin;
    tmpScan.iLastDotDot = iBegin;
  }
  Mask iDoubled = 0;
  // Looks at a block whose mark i is byte iAt + i.
  auto Look = [&](const B& tmpBlock, std::size_t iAt, unsigned iShift, Mask iValid) {
    const auto iSeps = static_cast<Mask>((tmpBlock.Match(cSep) >> iShift) & iValid);
    const auto iDots = static_cast<Mask>((tmpBlock.Match('.') >> iShift) & iValid);
    iDoubled = static_cast<Mask>(iDoubled | (iSeps & (iSeps << kS)));
    // Marked at the separator after the "..".
    const auto iDotDots = static_cast<Mask>(iSeps & (iDots << kS) & (iDots << (2 * kS)) &
                                            (iSeps << (3 * kS)) & B::Prefix(kW));
    if (iDotDots != 0) {
      if (tmpScan.iDotDot == iEnd) {
        tmpScan.iDotDot = iAt + B::Lowest(iDotDots) - 2;
      }
      tmpScan.iLastDotDot = iAt + B::Highest(iDotDots) - 2;
    }
  };
  if (iRange < kW && iBegin + kW <= iLen) {
    Look(B(pcText + iBegin), iBegin, 0, B::Prefix(iRange));
  } else if (iRange < kW) {
    // The block that ends with the text, its marks shifted down.
    const std::size_t iLoad = iLen - kW;
    Look(B(pcText + iLoad), iBegin, static_cast<unsigned>(kS * (iBegin - iLoad)),
         B::Prefix(iRange));
  } else {
    for (std::size_t iAt = iBegin; iAt + kW < iEnd; iAt += kW - 3) {
      Look(B(pcText + iAt), iAt, 0, B::Prefix(kW));
    }
    Look(B(pcText + iEnd - kW), iEnd - kW, 0, B::Prefix(kW));
  }
  if (iRange >= 3 && pcText[iEnd - 1] == '.' && pcText[iEnd - 2] == '.' &&
      pcText[iEnd - 3] == cSep) {
    tmpScan.iLastDotDot = iEnd - 2;
    if (tmpScan.iDotDot == iEnd) {
      tmpScan.iDotDot = iEnd - 2;
    }
  }
  tmpScan.bDoubled = static_cast<Mask>(iDoubled & B::Prefix(kW)) != 0;
  return tmpScan;
}

// Copies [iBegin, iEnd) to pcOut with every separator run cut to one
// separator: a range without a doubled separator, the usual case, is one
// copy; otherwise a block at a time, a block without a doubled separator
// being one copy and one with them copied byte by byte. Returns the end of
// what was written; nothing past it is touched.
template <class B>
HOPWISE_SCAN char* CopySingle(char* pcOut, const char* pcText, std::size_t iLen, std::size_t iBegin,
                              std::size_t iEnd, char cSep) {
  const std::size_t iRange = iEnd - iBegin;
  if (iRange == 0) {
    return pcOut;
  }
  if (iRange >= B::kWidth) {
    if (!HasDoubled<B>(pcText, iBegin, iEnd, cSep)) {
      return CopyBytes(pcOut, pcText + iBegin, iRange);
    }
  } else if (iEnd >= B::kWidth) {
    // A short range, such as one run of names: the block that ends with it.
    const std::size_t iLoad = iEnd - B::kWidth;
    const auto iSeps = static_cast<typename B::Mask>(
        (B(pcText + iLoad).Match(cSep) >> (B::kStride * (iBegin - iLoad))) & B::Prefix(iRange));
    if (static_cast<typename B::Mask>(iSeps & (iSeps << B::kStride)) == 0) {
      return CopyBytes(pcOut, pcText + iBegin, iRange);
    }
  }
  const Padded<B> tmpText(pcText, iLen);
  typename B::Mask iCarry = 0;
  Forward(tmpText, iBegin, iEnd, [&](const auto& tmpWin, std::size_t iAt, auto iValid) {
    const auto iSeps = static_cast<decltype(iValid)>(tmpWin.Match(cSep) & iValid);
    const auto iDoubled = static_cast<decltype(iValid)>(iSeps & B::Later(iSeps, 1, iCarry));
    iCarry = B::Tail(iSeps, 1);
    const std::size_t iBytes = iEnd - iAt < B::kWidth ? iEnd - iAt : B::kWidth;
    if (iDoubled == 0) {
      // A whole block is one fixed-size copy, not a call.
      if (iBytes == B::kWidth) {
        std::memcpy(pcOut, pcText + iAt, B::kWidth);
      } else {
        std::memcpy(pcOut, pcText + iAt, iBytes);
      }
      pcOut += iBytes;
      return false;
    }
    for (std::size_t iTmp = 0; iTmp < iBytes; ++iTmp) {
      if ((iDoubled & B::Byte(iTmp)) == 0) {
        *pcOut++ = pcText[iAt + iTmp];
      }
    }
    return false;
  });
  return pcOut;
}

}  // namespace hopwise::block

#endif  // HOPWISE_SCAN_H
