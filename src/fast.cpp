// The two conversions, over the scanning primitives of scan.h; the results
// are those of the literal implementation, byte for byte. They read the
// caller's bytes where they lie, a block at a time, find each input's end
// and any NUL byte in blocks they load anyway, and copy each run that needs
// no change with fixed-size moves (or one memcpy past 64 bytes).
//
// Abs2Rel, with m base components of which the path shares the first p:
//   1. the shared part: the common prefix of path and base, found a block at
//      a time, ends at a component boundary in both, or the component where
//      they differ is backed out of (a backward scan); where only the number
//      of separators differs, the separators are skipped and the comparison
//      goes on from there;
//   2. the base's components after the shared part are counted per lane,
//      up to the base's end (m - p parent steps; a prepared base looks the
//      count up);
//   3. the path's rest is walked to its end, looking for a doubled
//      separator, and trimmed;
//   4. the parent steps and the rest are written: the rest whole, or, when
//      it may have a doubled separator, cut to single separators aside a
//      block at a time and then copied whole.
// Rel2Abs:
//   1. one walk over the relative path finds its end, whether a separator
//      is doubled and each ".." component: the run of names since the one
//      before is kept, and the ".." removes the last name kept (found from
//      the run's end, a block at a time) or, when none is left, climbs out
//      of the base;
//   2. one walk over the base finds its end, the starts of its components
//      (kept in an array on the stack) and whether a separator is doubled;
//      the base without the components climbed out of ends where the first
//      one dropped starts (a prepared base looks that end up);
//   3. the root, the base part and the runs are written, each whole when
//      its text has no doubled separator.
// When the raw lengths do not fit the output, the doubled separators are
// counted to tell the exact length.
#include "fast.h"

#include <cstdint>
#include <cstring>

#include "hopwise/hopwise.h"
#include "scan.h"

namespace hopwise::fast {
namespace {

using Block = block::ActiveBlock;
using Text = block::Text<Block>;
using Step = block::Step<Block>;

// Why an input is refused, once its end is known, or 0.
std::ptrdiff_t Status(const Input& tmpIn, std::size_t iEnd) {
  if (tmpIn.bTerminated) {
    return iEnd >= tmpIn.iLimit ? kInputTooLong : 0;
  }
  return iEnd < tmpIn.iLimit ? kInputHasNul : 0;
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
  } else if (iBytes >= 16) {
    // Four 16-byte moves whose offsets cover [0, iBytes) for any length
    // from 16 to 64, chosen without a branch.
    const std::size_t iSecond = iBytes - 16 < 16 ? iBytes - 16 : 16;
    const std::size_t iThird = iBytes > 32 ? iBytes - 32 : 0;
    char acMoves[4][16];
    std::memcpy(acMoves[0], pcIn, 16);
    std::memcpy(acMoves[1], pcIn + iSecond, 16);
    std::memcpy(acMoves[2], pcIn + iThird, 16);
    std::memcpy(acMoves[3], pcIn + iBytes - 16, 16);
    std::memcpy(pcOut, acMoves[0], 16);
    std::memcpy(pcOut + iSecond, acMoves[1], 16);
    std::memcpy(pcOut + iThird, acMoves[2], 16);
    std::memcpy(pcOut + iBytes - 16, acMoves[3], 16);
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

// Asks for the first cache lines of an input at once, so that the scans of
// both inputs wait for memory together, not in turn, and a long base is
// on its way while the first blocks are looked at. Asking costs nothing
// where the input is shorter; it reads no memory.
HOPWISE_SCAN void Prefetch(const Input& tmpIn) {
#if defined(__GNUC__) || defined(__clang__)
  const auto iAt = reinterpret_cast<std::uintptr_t>(tmpIn.pc);
  for (std::uintptr_t iLine = 0; iLine < 4; ++iLine) {
    __builtin_prefetch(reinterpret_cast<const char*>(iAt + 64 * iLine));
  }
#else
  (void)tmpIn;
#endif
}
HOPWISE_SCAN void Prefetch(const Prepared&) {}

// A range of a text; bSingle when it holds no doubled separator, so that it
// is written with one copy.
struct Piece {
  std::size_t iBegin;
  std::size_t iEnd;
  bool bSingle;
  std::size_t Raw() const { return iEnd - iBegin; }
};

// A piece with doubled separators cut to single ones into acAside, which
// has room for the copy to write past its end; the length of the cut.
template <class P>
using Aside = char[P::kCapacity + Block::kWidth];
template <class P>
HOPWISE_SCAN std::size_t CutAside(Aside<P>& acAside, const Text& tmpText, const Piece& tmpPiece) {
  return static_cast<std::size_t>(
      block::CopySingle(acAside, tmpText, tmpPiece.iBegin, tmpPiece.iEnd, P::kSeparator) - acAside);
}

// The length of a piece once written with single separators. Only asked
// for when the raw lengths do not fit the output: a result that fits is
// measured by writing it.
template <class P>
std::size_t Exact(const Text& tmpText, const Piece& tmpPiece) {
  Aside<P> acAside;
  return tmpPiece.bSingle ? tmpPiece.Raw() : CutAside<P>(acAside, tmpText, tmpPiece);
}

template <class P>
HOPWISE_SCAN char* Write(char* pcOut, const Text& tmpText, const Piece& tmpPiece) {
  if (tmpPiece.bSingle) {
    return CopyBytes(pcOut, tmpText.Data() + tmpPiece.iBegin, tmpPiece.Raw());
  }
  Aside<P> acAside;
  return CopyBytes(pcOut, acAside, CutAside<P>(acAside, tmpText, tmpPiece));
}

// The text a piece is written from: tmpText itself, or, when the text (up
// to its end iEnd) shares bytes with the output, a copy of the piece in
// acCopy at the same offsets.
template <class P>
Text Source(const Text& tmpText, std::size_t iEnd, const Piece& tmpPiece,
            char (&acCopy)[P::kCapacity], const char* pcOut, std::size_t iOutSize) {
  const auto iOut = reinterpret_cast<std::uintptr_t>(pcOut);
  const auto iIn = reinterpret_cast<std::uintptr_t>(tmpText.Data());
  if (iOut >= iIn + iEnd + 1 || iIn >= iOut + iOutSize) {
    return tmpText;
  }
  std::memcpy(acCopy + tmpPiece.iBegin, tmpText.Data() + tmpPiece.iBegin, tmpPiece.Raw());
  return Text(acCopy, tmpPiece.iEnd);
}

// "../../.." as far as a base can climb, to write any number of parent
// steps with one copy; terminated, to be read as a text whose limit, past
// the terminator, is never met.
template <class P>
struct ParentSteps {
  static constexpr std::size_t kMax = P::kCapacity / 2;
  char acBytes[3 * kMax + 1];
  constexpr ParentSteps() : acBytes() {
    for (std::size_t iTmp = 0; iTmp < 3 * kMax; ++iTmp) {
      acBytes[iTmp] = iTmp % 3 == 2 ? P::kSeparator : '.';
    }
  }
};
template <class P>
constexpr ParentSteps<P> kParentSteps{};

// What Abs2Rel asks of its base, as given and prepared:
//   Compared: the text the path is compared with;
//   StepsFrom: the components of that text from iPos on, and why the base
//   is refused (or 0).
struct Steps {
  std::size_t iCount;
  std::ptrdiff_t iStatus;
};
template <class P>
Text Compared(const Input& tmpBase, const Text&) {
  return Text(tmpBase.pc, tmpBase.iLimit, !tmpBase.bTerminated);
}
template <class P>
HOPWISE_SCAN Steps StepsFrom(const Input& tmpBase, const Text& tmpCompared, std::size_t iPos) {
  const block::Components tmpCount = block::CountComponents(tmpCompared, iPos, P::kSeparator);
  return {tmpCount.iCount, Status(tmpBase, tmpCount.iEnd)};
}
// The prepared text from iSkip on, read as far as its terminator: its
// limit, past the terminator, is never met.
Text Normal(const Prepared& tmpBase, std::size_t iSkip) {
  return Text(tmpBase.pcNorm + iSkip, tmpBase.iNormLen + 1 - iSkip);
}
// The prepared text starts with a separator; a path that does not is
// compared with what follows it, so that the layouts match.
template <class P>
Text Compared(const Prepared& tmpBase, const Text& tmpPath) {
  return Normal(tmpBase, tmpPath.At(0) == P::kSeparator ? 0 : 1);
}
template <class P>
Steps StepsFrom(const Prepared& tmpBase, const Text& tmpCompared, std::size_t iPos) {
  const auto iOffset = static_cast<std::size_t>(tmpCompared.Data() - tmpBase.pcNorm);
  return {tmpBase.iComponents - tmpBase.aiBefore[iOffset + iPos], 0};
}

template <class P, class Base>
std::ptrdiff_t Abs2RelWith(const Input& tmpIn, const Base& tmpBase, char* pcOut,
                           std::size_t iOutSize) {
  constexpr char kSep = P::kSeparator;
  Prefetch(tmpIn);
  Prefetch(tmpBase);
  const Text tmpA(tmpIn.pc, tmpIn.iLimit, !tmpIn.bTerminated);
  const Text tmpB = Compared<P>(tmpBase, tmpA);

  // iA and iB are component starts (or ends) in path and base with the
  // same components before them.
  std::size_t iA = 0;
  std::size_t iB = 0;
  for (;;) {
    const std::size_t iSame = block::CommonPrefix(tmpA, iA, tmpB, iB);
    const std::size_t iNextA = iA + iSame;
    const std::size_t iNextB = iB + iSame;
    const char cA = tmpA.At(iNextA);
    const char cB = tmpB.At(iNextB);
    const bool bEndA = cA == kSep || cA == '\0';
    const bool bEndB = cB == kSep || cB == '\0';
    if (bEndA && bEndB) {
      // One of them is used up; the last component compared is shared.
      iA = iNextA;
      iB = iNextB;
      break;
    }
    if (iSame > 0 && tmpA.At(iNextA - 1) != kSep) {
      // They differ inside a component: it is not shared.
      const std::size_t iStart = block::ComponentStart(tmpA, iA, iNextA, kSep);
      iB += iStart - iA;
      iA = iStart;
      break;
    }
    if (bEndA == bEndB || cA == '\0' || cB == '\0') {
      // Different names from their first byte, or one path used up.
      iA = iNextA;
      iB = iNextB;
      break;
    }
    // One side has more separators here; skip them and go on.
    iA = bEndA ? block::SkipSeparators(tmpA, iNextA, kSep) : iNextA;
    iB = bEndB ? block::SkipSeparators(tmpB, iNextB, kSep) : iNextB;
  }

  const Steps tmpSteps = StepsFrom<P>(tmpBase, tmpB, iB);
  const std::size_t iRest = block::SkipSeparators(tmpA, iA, kSep);
  const block::Extent tmpExtent = block::Walk(tmpA, iRest, kSep);
  const std::ptrdiff_t iStatus =
      tmpSteps.iStatus != 0 ? tmpSteps.iStatus : Status(tmpIn, tmpExtent.iEnd);
  if (iStatus != 0) {
    return Reject(pcOut, iOutSize, iStatus);
  }
  const Piece tmpRest{iRest, block::TrimSeparators(tmpA, iRest, tmpExtent.iEnd, kSep),
                      !tmpExtent.bDoubled};
  const std::size_t iSteps = tmpSteps.iCount;
  // No separator after the last parent step when nothing follows.
  const std::size_t iBare = tmpRest.Raw() == 0 && iSteps > 0 ? 1 : 0;
  if (3 * iSteps + tmpRest.Raw() - iBare >= iOutSize) {
    // Only the separators a single-separator copy leaves out can make it fit.
    const std::size_t iLen = 3 * iSteps + Exact<P>(tmpA, tmpRest) - iBare;
    if (iLen >= iOutSize) {
      return Reject(pcOut, iOutSize, static_cast<std::ptrdiff_t>(iLen));
    }
  }
  char acCopy[P::kCapacity];
  const Text tmpFrom = Source<P>(tmpA, tmpExtent.iEnd, tmpRest, acCopy, pcOut, iOutSize);
  CopyBytes(pcOut, kParentSteps<P>.acBytes, 3 * iSteps);
  const auto iLen =
      static_cast<std::size_t>(Write<P>(pcOut + 3 * iSteps, tmpFrom, tmpRest) - pcOut) - iBare;
  pcOut[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}

// What Rel2Abs asks of its base, as given and prepared: the base without
// its last iClimb components, as a piece of a text that ends at iEnd, and
// why the base is refused (or 0).
struct Kept {
  Text tmpText;
  std::size_t iEnd;
  Piece tmpPiece;
  std::ptrdiff_t iStatus;
};
template <class P>
HOPWISE_SCAN Kept Climbed(const Input& tmpBase, std::size_t iClimb) {
  constexpr char kSep = P::kSeparator;
  const Text tmpText(tmpBase.pc, tmpBase.iLimit, !tmpBase.bTerminated);
  typename Block::Mask aStarts[P::kCapacity / Block::kWidth + 1];
  const block::Components tmpCount = block::CountComponents<Block, true>(tmpText, 0, kSep, aStarts);
  Piece tmpPiece{0, 0, !tmpCount.bDoubled};
  if (iClimb < tmpCount.iCount) {
    // From the first component kept to the first one dropped, or the end.
    const std::size_t iKept = tmpCount.iCount - iClimb;
    tmpPiece.iBegin = block::StartOf<Block>(aStarts, tmpCount, 0, 0);
    if (iClimb == 0) {
      tmpPiece.iEnd = block::TrimSeparators(tmpText, tmpPiece.iBegin, tmpCount.iEnd, kSep);
    } else {
      const std::size_t iDropped = block::StartOf<Block>(aStarts, tmpCount, 0, iKept);
      tmpPiece.iEnd = tmpPiece.bSingle
                          ? iDropped - 1
                          : block::TrimSeparators(tmpText, tmpPiece.iBegin, iDropped, kSep);
    }
  }
  return {tmpText, tmpCount.iEnd, tmpPiece, Status(tmpBase, tmpCount.iEnd)};
}
template <class P>
Kept Climbed(const Prepared& tmpBase, std::size_t iClimb) {
  const std::size_t iKept = iClimb < tmpBase.iComponents ? tmpBase.iComponents - iClimb : 0;
  return {Normal(tmpBase, 0), tmpBase.iNormLen, {1, tmpBase.aiEnd[iKept], true}, 0};
}

// A run of names of the relative path that survives.
struct Run {
  unsigned short iBegin;
  unsigned short iEnd;
};

template <class P, class Base>
std::ptrdiff_t Rel2AbsWith(const Input& tmpIn, const Base& tmpBase, char* pcOut,
                           std::size_t iOutSize) {
  constexpr char kSep = P::kSeparator;
  Prefetch(tmpIn);
  Prefetch(tmpBase);
  const Text tmpR(tmpIn.pc, tmpIn.iLimit, !tmpIn.bTerminated);

  // Runs of names between ".." components; each ".." takes the last name
  // kept, or climbs.
  Run aRuns[P::kCapacity / 2 + 1];
  std::size_t iRuns = 0;
  std::size_t iClimb = 0;
  std::size_t iNames = 0;
  // A leading run of "../" is the common prefix with the parent steps,
  // read where they lie; each climbs.
  const Text tmpSteps(kParentSteps<P>.acBytes, sizeof kParentSteps<P>.acBytes);
  iClimb = block::CommonPrefix(tmpR, 0, tmpSteps, 0) / 3;
  iNames = 3 * iClimb;
  auto KeepNames = [&](std::size_t iTo) {
    const std::size_t iBegin = block::SkipSeparators(tmpR, iNames, kSep);
    const std::size_t iEnd = block::TrimSeparators(tmpR, iBegin, iTo, kSep);
    if (iEnd > iBegin) {
      aRuns[iRuns++] = {static_cast<unsigned short>(iBegin), static_cast<unsigned short>(iEnd)};
    }
  };
  const block::Extent tmpExtent =
      block::ForEachDotDot(tmpR, iNames, kSep, [&](std::size_t iDotDot, const Step& tmpStep) {
        // Most often the ".." takes a name read since the last one, whose
        // separator before is in the blocks at hand: the names before that
        // separator are kept.
        if (iDotDot >= iNames + 2 && tmpR.At(iDotDot - 2) != kSep &&
            iNames + Block::kWidth >= tmpStep.iPos) {
          const std::size_t iSep = tmpStep.LastSeparatorIn(iNames, iDotDot - 1);
          if (iSep != Step::kNone) {
            KeepNames(iSep);
          }
          iNames = iDotDot + 2;
          return;
        }
        KeepNames(iDotDot);
        if (iRuns == 0) {
          ++iClimb;
        } else {
          Run& tmpLast = aRuns[iRuns - 1];
          const std::size_t iName = block::ComponentStart(tmpR, tmpLast.iBegin, tmpLast.iEnd, kSep);
          const std::size_t iKept = block::TrimSeparators(tmpR, tmpLast.iBegin, iName, kSep);
          if (iKept == tmpLast.iBegin) {
            --iRuns;
          } else {
            tmpLast.iEnd = static_cast<unsigned short>(iKept);
          }
        }
        iNames = iDotDot + 2;
      });
  KeepNames(tmpExtent.iEnd);

  const Kept tmpKept = Climbed<P>(tmpBase, iClimb);
  const std::ptrdiff_t iStatus =
      tmpKept.iStatus != 0 ? tmpKept.iStatus : Status(tmpIn, tmpExtent.iEnd);
  if (iStatus != 0) {
    return Reject(pcOut, iOutSize, iStatus);
  }
  auto RunPiece = [&](std::size_t iIndex) {
    return Piece{aRuns[iIndex].iBegin, aRuns[iIndex].iEnd, !tmpExtent.bDoubled};
  };
  std::size_t iNamesRaw = iRuns > 0 ? iRuns - 1 : 0;
  for (std::size_t iTmp = 0; iTmp < iRuns; ++iTmp) {
    iNamesRaw += RunPiece(iTmp).Raw();
  }
  const Piece& tmpBasePart = tmpKept.tmpPiece;
  // A trimmed piece is empty exactly when its single-separator copy is.
  const bool bJoin = tmpBasePart.Raw() > 0 && iNamesRaw > 0;
  const std::size_t iFixed = std::size_t{P::kRooted ? 1U : 0U} + (bJoin ? 1U : 0U);
  if (iFixed + tmpBasePart.Raw() + iNamesRaw >= iOutSize) {
    // Only the separators a single-separator copy leaves out can make it fit.
    std::size_t iLen = iFixed + Exact<P>(tmpKept.tmpText, tmpBasePart) + iNamesRaw;
    for (std::size_t iTmp = 0; iTmp < iRuns; ++iTmp) {
      iLen -= RunPiece(iTmp).Raw() - Exact<P>(tmpR, RunPiece(iTmp));
    }
    if (iLen >= iOutSize) {
      return Reject(pcOut, iOutSize, static_cast<std::ptrdiff_t>(iLen));
    }
  }
  char acBaseCopy[P::kCapacity];
  char acRelCopy[P::kCapacity];
  const Text tmpBaseFrom =
      Source<P>(tmpKept.tmpText, tmpKept.iEnd, tmpBasePart, acBaseCopy, pcOut, iOutSize);
  const Text tmpRelFrom =
      iRuns == 0
          ? tmpR
          : Source<P>(tmpR, tmpExtent.iEnd, Piece{aRuns[0].iBegin, aRuns[iRuns - 1].iEnd, false},
                      acRelCopy, pcOut, iOutSize);
  char* pcTo = pcOut;
  if (P::kRooted) {
    *pcTo++ = kSep;
  }
  pcTo = Write<P>(pcTo, tmpBaseFrom, tmpBasePart);
  if (bJoin) {
    *pcTo++ = kSep;
  }
  for (std::size_t iTmp = 0; iTmp < iRuns; ++iTmp) {
    if (iTmp > 0) {
      *pcTo++ = kSep;
    }
    pcTo = Write<P>(pcTo, tmpRelFrom, RunPiece(iTmp));
  }
  *pcTo = '\0';
  return pcTo - pcOut;
}

}  // namespace

template <class P>
std::ptrdiff_t Abs2Rel(const Input& tmpPath, const Input& tmpBase, char* pcOut,
                       std::size_t iOutSize) {
  return Abs2RelWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}
template <class P>
std::ptrdiff_t Abs2Rel(const Input& tmpPath, const Prepared& tmpBase, char* pcOut,
                       std::size_t iOutSize) {
  return Abs2RelWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}
template <class P>
std::ptrdiff_t Rel2Abs(const Input& tmpPath, const Input& tmpBase, char* pcOut,
                       std::size_t iOutSize) {
  return Rel2AbsWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}
template <class P>
std::ptrdiff_t Rel2Abs(const Input& tmpPath, const Prepared& tmpBase, char* pcOut,
                       std::size_t iOutSize) {
  return Rel2AbsWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}

#define HOPWISE_FAST_PROFILE(P)                                                          \
  template std::ptrdiff_t Abs2Rel<P>(const Input&, const Input&, char*, std::size_t);    \
  template std::ptrdiff_t Abs2Rel<P>(const Input&, const Prepared&, char*, std::size_t); \
  template std::ptrdiff_t Rel2Abs<P>(const Input&, const Input&, char*, std::size_t);    \
  template std::ptrdiff_t Rel2Abs<P>(const Input&, const Prepared&, char*, std::size_t);
HOPWISE_FAST_PROFILE(Posix)
HOPWISE_FAST_PROFILE(Win32)
#undef HOPWISE_FAST_PROFILE

}  // namespace hopwise::fast
