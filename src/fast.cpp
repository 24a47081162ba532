// The two conversions, over the scanning primitives of scan.h; the results
// are those of the literal implementation, byte for byte. They work in
// place on the caller's bytes, a block at a time, and copy each run that
// needs no change with fixed-size moves (or one memcpy past 64 bytes).
//
// Abs2Rel, with m base components of which the path shares the first p:
//   1. the shared part: the common prefix of path and base, found a block at
//      a time, ends at a component boundary in both, or the component where
//      they differ is backed out of (a backward scan); where only the number
//      of separators differs, the separators are skipped and the comparison
//      goes on from there;
//   2. the base's components after the shared part are counted (m - p
//      parent steps; a prepared base looks the count up);
//   3. the path's rest is trimmed;
//   4. when the raw length fits, the parent steps and the rest are written:
//      the rest is looked at for a doubled separator in blocks that overlap
//      by one byte, then copied whole, or a block at a time with single
//      separators when it has one; otherwise the doubled separators are
//      counted to tell the exact length.
// Rel2Abs:
//   1. a leading run of "../" is matched against "../../.." a block at a
//      time;
//   2. the names after it are scanned once, in blocks that overlap by three
//      bytes, for a doubled separator and the first and last ".."
//      components. Without a ".." they are one run. Otherwise, from each
//      ".." to the next (found a block at a time, with no search after the
//      last), the run of names before it is kept, and the ".."
//      removes the last name kept (found from the run's end a block at a
//      time) or, when none is left, climbs out of the base;
//   3. the base without the components climbed out of is found from its end
//      by counting component starts, then trimmed (a prepared base looks
//      its end up);
//   4. when the raw lengths fit, the root, the base part and the runs are
//      written, each run whole when the names had no doubled separator,
//      and the result is measured by that; otherwise the doubled separators
//      are counted to tell the exact length.
#include "fast.h"

#include <cstring>

#include "hopwise/hopwise.h"
#include "scan.h"

namespace hopwise::fast {
namespace {

using Block = block::ActiveBlock;

// A trimmed range of a text; bSingle when it is known to hold no doubled
// separator (a prepared base), so that it is written with one copy.
struct Piece {
  std::size_t iBegin;
  std::size_t iEnd;
  bool bSingle;
  std::size_t Raw() const { return iEnd - iBegin; }
};

template <class P>
HOPWISE_SCAN Piece Measure(Text tmpText, std::size_t iBegin, std::size_t iEnd) {
  constexpr char kSep = P::kSeparator;
  iBegin = block::SkipSeparators<Block>(tmpText.pc, tmpText.iLen, iBegin, iEnd, kSep);
  iEnd = block::TrimEnd<Block>(tmpText.pc, tmpText.iLen, iBegin, iEnd, kSep);
  return {iBegin, iEnd, false};
}

// The length of a piece once written with single separators. Only asked
// for when the raw lengths do not fit the output: a result that fits is
// measured by writing it.
template <class P>
HOPWISE_SCAN std::size_t Exact(Text tmpText, const Piece& tmpPiece) {
  return tmpPiece.bSingle ? tmpPiece.Raw()
                          : tmpPiece.Raw() - block::CountDoubled<Block>(
                                                 tmpText.pc, tmpText.iLen, tmpPiece.iBegin,
                                                 tmpPiece.iEnd, P::kSeparator);
}

template <class P>
HOPWISE_SCAN char* Write(char* pcOut, Text tmpText, const Piece& tmpPiece) {
  if (tmpPiece.bSingle) {
    return block::CopyBytes(pcOut, tmpText.pc + tmpPiece.iBegin, tmpPiece.Raw());
  }
  return block::CopySingle<Block>(pcOut, tmpText.pc, tmpText.iLen, tmpPiece.iBegin, tmpPiece.iEnd,
                                  P::kSeparator);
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

// What a conversion asks of its base, for the base as given and for a
// prepared one.
//   Compared: the text the path is compared with;
//   StepsFrom: the components of that text that start at or after iPos;
//   Climbed: the base without its last iClimb components, as a piece.
template <class P>
Text Compared(Text tmpBase, Text) {
  return tmpBase;
}
template <class P>
HOPWISE_SCAN std::size_t StepsFrom(Text, Text tmpCompared, std::size_t iPos) {
  return block::CountComponents<Block>(tmpCompared.pc, tmpCompared.iLen, iPos, tmpCompared.iLen,
                                       P::kSeparator);
}
template <class P>
HOPWISE_SCAN Piece Climbed(Text tmpBase, std::size_t iClimb) {
  return Measure<P>(
      tmpBase, 0,
      block::ClimbBack<Block>(tmpBase.pc, tmpBase.iLen, 0, tmpBase.iLen, iClimb, P::kSeparator));
}
template <class P>
Text Written(Text tmpBase) {
  return tmpBase;
}

// The prepared text starts with a separator; a path that does not is
// compared with what follows it, so that the layouts match.
template <class P>
Text Compared(const Prepared& tmpBase, Text tmpPath) {
  const bool bLead = tmpPath.iLen > 0 && tmpPath.pc[0] == P::kSeparator;
  return bLead ? tmpBase.tmpNorm : Text{tmpBase.tmpNorm.pc + 1, tmpBase.tmpNorm.iLen - 1};
}
template <class P>
std::size_t StepsFrom(const Prepared& tmpBase, Text tmpCompared, std::size_t iPos) {
  const auto iOffset = static_cast<std::size_t>(tmpCompared.pc - tmpBase.tmpNorm.pc);
  return tmpBase.iComponents - tmpBase.aiBefore[iOffset + iPos];
}
template <class P>
Piece Climbed(const Prepared& tmpBase, std::size_t iClimb) {
  const std::size_t iKept = iClimb < tmpBase.iComponents ? tmpBase.iComponents - iClimb : 0;
  return {1, tmpBase.aiEnd[iKept], true};
}
template <class P>
Text Written(const Prepared& tmpBase) {
  return tmpBase.tmpNorm;
}

template <class P, class Base>
std::ptrdiff_t Abs2RelWith(Text tmpPath, const Base& tmpBase, char* pcOut, std::size_t iOutSize) {
  constexpr char kSep = P::kSeparator;
  const Text tmpCmp = Compared<P>(tmpBase, tmpPath);
  const char* pcA = tmpPath.pc;
  const char* pcB = tmpCmp.pc;
  const std::size_t iLenA = tmpPath.iLen;
  const std::size_t iLenB = tmpCmp.iLen;

  // iA and iB are component starts (or ends) in path and base with the
  // same components before them.
  std::size_t iA = 0;
  std::size_t iB = 0;
  for (;;) {
    const std::size_t iRestA = iLenA - iA;
    const std::size_t iRestB = iLenB - iB;
    const std::size_t iSame =
        block::CommonPrefix<Block>(pcA + iA, pcB + iB, iRestA < iRestB ? iRestA : iRestB);
    const std::size_t iNextA = iA + iSame;
    const std::size_t iNextB = iB + iSame;
    const bool bEndA = iNextA == iLenA || pcA[iNextA] == kSep;
    const bool bEndB = iNextB == iLenB || pcB[iNextB] == kSep;
    if (bEndA && bEndB) {
      // One of them is used up; the last component compared is shared.
      iA = iNextA;
      iB = iNextB;
      break;
    }
    const bool bAtStart = iSame == 0 || pcA[iNextA - 1] == kSep;
    if (!bAtStart) {
      // They differ inside a component: it is not shared.
      const std::size_t iStart = block::ComponentStart<Block>(pcA, iLenA, iA, iNextA, kSep);
      iB += iStart - iA;
      iA = iStart;
      break;
    }
    if (bEndA == bEndB || iNextA == iLenA || iNextB == iLenB) {
      // Different names from their first byte, or one path used up.
      iA = iNextA;
      iB = iNextB;
      break;
    }
    // One side has more separators here; skip them and go on.
    iA = bEndA ? block::SkipSeparators<Block>(pcA, iLenA, iNextA, iLenA, kSep) : iNextA;
    iB = bEndB ? block::SkipSeparators<Block>(pcB, iLenB, iNextB, iLenB, kSep) : iNextB;
  }

  const std::size_t iSteps = StepsFrom<P>(tmpBase, tmpCmp, iB);
  const Piece tmpRest = Measure<P>(tmpPath, iA, iLenA);
  // No separator after the last parent step when nothing follows.
  const std::size_t iBare = tmpRest.Raw() == 0 && iSteps > 0 ? 1 : 0;
  if (3 * iSteps + tmpRest.Raw() - iBare >= iOutSize) {
    // Only the separators a single-separator copy leaves out can make it fit.
    const std::size_t iLen = 3 * iSteps + Exact<P>(tmpPath, tmpRest) - iBare;
    if (iLen >= iOutSize) {
      return Reject(pcOut, iOutSize, static_cast<std::ptrdiff_t>(iLen));
    }
  }
  block::CopyBytes(pcOut, kParentSteps<P>.acBytes, 3 * iSteps);
  const auto iLen =
      static_cast<std::size_t>(Write<P>(pcOut + 3 * iSteps, tmpPath, tmpRest) - pcOut) - iBare;
  pcOut[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}

// A run of names of the relative path that survives.
struct Run {
  unsigned short iBegin;
  unsigned short iEnd;
};

template <class P, class Base>
std::ptrdiff_t Rel2AbsWith(Text tmpRel, const Base& tmpBase, char* pcOut, std::size_t iOutSize) {
  constexpr char kSep = P::kSeparator;
  const char* pcR = tmpRel.pc;
  const std::size_t iLenR = tmpRel.iLen;

  constexpr std::size_t kPattern = sizeof kParentSteps<P>.acBytes;
  const std::size_t iRun =
      block::CommonPrefix<Block>(pcR, kParentSteps<P>.acBytes, iLenR < kPattern ? iLenR : kPattern);
  std::size_t iClimb = iRun / 3;
  std::size_t iPos = block::SkipSeparators<Block>(pcR, iLenR, 3 * iClimb, iLenR, kSep);

  // Runs of names between ".." components; each ".." takes the last name
  // kept, or climbs.
  Run aRuns[P::kCapacity / 2 + 1];
  std::size_t iRuns = 0;
  const std::size_t iNamesEnd = block::TrimEnd<Block>(pcR, iLenR, iPos, iLenR, kSep);
  const block::RunScan tmpScan = block::ScanRun<Block>(pcR, iLenR, iPos, iNamesEnd, kSep);
  // A text shorter than a block is not scanned: its ".." is looked for.
  std::size_t iDotDot = tmpScan.bScanned ? (tmpScan.iDotDot == iNamesEnd ? iLenR : tmpScan.iDotDot)
                                         : block::FindDotDot<Block>(pcR, iLenR, iPos, iLenR, kSep);
  // Then every run is copied as it is.
  const bool bPlain = tmpScan.bScanned && !tmpScan.bDoubled;
  if (iDotDot == iLenR) {
    // The usual case: one run of names.
    if (iNamesEnd > iPos) {
      aRuns[iRuns++] = {static_cast<unsigned short>(iPos), static_cast<unsigned short>(iNamesEnd)};
    }
  } else {
    // From one ".." to the next, each found a block at a time from where
    // the last one ended; the run of names before it is kept, and the ".."
    // then takes the last name kept (found a block at a time from its end)
    // or, when none is left, climbs.
    for (;;) {
      const std::size_t iStop = block::TrimEnd<Block>(pcR, iLenR, iPos, iDotDot, kSep);
      if (iStop > iPos) {
        aRuns[iRuns++] = {static_cast<unsigned short>(iPos), static_cast<unsigned short>(iStop)};
      }
      if (iDotDot == iLenR) {
        break;
      }
      if (iRuns == 0) {
        ++iClimb;
      } else {
        Run& tmpLast = aRuns[iRuns - 1];
        const std::size_t iName =
            block::ComponentStart<Block>(pcR, iLenR, tmpLast.iBegin, tmpLast.iEnd, kSep);
        const std::size_t iKept = block::TrimEnd<Block>(pcR, iLenR, tmpLast.iBegin, iName, kSep);
        if (iKept == tmpLast.iBegin) {
          --iRuns;
        } else {
          tmpLast.iEnd = static_cast<unsigned short>(iKept);
        }
      }
      iPos = block::SkipSeparators<Block>(pcR, iLenR, iDotDot + 2, iLenR, kSep);
      // The scan knows the last "..": after it no search is needed.
      iDotDot = tmpScan.bScanned && iDotDot == tmpScan.iLastDotDot
                    ? iLenR
                    : block::FindDotDot<Block>(pcR, iLenR, iPos, iLenR, kSep);
    }
  }
  auto RunPiece = [&](std::size_t iIndex) {
    return Piece{aRuns[iIndex].iBegin, aRuns[iIndex].iEnd, bPlain};
  };
  std::size_t iNamesRaw = iRuns > 0 ? iRuns - 1 : 0;
  for (std::size_t iTmp = 0; iTmp < iRuns; ++iTmp) {
    iNamesRaw += RunPiece(iTmp).Raw();
  }

  const Piece tmpKept = Climbed<P>(tmpBase, iClimb);
  // A trimmed piece is empty exactly when its single-separator copy is.
  const bool bJoin = tmpKept.Raw() > 0 && iNamesRaw > 0;
  const std::size_t iFixed = std::size_t{P::kRooted ? 1U : 0U} + (bJoin ? 1U : 0U);
  if (iFixed + tmpKept.Raw() + iNamesRaw >= iOutSize) {
    // Only the separators a single-separator copy leaves out can make it fit.
    std::size_t iLen = iFixed + Exact<P>(Written<P>(tmpBase), tmpKept) + iNamesRaw;
    for (std::size_t iTmp = 0; iTmp < iRuns; ++iTmp) {
      iLen -= RunPiece(iTmp).Raw() - Exact<P>(tmpRel, RunPiece(iTmp));
    }
    if (iLen >= iOutSize) {
      return Reject(pcOut, iOutSize, static_cast<std::ptrdiff_t>(iLen));
    }
  }
  char* pcTo = pcOut;
  if (P::kRooted) {
    *pcTo++ = kSep;
  }
  pcTo = Write<P>(pcTo, Written<P>(tmpBase), tmpKept);
  if (bJoin) {
    *pcTo++ = kSep;
  }
  for (std::size_t iTmp = 0; iTmp < iRuns; ++iTmp) {
    if (iTmp > 0) {
      *pcTo++ = kSep;
    }
    pcTo = Write<P>(pcTo, tmpRel, RunPiece(iTmp));
  }
  *pcTo = '\0';
  return pcTo - pcOut;
}

}  // namespace

template <class P>
std::ptrdiff_t Abs2Rel(Text tmpPath, Text tmpBase, char* pcOut, std::size_t iOutSize) {
  return Abs2RelWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}
template <class P>
std::ptrdiff_t Abs2Rel(Text tmpPath, const Prepared& tmpBase, char* pcOut, std::size_t iOutSize) {
  return Abs2RelWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}
template <class P>
std::ptrdiff_t Rel2Abs(Text tmpPath, Text tmpBase, char* pcOut, std::size_t iOutSize) {
  return Rel2AbsWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}
template <class P>
std::ptrdiff_t Rel2Abs(Text tmpPath, const Prepared& tmpBase, char* pcOut, std::size_t iOutSize) {
  return Rel2AbsWith<P>(tmpPath, tmpBase, pcOut, iOutSize);
}

#define HOPWISE_FAST_PROFILE(P)                                                  \
  template std::ptrdiff_t Abs2Rel<P>(Text, Text, char*, std::size_t);            \
  template std::ptrdiff_t Abs2Rel<P>(Text, const Prepared&, char*, std::size_t); \
  template std::ptrdiff_t Rel2Abs<P>(Text, Text, char*, std::size_t);            \
  template std::ptrdiff_t Rel2Abs<P>(Text, const Prepared&, char*, std::size_t);
HOPWISE_FAST_PROFILE(Posix)
HOPWISE_FAST_PROFILE(Win32)
#undef HOPWISE_FAST_PROFILE

}  // namespace hopwise::fast
