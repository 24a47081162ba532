// Scanning primitives, written once over the texts, cursors and blocks of
// block.h. Scans read through one forward and one backward cursor; those
// that go to a text's end are walks, which also look for doubled
// separators. A "component" is a maximal run of non-separator bytes; the
// ends of a range count as separators.
#ifndef HOPWISE_SCAN_H
#define HOPWISE_SCAN_H

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "block.h"

// The primitives are small and called once or twice per conversion: inlined
// into the conversions, they share loads and skip the calls.
#if defined(__GNUC__) || defined(__clang__)
#define HOPWISE_SCAN inline __attribute__((always_inline))
#else
#define HOPWISE_SCAN inline
#endif

namespace hopwise::block {

// The equal bytes of tmpA from iA and tmpB from iB, up to a difference or
// the end of either.
template <class B>
HOPWISE_SCAN std::size_t CommonPrefix(const Text<B>& tmpA, std::size_t iA, const Text<B>& tmpB,
                                      std::size_t iB) {
  for (Forward<B> tmpAtA(tmpA, iA), tmpAtB(tmpB, iB);; tmpAtA.Next(), tmpAtB.Next()) {
    const B tmpBlockA = tmpAtA.Block();
    const auto tmpStop = ~tmpBlockA.Eq(tmpAtB.Block()).Without(tmpBlockA.Eq('\0')).Bits();
    if (tmpStop) {
      return static_cast<std::size_t>(tmpAtA.Pos()) - iA + tmpStop.Lowest();
    }
  }
}

// The first byte from iPos on that is not cSep, or the end.
template <class B>
HOPWISE_SCAN std::size_t SkipSeparators(const Text<B>& tmpText, std::size_t iPos, char cSep) {
  if (tmpText.At(iPos) != cSep) {
    return iPos;
  }
  if (tmpText.At(iPos + 1) != cSep) {
    return iPos + 1;
  }
  for (Forward<B> tmpAt(tmpText, iPos);; tmpAt.Next()) {
    const auto tmpOther = ~tmpAt.Block().Eq(cSep).Bits();
    if (tmpOther) {
      return static_cast<std::size_t>(tmpAt.Pos()) + tmpOther.Lowest();
    }
  }
}

// One past the last byte of [iFrom, iTo) that is (bSep) or is not a
// separator, or iFrom; iTo is at most the end.
template <class B, bool bSep>
HOPWISE_SCAN std::size_t AfterLast(const Text<B>& tmpText, std::size_t iFrom, std::size_t iTo,
                                   char cSep) {
  const auto iLow = static_cast<std::ptrdiff_t>(iFrom);
  for (Backward<B> tmpAt(tmpText, iTo); tmpAt.Pos() + static_cast<std::ptrdiff_t>(B::kWidth) > iLow;
       tmpAt.Next()) {
    const auto tmpSeps = tmpAt.Block().Eq(cSep);
    const auto tmpLive =
        B::Mask::From(tmpAt.Pos() >= iLow ? 0 : static_cast<std::size_t>(iLow - tmpAt.Pos()));
    const auto tmpHits = (bSep ? tmpSeps.Bits() : ~tmpSeps.Bits()) & tmpLive;
    if (tmpHits) {
      return static_cast<std::size_t>(tmpAt.Pos()) + tmpHits.Highest() + 1;
    }
  }
  return iFrom;
}
// Where the component that iTo is in, or right after, starts.
template <class B>
HOPWISE_SCAN std::size_t ComponentStart(const Text<B>& tmpText, std::size_t iFrom, std::size_t iTo,
                                        char cSep) {
  return AfterLast<B, true>(tmpText, iFrom, iTo, cSep);
}
// [iFrom, iTo) without its trailing separators.
template <class B>
HOPWISE_SCAN std::size_t TrimSeparators(const Text<B>& tmpText, std::size_t iFrom, std::size_t iTo,
                                        char cSep) {
  if (iTo > iFrom && tmpText.At(iTo - 1) != cSep) {
    return iTo;
  }
  // Next most often: one separator, as before a component.
  if (iTo > iFrom + 1 && tmpText.At(iTo - 2) != cSep) {
    return iTo - 1;
  }
  return AfterLast<B, false>(tmpText, iFrom, iTo, cSep);
}

// What a walk shows of each block: the block, where it starts, its
// separators and those of the block before (none before the first), and
// where the end is in it (kWidth when it is further on).
template <class B>
struct Step {
  using Mask = typename B::Mask;
  B tmpBlock;
  std::size_t iPos;
  Mask tmpSeps;
  Mask tmpPrev;
  std::size_t iEnd;
  // The bytes before the end.
  Mask Live() const { return Mask::Below(iEnd); }
  // The one way to find doubled separators: those right after another,
  // among tmpSeps of a block whose block before has tmpPrev.
  static Mask DoubledIn(Mask tmpSeps, Mask tmpPrev) {
    return tmpSeps & tmpSeps.template Before<1>(tmpPrev);
  }
  Mask Doubled() const { return DoubledIn(tmpSeps, tmpPrev) & Live(); }
  // The last separator in [iLo, iHi), found in the separators of this block
  // and of the one before (none before the walk's first), so for
  // iPos - kWidth <= iLo and iHi <= iPos + kWidth; kNone when none is there.
  static constexpr std::size_t kNone = ~std::size_t{0};
  std::size_t LastSeparatorIn(std::size_t iLo, std::size_t iHi) const {
    if (iHi > iPos) {
      const Mask tmpHere =
          tmpSeps & Mask::Below(iHi - iPos) & Mask::From(iLo > iPos ? iLo - iPos : 0);
      if (tmpHere) {
        return iPos + tmpHere.Highest();
      }
    }
    if (iLo < iPos) {
      const std::size_t iBefore = iPos - B::kWidth;
      const Mask tmpThere =
          tmpPrev & Mask::Below((iHi < iPos ? iHi : iPos) - iBefore) & Mask::From(iLo - iBefore);
      if (tmpThere) {
        return iBefore + tmpThere.Highest();
      }
    }
    return kNone;
  }
};

// A text's end, and whether a separator comes right after another.
struct Extent {
  std::size_t iEnd;
  bool bDoubled;
};

struct NoVisit {
  template <class S>
  void operator()(const S&) const {}
};

// Walks a text from iFrom to its end a block at a time; fnVisit(tmpStep)
// sees each block.
template <class B, class Fn = NoVisit>
HOPWISE_SCAN Extent Walk(const Text<B>& tmpText, std::size_t iFrom, char cSep, Fn fnVisit = Fn()) {
  typename B::Mask tmpDoubled{};
  typename B::Mask tmpPrev{};
  for (Forward<B> tmpAt(tmpText, iFrom);; tmpAt.Next()) {
    const B tmpBlock = tmpAt.Block();
    const Step<B> tmpStep{tmpBlock, static_cast<std::size_t>(tmpAt.Pos()), tmpBlock.Eq(cSep).Bits(),
                          tmpPrev, tmpBlock.Eq('\0').Bits().LowestOrWidth()};
    fnVisit(tmpStep);
    tmpDoubled = tmpDoubled | tmpStep.Doubled();
    if (tmpStep.iEnd < B::kWidth) {
      return {tmpStep.iPos + tmpStep.iEnd, static_cast<bool>(tmpDoubled)};
    }
    tmpPrev = tmpStep.tmpSeps;
  }
}

// The components from iFrom (one there counts whatever precedes it),
// counted per lane and added up once, and the text's end. With bKeep, also
// the starts of each block's components, aStarts[i] those of the block at
// iFrom + i * kWidth up to the end's, and whether a separator is doubled.
struct Components {
  std::size_t iCount;
  std::size_t iEnd;
  bool bDoubled;
};
template <class B, bool bKeep = false>
HOPWISE_SCAN Components CountComponents(const Text<B>& tmpText, std::size_t iFrom, char cSep,
                                        typename B::Mask* aStarts = nullptr) {
  using Lanes = typename B::Lanes;
  typename B::Tally tmpTally;
  // Before iFrom: a separator for the starts, none for the doubles.
  Lanes tmpPrev = bKeep ? Lanes() : Lanes::All();
  Lanes tmpFirst = bKeep ? Lanes::Below(1) : Lanes();
  Lanes tmpDoubled;
  for (Forward<B> tmpAt(tmpText, iFrom);; tmpAt.Next()) {
    const B tmpBlock = tmpAt.Block();
    const Lanes tmpSeps = tmpBlock.Eq(cSep);
    const Lanes tmpBefore = tmpSeps.template Before<1>(tmpPrev);
    const Lanes tmpStarts = (bKeep ? tmpBefore | tmpFirst : tmpBefore).Without(tmpSeps);
    const auto tmpEnds = tmpBlock.Eq('\0').Bits();
    if (tmpEnds) {
      const Lanes tmpLive = Lanes::Below(tmpEnds.Lowest());
      tmpTally.Add(tmpStarts & tmpLive);
      if constexpr (bKeep) {
        aStarts[(static_cast<std::size_t>(tmpAt.Pos()) - iFrom) / B::kWidth] =
            (tmpStarts & tmpLive).Bits();
        tmpDoubled = tmpDoubled | (tmpSeps & tmpBefore & tmpLive);
      }
      return {tmpTally.Total(), static_cast<std::size_t>(tmpAt.Pos()) + tmpEnds.Lowest(),
              static_cast<bool>(tmpDoubled.Bits())};
    }
    tmpTally.Add(tmpStarts);
    if constexpr (bKeep) {
      // Indexed by position, so that no pointer of its own is carried.
      aStarts[(static_cast<std::size_t>(tmpAt.Pos()) - iFrom) / B::kWidth] = tmpStarts.Bits();
      tmpDoubled = tmpDoubled | (tmpSeps & tmpBefore);
      tmpFirst = Lanes();
    }
    tmpPrev = tmpSeps;
  }
}
// The offset from the first block of the start with index iIndex (from
// 0) among the tmpCount.iCount starts CountComponents kept from iFrom,
// counted from whichever end is nearer.
template <class B>
HOPWISE_SCAN std::size_t StartOf(const typename B::Mask* aStarts, const Components& tmpCount,
                                 std::size_t iFrom, std::size_t iIndex) {
  std::size_t iBlock = 0;
  if (2 * iIndex < tmpCount.iCount) {
    for (std::size_t iHere = aStarts[0].Count(); iHere <= iIndex; iHere = aStarts[iBlock].Count()) {
      iIndex -= iHere;
      ++iBlock;
    }
  } else {
    // The starts before the block, which is the end's at first.
    iBlock = (tmpCount.iEnd - iFrom) / B::kWidth;
    std::size_t iBefore = tmpCount.iCount - aStarts[iBlock].Count();
    while (iBefore > iIndex) {
      iBefore -= aStarts[--iBlock].Count();
    }
    iIndex -= iBefore;
  }
  return iBlock * B::kWidth + aStarts[iBlock].Nth(iIndex);
}

// The ".." components from iFrom, a component start, on: fnDotDot(iStart,
// tmpStep) for each in order, with the step of the block its second full
// stop is in; the one way to find them. Two full stops in a row are
// looked at byte by byte: a ".." has a separator or the text's start
// before it, and a separator or the end after it.
template <class B, class Fn>
HOPWISE_SCAN Extent ForEachDotDot(const Text<B>& tmpText, std::size_t iFrom, char cSep,
                                  Fn fnDotDot) {
  typename B::Mask tmpPrevDots{};
  return Walk(tmpText, iFrom, cSep, [&](const Step<B>& tmpStep) {
    const auto tmpDots = tmpStep.tmpBlock.Eq('.').Bits();
    const auto tmpPairs = tmpDots & tmpDots.template Before<1>(tmpPrevDots) & tmpStep.Live();
    for (std::size_t iByte : tmpPairs) {
      const std::size_t iStart = tmpStep.iPos + iByte - 1;
      const char cAfter = tmpText.At(iStart + 2);
      if ((iStart == 0 || tmpText.At(iStart - 1) == cSep) && (cAfter == cSep || cAfter == '\0')) {
        fnDotDot(iStart, tmpStep);
      }
    }
    tmpPrevDots = tmpDots;
  });
}

// What resolving would change in a text, found in one walk to its end:
// where its last "." or ".." component starts and its last separator that
// follows another. A component begins the text or follows a separator;
// full stops at other places are looked at no further.
struct Unresolved {
  std::size_t iEnd;
  std::size_t iLastDot;      // one past the start of the last "." or "..", or 0
  std::size_t iLastDoubled;  // the last separator right after another, or 0
  // The same of the first, set only where the last is, but for the ".."
  // that begin the text, which end at iLeadEnd (where the name after them
  // starts); what comes between iLeadEnd and both is names a single
  // separator apart.
  std::size_t iFirstDot;
  std::size_t iFirstDoubled;
  std::size_t iLeadEnd;
};
template <class B>
HOPWISE_SCAN Unresolved FindUnresolved(const Text<B>& tmpText, char cSep) {
  Unresolved tmpOut{0, 0, 0, 0, 0, 0};
  auto fnDot = [&](std::size_t iStart) {
    const char cNext = tmpText.At(iStart + 1);
    const char cAfter = cNext == '.' ? tmpText.At(iStart + 2) : 'a';
    if (cNext == cSep || cNext == '\0' || cAfter == cSep || cAfter == '\0') {
      if (cNext == '.' && iStart == tmpOut.iLeadEnd) {
        tmpOut.iLeadEnd = iStart + 3;
      } else if (tmpOut.iFirstDot == 0) {
        tmpOut.iFirstDot = iStart + 1;
      }
      tmpOut.iLastDot = iStart + 1;
    }
  };
  if (tmpText.At(0) == '.') {
    fnDot(0);
  }
  tmpOut.iEnd = Walk(tmpText, 0, cSep, [&](const Step<B>& tmpStep) {
                  const auto tmpDots = tmpStep.tmpSeps.template Before<1>(tmpStep.tmpPrev) &
                                       tmpStep.tmpBlock.Eq('.').Bits() & tmpStep.Live();
                  for (std::size_t iByte : tmpDots) {
                    fnDot(tmpStep.iPos + iByte);
                  }
                  if (const auto tmpDoubled = tmpStep.Doubled()) {
                    if (tmpOut.iLastDoubled == 0) {
                      tmpOut.iFirstDoubled = tmpStep.iPos + tmpDoubled.Lowest();
                    }
                    tmpOut.iLastDoubled = tmpStep.iPos + tmpDoubled.Highest();
                  }
                }).iEnd;
  return tmpOut;
}

#if HOPWISE_HAVE_SSE2
// CopySingle (below) where the processor shuffles bytes (Shuffles()): a
// block with bytes to leave out is packed in one go, whatever their number.
// Its own loop, as the shuffle cannot be inlined into one built without it.
HOPWISE_SHUFFLING_LOOP char* CopySinglePacked(char* pcOut, const Text<BlockSse2>& tmpText,
                                              std::size_t iFrom, std::size_t iTo, char cSep) {
  using Mask = BlockSse2::Mask;
  const Text<BlockSse2> tmpRange = tmpText.Until(iTo);
  Mask tmpPrev{};
  for (Forward<BlockSse2> tmpAt(tmpRange, iFrom);; tmpAt.Next()) {
    const BlockSse2 tmpBlock = tmpAt.Block();
    const Mask tmpSeps = tmpBlock.Eq(cSep).Bits();
    const Mask tmpDoubled = Step<BlockSse2>::DoubledIn(tmpSeps, tmpPrev);
    if (const Mask tmpEnds = tmpBlock.Eq('\0').Bits()) {
      return StoreWithout(tmpBlock, tmpDoubled | Mask::From(tmpEnds.Lowest()), pcOut);
    }
    if (tmpDoubled) {
      pcOut = StoreWithout(tmpBlock, tmpDoubled, pcOut);
    } else {
      tmpBlock.Store(pcOut);
      pcOut += BlockSse2::kWidth;
    }
    tmpPrev = tmpSeps;
  }
}
#endif

// Copies [iFrom, iTo) to pcOut with every separator run cut to one, a block
// at a time: each block is stored whole, then once more from each byte that
// follows a doubled separator, one place further back for each left out.
// Returns the end of the copy; up to B::kWidth bytes after it are written
// over, so pcOut needs that much room past the copy.
// With bPack, blocks are packed instead where the processor can.
template <class B, bool bPack = true>
HOPWISE_SCAN char* CopySingle(char* pcOut, const Text<B>& tmpText, std::size_t iFrom,
                              std::size_t iTo, char cSep) {
#if HOPWISE_HAVE_SSE2
  if constexpr (bPack && std::is_same_v<B, BlockSse2>) {
    // Two blocks or less cost less stored again past each byte left out
    // than the call to the packing loop.
    if (iTo - iFrom > 2 * B::kWidth && Shuffles()) {
      return CopySinglePacked(pcOut, tmpText, iFrom, iTo, cSep);
    }
  }
#endif
  const Text<B> tmpRange = tmpText.Until(iTo);
  Walk(tmpRange, iFrom, cSep, [&](const Step<B>& tmpStep) {
    tmpStep.tmpBlock.Store(pcOut);
    // Bytes of the block placed so far, and where the next one goes.
    std::size_t iDone = 0;
    for (std::size_t iSkip : tmpStep.Doubled()) {
      pcOut += iSkip - iDone;
      iDone = iSkip + 1;
      tmpRange.BlockAt(static_cast<std::ptrdiff_t>(tmpStep.iPos + iDone)).Store(pcOut);
    }
    pcOut += tmpStep.iEnd - iDone;
  });
  return pcOut;
}

}  // namespace hopwise::block

#endif  // HOPWISE_SCAN_H
