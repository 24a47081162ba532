// The normalised reading. A path is read once into a Plan: its drive, its
// root, and up to two runs of component text (a base's and a path's, for a
// path resolved against a base). Plain text (no "..", "." or separator run)
// is copied as it stands. A run to resolve is read once, front to back,
// and written where it goes as it is read (WriteDirect): its separators
// found a block at a time, names a single separator apart copied together,
// and each ".." taking back the name written last; Relative resolves each
// noisy input so into its output and compares the results as plain text.
// Where the output has no room for any result, one backward pass marks the
// components that survive in a bit set on the stack, and the result is
// measured, then written, in forward passes over the survivors.
#include <cstdint>
#include <cstring>

#include "fast.h"
#include "hopwise/path.h"
#include "scan.h"
#include "upcase.h"

namespace hopwise {
namespace {

using fast::Reject;

// iLen bytes at pc; no terminator needed.
struct Text {
  const char* pc;
  std::size_t iLen;
};

template <class P>
struct Rules;

template <>
struct Rules<Posix> {
  static constexpr char kSep = '/';
  static constexpr bool kDrives = false;
  static constexpr bool kUnicodeNames = false;
  static bool IsSep(char cByte) { return cByte == '/'; }
  static char Fold(char cByte) { return cByte; }
  // The next separator in [iFrom, iEnd), or iEnd.
  static std::size_t FindSep(const char* pcText, std::size_t iFrom, std::size_t iEnd) {
    const void* pvSep = std::memchr(pcText + iFrom, '/', iEnd - iFrom);
    return pvSep != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pvSep) - pcText)
                            : iEnd;
  }
};

template <>
struct Rules<Win32> {
  static constexpr char kSep = '\\';
  static constexpr bool kDrives = true;
  static constexpr bool kUnicodeNames = Win32::kUnicodeNames;
  static bool IsSep(char cByte) { return cByte == '\\' || cByte == '/'; }
  // Windows compares names without regard to ASCII case.
  static char Fold(char cByte) {
    return cByte >= 'A' && cByte <= 'Z' ? static_cast<char>(cByte - 'A' + 'a') : cByte;
  }
  // Fold of each byte of a word: 0x20 added to the bytes from 'A' to 'Z',
  // found without a carry between bytes (ASCII bytes only; others stand).
  static std::uint64_t FoldWord(std::uint64_t iWord) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t iLow = iWord & (0x7F * kOnes);
    const std::uint64_t iFromA = iLow + (0x80 - 'A') * kOnes;
    const std::uint64_t iPastZ = iLow + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t iCapitals = iFromA & ~iPastZ & ~iWord & (0x80 * kOnes);
    return iWord | (iCapitals >> 2);
  }
  static std::size_t FindSep(const char* pcText, std::size_t iFrom, std::size_t iEnd) {
    while (iFrom < iEnd && !IsSep(pcText[iFrom])) {
      ++iFrom;
    }
    return iFrom;
  }
};

// Win32's reading with names compared in ASCII case alone.
template <>
struct Rules<Win32Bytes> : Rules<Win32> {
  static constexpr bool kUnicodeNames = Win32Bytes::kUnicodeNames;
};

// How a path begins.
struct Head {
  std::size_t iDrive = 0;  // bytes of the drive: "C:", "\\srv\share"; 0 without one
  bool bUnc = false;       // the drive begins with two separators
  bool bShare = false;     // ... and names a server and a share
  bool bRoot = false;      // a separator follows the drive (Posix: begins the path)
  std::size_t iRest = 0;   // where the components begin, past those separators
};

// "\\?\UNC\" in either case and with either separator: the share follows.
// "\\?\UNC" at the end is the prefix too, with no share after it; read as
// server "?" and share "UNC", a path joined to it would read otherwise.
bool IsUncPrefix(std::string_view sPath) {
  constexpr std::string_view kPrefix = "\\\\?\\unc\\";
  const std::size_t iCompared = sPath.size() < kPrefix.size() ? kPrefix.size() - 1 : kPrefix.size();
  for (std::size_t iTmp = 0; iTmp < iCompared; ++iTmp) {
    const char cByte = Rules<Win32>::IsSep(sPath[iTmp]) ? '\\' : Rules<Win32>::Fold(sPath[iTmp]);
    if (cByte != kPrefix[iTmp]) {
      return false;
    }
  }
  return true;
}

// The drive is split off as ntpath.splitdrive does: two separators begin
// a share that runs to the fourth separator, and any byte but a separator
// and a colon are a drive.
template <class P>
Head ReadHead(std::string_view sPath) {
  using R = Rules<P>;
  Head tmpHead;
  const std::size_t iLen = sPath.size();
  const char* pc = sPath.data();
  if constexpr (R::kDrives) {
    if (iLen >= 2 && R::IsSep(pc[0]) && R::IsSep(pc[1])) {
      tmpHead.bUnc = true;
      const std::size_t iStart = iLen >= 7 && IsUncPrefix(sPath) ? (iLen >= 8 ? 8 : 7) : 2;
      const std::size_t iServerEnd = R::FindSep(pc, iStart, iLen);
      tmpHead.iDrive = iServerEnd == iLen ? iLen : R::FindSep(pc, iServerEnd + 1, iLen);
      tmpHead.bShare = iServerEnd > iStart && iServerEnd < iLen && tmpHead.iDrive > iServerEnd + 1;
    } else if (iLen >= 2 && pc[1] == ':' && !R::IsSep(pc[0])) {
      // ntpath takes "\:" for a drive too, which Windows does not.
      tmpHead.iDrive = 2;
    }
  }
  std::size_t iAt = tmpHead.iDrive;
  if (iAt < iLen && R::IsSep(pc[iAt])) {
    tmpHead.bRoot = true;
    while (iAt < iLen && R::IsSep(pc[iAt])) {
      ++iAt;
    }
  }
  tmpHead.iRest = iAt;
  return tmpHead;
}

// Whether a path of that head can be a base, or Relative's path: Posix
// rooted; Win32 a drive and its root, or a share.
template <class P>
bool HasRoot(const Head& tmpHead) {
  if constexpr (Rules<P>::kDrives) {
    return tmpHead.bUnc ? tmpHead.bShare : tmpHead.iDrive == 2 && tmpHead.bRoot;
  } else {
    return tmpHead.bRoot;
  }
}

// SameDrive from iAt, where the bytes first differ and one is past ASCII:
// character by character as Windows compares them, out of the ASCII loop.
template <class P>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
bool SameDrivePast(Text tmpA, Text tmpB, std::size_t iAt) {
  using R = Rules<P>;
  while (iAt < tmpA.iLen) {
    const char cA = R::IsSep(tmpA.pc[iAt]) ? R::kSep : R::Fold(tmpA.pc[iAt]);
    const char cB = R::IsSep(tmpB.pc[iAt]) ? R::kSep : R::Fold(tmpB.pc[iAt]);
    if (cA == cB) {
      ++iAt;
      continue;
    }
    std::size_t iStart = 0;
    const std::size_t iEnd = ((cA | cB) & 0x80) != 0
                                 ? unicode::SameUtf8Char(tmpA.pc, tmpB.pc, iAt, tmpA.iLen, iStart)
                                 : 0;
    if (iEnd == 0) {
      return false;
    }
    iAt = iEnd;
  }
  return true;
}

// Drives that name the same root.
template <class P>
bool SameDrive(Text tmpA, Text tmpB) {
  using R = Rules<P>;
  if (tmpA.iLen != tmpB.iLen) {
    return false;
  }
  for (std::size_t iTmp = 0; iTmp < tmpA.iLen; ++iTmp) {
    const char cA = R::IsSep(tmpA.pc[iTmp]) ? R::kSep : R::Fold(tmpA.pc[iTmp]);
    const char cB = R::IsSep(tmpB.pc[iTmp]) ? R::kSep : R::Fold(tmpB.pc[iTmp]);
    if (cA != cB) {
      if constexpr (R::kUnicodeNames) {
        return ((cA | cB) & 0x80) != 0 && SameDrivePast<P>(tmpA, tmpB, iTmp);
      }
      return false;
    }
  }
  return true;
}

// A path to normalise: the drive and root it is written with, then its
// components, in up to two runs.
struct Plan {
  Text tmpDrive{"", 0};
  bool bRoot = false;   // a separator follows the drive
  bool bStops = false;  // ".." at the top goes (the prefix ends with a separator)
  Text atRuns[2];
  int iRuns = 0;
  // The runs known to need no resolving, one bit each; a run not marked
  // is resolved.
  unsigned iPlainRuns = 0;
  // Of a run not marked plain: from a name that starts at or after this
  // offset on, the run is known plain (past its end when nothing is known).
  std::size_t aiPlainFrom[2] = {~std::size_t{0}, ~std::size_t{0}};
  // Of a run not marked plain: the names from aiPlainAt (a name's start,
  // past a relative path's leading "..") to aiPlainTo are known plain and a
  // single separator apart, so copied whole (none when aiPlainTo is not
  // past aiPlainAt).
  std::size_t aiPlainAt[2] = {0, 0};
  std::size_t aiPlainTo[2] = {0, 0};
};

// The components of sPath from iFrom, without the separators at its end:
// no reading gives them a meaning, so a run that only ends with some is
// still plain.
template <class P>
Text RunFrom(std::string_view sPath, std::size_t iFrom) {
  std::size_t iEnd = sPath.size();
  while (iEnd > iFrom && Rules<P>::IsSep(sPath[iEnd - 1])) {
    --iEnd;
  }
  return {sPath.data() + iFrom, iEnd - iFrom};
}

template <class P>
Plan PlanOf(std::string_view sPath, const Head& tmpHead) {
  Plan tmpPlan;
  tmpPlan.tmpDrive = {sPath.data(), tmpHead.iDrive};
  tmpPlan.bRoot = tmpHead.bRoot;
  tmpPlan.bStops =
      tmpHead.bRoot || (tmpHead.iDrive > 0 && Rules<P>::IsSep(sPath[tmpHead.iDrive - 1]));
  tmpPlan.atRuns[0] = RunFrom<P>(sPath, tmpHead.iRest);
  tmpPlan.iRuns = 1;
  return tmpPlan;
}

// The components of a run, front to back or back to front; "" and "."
// are skipped.
template <class P>
class Components {
 public:
  explicit Components(Text tmpRun) : tmpText(tmpRun), iAt(0), iBack(tmpRun.iLen) {}

  bool Next(Text& tmpName) {
    using R = Rules<P>;
    for (;;) {
      while (iAt < tmpText.iLen && R::IsSep(tmpText.pc[iAt])) {
        ++iAt;
      }
      if (iAt >= tmpText.iLen) {
        return false;
      }
      const std::size_t iEnd = R::FindSep(tmpText.pc, iAt, tmpText.iLen);
      tmpName = {tmpText.pc + iAt, iEnd - iAt};
      iAt = iEnd;
      if (!IsDot(tmpName)) {
        return true;
      }
    }
  }
  bool Previous(Text& tmpName) {
    using R = Rules<P>;
    for (;;) {
      while (iBack > 0 && R::IsSep(tmpText.pc[iBack - 1])) {
        --iBack;
      }
      if (iBack == 0) {
        return false;
      }
      std::size_t iStart = iBack;
      while (iStart > 0 && !R::IsSep(tmpText.pc[iStart - 1])) {
        --iStart;
      }
      tmpName = {tmpText.pc + iStart, iBack - iStart};
      iBack = iStart;
      if (!IsDot(tmpName)) {
        return true;
      }
    }
  }

  static bool IsDot(Text tmpName) { return tmpName.iLen == 1 && tmpName.pc[0] == '.'; }
  static bool IsDotDot(Text tmpName) {
    return tmpName.iLen == 2 && tmpName.pc[0] == '.' && tmpName.pc[1] == '.';
  }

 private:
  Text tmpText;
  std::size_t iAt;
  std::size_t iBack;
};

inline bool RunIsPlain(const Plan& tmpPlan, int iRun) {
  return ((tmpPlan.iPlainRuns >> iRun) & 1) != 0;
}

// Records what is known of a run's plainness.
inline void KnowRun(Plan& tmpPlan, int iRun, bool bPlain) {
  tmpPlan.iPlainRuns = (tmpPlan.iPlainRuns & ~(1U << iRun)) | (bPlain ? 1U << iRun : 0U);
  tmpPlan.aiPlainFrom[iRun] = bPlain ? 0 : tmpPlan.atRuns[iRun].iLen;
  tmpPlan.aiPlainAt[iRun] = 0;
  tmpPlan.aiPlainTo[iRun] = 0;
}

// What one walk over a whole input (a path or a base) found that
// resolving would change, by position, so that any run of it can be told
// plain without looking at its bytes again.
struct Scanned {
  const char* pcText = "";
  std::size_t iLastDot = 0;       // one past the start of the last "." or ".."
  std::size_t iLastDoubled = 0;   // the last separator right after another
  std::size_t iFirstDot = 0;      // the same of the first, where there is a last,
  std::size_t iFirstDoubled = 0;  // but for the leading ".." before iLeadEnd
  std::size_t iLeadEnd = 0;
  bool bOtherSep = false;  // Win32: a "/", which is written again as "\"
};

// Scans an input that fits the style; false when it holds a NUL byte.
template <class P>
bool ScanInput(std::string_view sText, Scanned& tmpScan) {
  using Block = block::ActiveBlock;
  const block::Unresolved tmpFound =
      block::FindUnresolved(block::Text<Block>(sText.data(), sText.size()), Rules<P>::kSep);
  tmpScan.pcText = sText.data();
  tmpScan.iLastDot = tmpFound.iLastDot;
  tmpScan.iLastDoubled = tmpFound.iLastDoubled;
  tmpScan.iFirstDot = tmpFound.iFirstDot;
  tmpScan.iFirstDoubled = tmpFound.iFirstDoubled;
  tmpScan.iLeadEnd = tmpFound.iLeadEnd;
  if constexpr (Rules<P>::kDrives) {
    // An empty view may have no data at all, which memchr must not see.
    tmpScan.bOtherSep = !sText.empty() && std::memchr(sText.data(), '/', sText.size()) != nullptr;
  }
  return tmpFound.iEnd == sText.size();
}

// Whether a run of a scanned input, up to the input's end but for its final
// separators (RunFrom), needs no resolving: no "." or ".." component and no
// separator run (one among the final separators is taken for one inside).
// A run after "C:" begins without a separator, so its first component is
// looked at here.
template <class P>
bool IsPlainRunOf(const Scanned& tmpScan, Text tmpRun) {
  using R = Rules<P>;
  if (tmpRun.iLen == 0) {
    return true;
  }
  const auto iFrom = static_cast<std::size_t>(tmpRun.pc - tmpScan.pcText);
  if (tmpScan.bOtherSep || tmpScan.iLastDot > iFrom || tmpScan.iLastDoubled > iFrom ||
      R::IsSep(tmpRun.pc[0]) || R::IsSep(tmpRun.pc[tmpRun.iLen - 1])) {
    return false;
  }
  if (tmpRun.pc[0] != '.') {
    return true;
  }
  const char cNext = tmpRun.iLen > 1 ? tmpRun.pc[1] : R::kSep;
  const char cAfter = tmpRun.iLen > 2 ? tmpRun.pc[2] : R::kSep;
  return !(R::IsSep(cNext) || (cNext == '.' && R::IsSep(cAfter)));
}

// What CheckBase told of a base's run: plain (iNoise 0), or plain from
// iNoise on.
inline void KnowBaseRun(Plan& tmpPlan, int iRun, std::size_t iNoise) {
  KnowRun(tmpPlan, iRun, iNoise == 0);
  if (iNoise != 0) {
    tmpPlan.aiPlainFrom[iRun] = iNoise;
  }
}

// What CheckBase found of a base's run: plain (iFrom 0), or plain from
// iFrom on (KnowBaseRun) and up to iTo (Plan::aiPlainTo).
struct BaseNoise {
  std::size_t iFrom = 0;
  std::size_t iTo = 0;
};

// The same of a plan's run that is the base's.
inline void KnowBaseRun(Plan& tmpPlan, int iRun, const BaseNoise& tmpNoise) {
  KnowBaseRun(tmpPlan, iRun, tmpNoise.iFrom);
  tmpPlan.aiPlainTo[iRun] = tmpNoise.iTo;
}

// Where a run of a scanned input is plain from (Plan::aiPlainFrom): past
// its last "." or ".." and its last separator run. A name that begins
// there is no "." or "..": the scan found every one that follows a
// separator. Win32 text with a "/" is not known plain anywhere.
template <class P>
std::size_t PlainFromOf(const Scanned& tmpScan, Text tmpRun) {
  if (tmpScan.bOtherSep) {
    return tmpRun.iLen;
  }
  const auto iFrom = static_cast<std::size_t>(tmpRun.pc - tmpScan.pcText);
  const std::size_t iDoubled = tmpScan.iLastDoubled > 0 ? tmpScan.iLastDoubled + 1 : 0;
  const std::size_t iNoise = tmpScan.iLastDot > iDoubled ? tmpScan.iLastDot : iDoubled;
  if (iNoise <= iFrom) {
    return 0;
  }
  return iNoise - iFrom < tmpRun.iLen ? iNoise - iFrom : tmpRun.iLen;
}

// Where a run of a scanned input is plain from its start or iAt on, a
// name's start (Plan::aiPlainAt): up to before the scan's first "." or
// ".." (but the leading ones) or separator run, without the separator that
// ends the names; iAt or less when nothing is. The scan does not see a "."
// or ".." that begins a run after "C:", nor where a Win32 "/" is.
template <class P>
std::size_t PlainToOf(const Scanned& tmpScan, Text tmpRun, std::size_t iAt) {
  using R = Rules<P>;
  const auto iFrom = static_cast<std::size_t>(tmpRun.pc - tmpScan.pcText);
  // A separator doubled at 1 is a share's or a root's, before any run, and
  // then nothing past it is taken for plain.
  const std::size_t iDot = tmpScan.iFirstDot > 0 ? tmpScan.iFirstDot - 1 : ~std::size_t{0};
  const std::size_t iRun = tmpScan.iLastDoubled > 0 ? tmpScan.iFirstDoubled - 1 : ~std::size_t{0};
  const std::size_t iFirst = iDot < iRun ? iDot : iRun;
  if (tmpScan.bOtherSep || iAt >= tmpRun.iLen || iFirst <= iFrom + iAt ||
      R::IsSep(tmpRun.pc[iAt])) {
    return 0;
  }
  if (iAt == 0 && tmpRun.pc[0] == '.') {
    const char cNext = tmpRun.iLen > 1 ? tmpRun.pc[1] : R::kSep;
    const char cAfter = tmpRun.iLen > 2 ? tmpRun.pc[2] : R::kSep;
    if (R::IsSep(cNext) || (cNext == '.' && R::IsSep(cAfter))) {
      return 0;
    }
  }
  std::size_t iTo = iFirst - iFrom < tmpRun.iLen ? iFirst - iFrom : tmpRun.iLen;
  if (R::IsSep(tmpRun.pc[iTo - 1])) {
    --iTo;
  }
  return iTo;
}

// What a scan tells of a plan's run: plain, or plain from where and up
// to where.
template <class P>
void MarkRun(Plan& tmpPlan, int iRun, const Scanned& tmpScan) {
  KnowRun(tmpPlan, iRun, IsPlainRunOf<P>(tmpScan, tmpPlan.atRuns[iRun]));
  if (!RunIsPlain(tmpPlan, iRun)) {
    tmpPlan.aiPlainFrom[iRun] = PlainFromOf<P>(tmpScan, tmpPlan.atRuns[iRun]);
    // A relative path's leading "..", which the scan counted.
    const Text tmpRun = tmpPlan.atRuns[iRun];
    const std::size_t iAt =
        tmpRun.pc == tmpScan.pcText && tmpScan.iLeadEnd < tmpRun.iLen ? tmpScan.iLeadEnd : 0;
    tmpPlan.aiPlainAt[iRun] = iAt;
    tmpPlan.aiPlainTo[iRun] = PlainToOf<P>(tmpScan, tmpRun, iAt);
  }
}

// The last run of a plan is the path's.
template <class P>
void MarkPathRun(Plan& tmpPlan, const Scanned& tmpPath) {
  MarkRun<P>(tmpPlan, tmpPlan.iRuns - 1, tmpPath);
}

// A plan resolved: which components survive the ".." after them, and how
// many ".." are kept at the front.
template <class P>
class Resolved {
 public:
  // Components a plan of two runs can hold.
  static constexpr std::size_t kMaxComponents = P::kNormalCapacity;
  static constexpr std::size_t kWords = kMaxComponents / 64 + 1;

  explicit Resolved(const Plan& tmpPlanned) : tmpPlan(tmpPlanned) {
    for (int iRun = 0; iRun < tmpPlan.iRuns; ++iRun) {
      if (!RunIsPlain(tmpPlan, iRun)) {
        bPlain = false;
      }
    }
    if (bPlain) {
      return;
    }
    // Back to front: a ".." removes the next name found before it.
    std::size_t iPending = 0;
    for (int iRun = tmpPlan.iRuns - 1; iRun >= 0; --iRun) {
      Components<P> tmpRun(tmpPlan.atRuns[iRun]);
      Text tmpName;
      while (tmpRun.Previous(tmpName)) {
        if (iTotal % 64 == 0) {
          aiBits[iTotal / 64] = 0;
        }
        if (Components<P>::IsDotDot(tmpName)) {
          ++iPending;
        } else if (iPending > 0) {
          --iPending;
        } else {
          aiBits[iTotal / 64] |= std::uint64_t{1} << (iTotal % 64);
        }
        ++iTotal;
      }
    }
    iParents = tmpPlan.bStops ? 0 : iPending;
  }

  const Plan& Planned() const { return tmpPlan; }
  std::size_t Parents() const { return iParents; }
  bool Plain() const { return bPlain; }

  // The surviving names, front to back.
  class Walk {
   public:
    explicit Walk(const Resolved& tmpOf) : tmpResolved(tmpOf), tmpRun(tmpOf.tmpPlan.atRuns[0]) {
      iIndex = tmpOf.iTotal;
    }
    bool Next(Text& tmpName) {
      for (;;) {
        if (!tmpRun.Next(tmpName)) {
          if (++iRun >= tmpResolved.tmpPlan.iRuns) {
            return false;
          }
          tmpRun = Components<P>(tmpResolved.tmpPlan.atRuns[iRun]);
          continue;
        }
        if (tmpResolved.bPlain) {
          return true;
        }
        --iIndex;
        if ((tmpResolved.aiBits[iIndex / 64] >> (iIndex % 64)) & 1) {
          return true;
        }
      }
    }

   private:
    const Resolved& tmpResolved;
    Components<P> tmpRun;
    int iRun = 0;
    std::size_t iIndex;
  };

 private:
  Plan tmpPlan;
  bool bPlain = true;
  std::size_t iParents = 0;
  std::size_t iTotal = 0;
  std::uint64_t aiBits[kWords];
};

// A relative result that begins with a name such as "C:x" or "a:b" would
// read as a path on that drive; ".\" before the name keeps it a name, where
// ntpath would let the result change its meaning.
template <class P>
bool ReadsAsDrive(const char* pcName, std::size_t iName) {
  return Rules<P>::kDrives && iName >= 2 && pcName[1] == ':' && !Rules<P>::IsSep(pcName[0]);
}

// The bytes of a result as they come: written, or (made with no output)
// only counted.
class Sink {
 public:
  Sink() = default;
  explicit Sink(char* pcOutput) : pcOut(pcOutput) {}
  void Put(const char* pcBytes, std::size_t iCount) {
    if (pcOut != nullptr) {
      std::memmove(pcOut + iLen, pcBytes, iCount);
    }
    iLen += iCount;
  }
  void Put(char cByte) {
    if (pcOut != nullptr) {
      pcOut[iLen] = cByte;
    }
    ++iLen;
  }
  std::size_t Size() const { return iLen; }

 private:
  char* pcOut = nullptr;
  std::size_t iLen = 0;
};

// A result that fnEmit(tmpSink) puts into a sink: measured first, then
// written with its terminator when it fits the output.
template <class Fn>
std::ptrdiff_t Written(char* pcOut, std::size_t iOutSize, Fn fnEmit) {
  Sink tmpMeasured;
  fnEmit(tmpMeasured);
  const std::size_t iLen = tmpMeasured.Size();
  if (iLen >= iOutSize) {
    return Reject(pcOut, iOutSize, static_cast<std::ptrdiff_t>(iLen));
  }
  Sink tmpSink(pcOut);
  fnEmit(tmpSink);
  pcOut[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}

// The drive as it is written in a result: with the profile's separator.
template <class P>
void PutDrive(Sink& tmpSink, Text tmpDrive) {
  for (std::size_t iTmp = 0; iTmp < tmpDrive.iLen; ++iTmp) {
    const char cByte = tmpDrive.pc[iTmp];
    tmpSink.Put(Rules<P>::IsSep(cByte) ? Rules<P>::kSep : cByte);
  }
}

// Names (or runs of them) put one after another with a separator between
// them, after what the sink holds: the prefix, which ends with a separator
// or is a drive alone ("C:.."). With nothing before it, a first name that
// would read as a drive gets ".\" (ReadsAsDrive); with nothing at all, the
// result is ".".
template <class P>
class Names {
 public:
  explicit Names(Sink& tmpInto) : tmpSink(tmpInto) {}
  void Put(const char* pcName, std::size_t iName) {
    if (bAny) {
      tmpSink.Put(Rules<P>::kSep);
    } else if (tmpSink.Size() == 0 && ReadsAsDrive<P>(pcName, iName)) {
      tmpSink.Put('.');
      tmpSink.Put(Rules<P>::kSep);
    }
    bAny = true;
    tmpSink.Put(pcName, iName);
  }
  void Finish() {
    if (tmpSink.Size() == 0) {
      Put(".", 1);
    }
  }

 private:
  Sink& tmpSink;
  bool bAny = false;
};

// A normalised path: the prefix, the kept "..", the surviving names; a
// plain plan's runs as they stand.
template <class P>
void Emit(const Resolved<P>& tmpResolved, Sink& tmpSink) {
  const Plan& tmpPlan = tmpResolved.Planned();
  PutDrive<P>(tmpSink, tmpPlan.tmpDrive);
  if (tmpPlan.bRoot) {
    tmpSink.Put(Rules<P>::kSep);
  }
  Names<P> tmpNames(tmpSink);
  if (tmpResolved.Plain()) {
    for (int iRun = 0; iRun < tmpPlan.iRuns; ++iRun) {
      if (tmpPlan.atRuns[iRun].iLen > 0) {
        tmpNames.Put(tmpPlan.atRuns[iRun].pc, tmpPlan.atRuns[iRun].iLen);
      }
    }
  } else {
    for (std::size_t iTmp = 0; iTmp < tmpResolved.Parents(); ++iTmp) {
      tmpNames.Put("..", 2);
    }
    typename Resolved<P>::Walk tmpWalk(tmpResolved);
    Text tmpName;
    while (tmpWalk.Next(tmpName)) {
      tmpNames.Put(tmpName.pc, tmpName.iLen);
    }
  }
  tmpNames.Finish();
}

template <class P>
std::ptrdiff_t Write(const Resolved<P>& tmpResolved, char* pcOut, std::size_t iOutSize) {
  return Written(pcOut, iOutSize, [&](Sink& tmpSink) { Emit<P>(tmpResolved, tmpSink); });
}

// The separators of a run, found a block at a time: each block's are one
// mask, so that a run's names cost a load per block, not a search each.
template <class P>
class Separators {
  using Block = block::ActiveBlock;
  using Mask = typename Block::Mask;

 public:
  Separators(const char* pcRun, std::size_t iLen) : tmpText(pcRun, iLen) {}
  // The first separator at or after iFrom (which only grows from call to
  // call, and is before the end), or the end.
  std::size_t Next(std::size_t iFrom) {
    if (!bLoaded || iFrom >= iPos + Block::kWidth) {
      Load(iFrom);
    }
    for (;;) {
      const Mask tmpHits = tmpSeps & Mask::From(iFrom - iPos);
      if (tmpHits) {
        return iPos + tmpHits.Lowest();
      }
      Load(iPos + Block::kWidth);
      iFrom = iPos;
    }
  }

 private:
  void Load(std::size_t iAt) {
    const Block tmpBlock = tmpText.BlockAt(static_cast<std::ptrdiff_t>(iAt));
    // The text holds no NUL byte: the first is its end.
    auto tmpLanes = tmpBlock.Eq(Rules<P>::kSep) | tmpBlock.Eq('\0');
    if constexpr (Rules<P>::kDrives) {
      tmpLanes = tmpLanes | tmpBlock.Eq('/');
    }
    tmpSeps = tmpLanes.Bits();
    iPos = iAt;
    bLoaded = true;
  }
  block::Text<Block> tmpText;
  std::size_t iPos = 0;
  Mask tmpSeps{};
  bool bLoaded = false;
};

// Where the last separator of pcText in [iFrom, iTo) is, or iFrom: a block
// at a time back from iTo while whole blocks fit, then a byte at a time.
template <class P>
std::size_t LastSeparator(const char* pcText, std::size_t iFrom, std::size_t iTo) {
  using Block = block::ActiveBlock;
  while (iTo >= iFrom + Block::kWidth) {
    const auto tmpSeps = Block(pcText + iTo - Block::kWidth).Eq(Rules<P>::kSep).Bits();
    if (tmpSeps) {
      return iTo - Block::kWidth + tmpSeps.Highest();
    }
    iTo -= Block::kWidth;
  }
  while (iTo > iFrom) {
    if (pcText[--iTo] == Rules<P>::kSep) {
      return iTo;
    }
  }
  return iFrom;
}

// Room for any result of a plan, and its terminator: its prefix, each run
// with a separator, and ".\" (ReadsAsDrive).
inline std::size_t DirectBound(const Plan& tmpPlan) {
  std::size_t iBound = tmpPlan.tmpDrive.iLen + 1 + 2 + 1;
  for (int iRun = 0; iRun < tmpPlan.iRuns; ++iRun) {
    iBound += tmpPlan.atRuns[iRun].iLen + 1;
  }
  return iBound;
}

// Emit's result written in one forward pass, into an output apart from the
// inputs with DirectBound's room: each name is read once and copied where
// it goes (names a single separator apart, and a run's plain end, in one
// copy), and a ".." takes back the name written last. Bytes past the
// result's terminator may be written over.
template <class P>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
std::ptrdiff_t
WriteDirect(const Plan& tmpPlan, char* pcOut) {
  using R = Rules<P>;
  std::size_t iW = 0;
  for (std::size_t iTmp = 0; iTmp < tmpPlan.tmpDrive.iLen; ++iTmp) {
    const char cByte = tmpPlan.tmpDrive.pc[iTmp];
    pcOut[iW++] = R::IsSep(cByte) ? R::kSep : cByte;
  }
  if (tmpPlan.bRoot) {
    pcOut[iW++] = R::kSep;
  }
  // Names after the prefix are separated; those after iFloor (past the
  // kept "..") can be taken back; bDot: ".\" begins the result.
  const std::size_t iPrefix = iW;
  std::size_t iFloor = iW;
  bool bDot = false;
  for (int iRun = 0; iRun < tmpPlan.iRuns; ++iRun) {
    const char* pc = tmpPlan.atRuns[iRun].pc;
    const std::size_t iLen = tmpPlan.atRuns[iRun].iLen;
    const std::size_t iPlainFrom = tmpPlan.aiPlainFrom[iRun];
    // The names read but not yet copied: [iSpanFrom, iSpanTo) of the run,
    // one separator between each two.
    std::size_t iSpanFrom = 0;
    std::size_t iSpanTo = 0;
    auto fnFlush = [&] {
      if (iSpanTo == iSpanFrom) {
        return;
      }
      if (iW > iPrefix) {
        pcOut[iW++] = R::kSep;
      } else if (iW == 0 && ReadsAsDrive<P>(pc + iSpanFrom, iSpanTo - iSpanFrom)) {
        pcOut[iW++] = '.';
        pcOut[iW++] = R::kSep;
        bDot = true;
      }
      std::memcpy(pcOut + iW, pc + iSpanFrom, iSpanTo - iSpanFrom);
      iW += iSpanTo - iSpanFrom;
      iSpanFrom = iSpanTo;
    };
    if (RunIsPlain(tmpPlan, iRun)) {
      // Known plain, its first name too: one copy.
      iSpanTo = iLen;
      fnFlush();
      continue;
    }
    const std::size_t iPlainAt = tmpPlan.aiPlainAt[iRun];
    const std::size_t iPlainTo = tmpPlan.aiPlainTo[iRun];
    Separators<P> tmpSeps(pc, iLen);
    std::size_t iAt = 0;
    while (iAt < iLen) {
      if (R::IsSep(pc[iAt])) {
        ++iAt;
        continue;
      }
      if (iAt == iPlainAt && iPlainTo > iAt) {
        // Names known plain: one span, unread.
        if (iSpanTo == iSpanFrom || iSpanTo + 1 != iAt || pc[iSpanTo] != R::kSep) {
          fnFlush();
          iSpanFrom = iAt;
        }
        iSpanTo = iPlainTo;
        iAt = iPlainTo;
        continue;
      }
      const std::size_t iEnd = tmpSeps.Next(iAt);
      if (pc[iAt] == '.' && (iEnd == iAt + 1 || (iEnd == iAt + 2 && pc[iAt + 1] == '.'))) {
        fnFlush();
        if (iEnd == iAt + 1) {
          // ".": nothing.
        } else if (iW > iFloor) {
          // The name written last goes, with the separator before it.
          iW = LastSeparator<P>(pcOut, iFloor, iW);
          if (bDot && iW == 1) {
            iW = 0;
            bDot = false;
          }
        } else if (!tmpPlan.bStops) {
          if (iW > iPrefix) {
            pcOut[iW++] = R::kSep;
          }
          pcOut[iW++] = '.';
          pcOut[iW++] = '.';
          iFloor = iW;
        }
        iAt = iEnd;
        continue;
      }
      // A name; from iPlainFrom on, the rest of the run is names.
      const std::size_t iTo = iAt >= iPlainFrom ? iLen : iEnd;
      if (iSpanTo == iSpanFrom || iSpanTo + 1 != iAt || pc[iSpanTo] != R::kSep) {
        fnFlush();
        iSpanFrom = iAt;
      }
      iSpanTo = iTo;
      iAt = iTo;
    }
    fnFlush();
  }
  if (iW == 0) {
    pcOut[iW++] = '.';
  }
  pcOut[iW] = '\0';
  return static_cast<std::ptrdiff_t>(iW);
}

// The plan's result measured by writing it twice, for outputs too small for
// WriteDirect; out of line, so that its marks take no stack from the others.
template <class P>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
std::ptrdiff_t
WriteMeasured(const Plan& tmpPlan, char* pcOut, std::size_t iOutSize) {
  return Write<P>(Resolved<P>(tmpPlan), pcOut, iOutSize);
}

// A plan's result in an output apart from its inputs.
template <class P>
std::ptrdiff_t WritePlan(const Plan& tmpPlan, char* pcOut, std::size_t iOutSize) {
  if (iOutSize >= DirectBound(tmpPlan)) {
    return WriteDirect<P>(tmpPlan, pcOut);
  }
  return WriteMeasured<P>(tmpPlan, pcOut, iOutSize);
}

// The plan of sPath resolved against a base already known to be absolute
// (Head tmpBase of sBase), as ntpath.join and posixpath.join join them; or
// why the result has no root.
template <class P>
std::ptrdiff_t PlanJoined(std::string_view sPath, const Head& tmpPath, std::string_view sBase,
                          const Head& tmpBase, std::size_t iBaseNoise, Plan& tmpPlan) {
  using R = Rules<P>;
  if (tmpPath.bRoot && (tmpPath.iDrive > 0 || !R::kDrives)) {
    tmpPlan = PlanOf<P>(sPath, tmpPath);
    return !tmpPath.bUnc || tmpPath.bShare ? 0 : kNotAbsolute;
  }
  const Text tmpBaseDrive{sBase.data(), tmpBase.iDrive};
  const Text tmpPathDrive{sPath.data(), tmpPath.iDrive};
  if (tmpPath.bRoot) {
    // "\x": the base's drive.
    tmpPlan = PlanOf<P>(sPath, tmpPath);
    tmpPlan.tmpDrive = tmpBaseDrive;
    return 0;
  }
  if (tmpPath.iDrive > 0 && (tmpPath.bUnc || !SameDrive<P>(tmpPathDrive, tmpBaseDrive))) {
    // A drive of its own: "D:x" has no root to stand on; a share is one,
    // the base's share too ("\\srv\share" alone is that share).
    tmpPlan = PlanOf<P>(sPath, tmpPath);
    if (tmpPath.bUnc) {
      return tmpPath.bShare ? 0 : kNotAbsolute;
    }
    return kDriveRelative;
  }
  tmpPlan = PlanOf<P>(sBase, tmpBase);
  KnowBaseRun(tmpPlan, 0, iBaseNoise);
  if (tmpPath.iDrive > 0) {
    // The same drive written in another case: written as the path has it.
    tmpPlan.tmpDrive = tmpPathDrive;
  }
  const Text tmpRest = RunFrom<P>(sPath, tmpPath.iRest);
  if (tmpBase.bUnc && !tmpBase.bRoot && tmpRest.iLen > 0) {
    // "\\srv\share" and "x" join with a separator between them.
    tmpPlan.bRoot = true;
    tmpPlan.bStops = true;
  }
  tmpPlan.atRuns[1] = tmpRest;
  tmpPlan.iRuns = 2;
  return 0;
}

// Inputs that share bytes with the output are copied first, so that the
// output is written only after everything has been read. Normalize into its
// own input's buffer needs no copy: it never writes a byte before reading
// the bytes that come before it.
bool Overlaps(const char* pcOut, std::size_t iOutSize, std::string_view sIn) {
  const auto iOut = reinterpret_cast<std::uintptr_t>(pcOut);
  const auto iIn = reinterpret_cast<std::uintptr_t>(sIn.data());
  return iOut < iIn + sIn.size() && iIn < iOut + iOutSize;
}

// Calls fnConvert(sPath, sBase) with copies of the inputs that overlap the
// output; kept out of line so that only such calls pay for the buffers.
template <class P, class Fn>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
std::ptrdiff_t
WithCopies(std::string_view sPath, std::string_view sBase, char* pcOut, std::size_t iOutSize,
           Fn fnConvert) {
  char acPath[P::kNormalCapacity];
  char acBase[P::kNormalCapacity];
  if (Overlaps(pcOut, iOutSize, sPath)) {
    std::memcpy(acPath, sPath.data(), sPath.size());
    sPath = {acPath, sPath.size()};
  }
  if (Overlaps(pcOut, iOutSize, sBase)) {
    std::memcpy(acBase, sBase.data(), sBase.size());
    sBase = {acBase, sBase.size()};
  }
  return fnConvert(sPath, sBase);
}

template <class P, class Fn>
std::ptrdiff_t Guarded(std::string_view sPath, std::string_view sBase, char* pcOut,
                       std::size_t iOutSize, Fn fnConvert) {
  if (iOutSize > 0 && (Overlaps(pcOut, iOutSize, sPath) || Overlaps(pcOut, iOutSize, sBase))) {
    return WithCopies<P>(sPath, sBase, pcOut, iOutSize, fnConvert);
  }
  return fnConvert(sPath, sBase);
}

// Where the iUp-th separator back from iEnd is (the end of what is left
// once iUp names are dropped), or 0 when there are fewer: a block at a
// time, each block's separators counted at once.
template <class P>
std::size_t ClimbBack(const char* pcText, std::size_t iEnd, std::size_t iUp) {
  using Block = block::ActiveBlock;
  constexpr char kSep = Rules<P>::kSep;
  if (iUp == 0) {
    return iEnd;
  }
  while (iEnd >= Block::kWidth) {
    auto tmpSeps = Block(pcText + iEnd - Block::kWidth).Eq(kSep).Bits();
    const std::size_t iCount = tmpSeps.Count();
    if (iCount >= iUp) {
      for (; iUp > 1; --iUp) {
        tmpSeps = tmpSeps & decltype(tmpSeps)::Below(tmpSeps.Highest());
      }
      return iEnd - Block::kWidth + tmpSeps.Highest();
    }
    iUp -= iCount;
    iEnd -= Block::kWidth;
  }
  while (iEnd > 0) {
    --iEnd;
    if (pcText[iEnd] == kSep && --iUp == 0) {
      return iEnd;
    }
  }
  return 0;
}

// How many bytes from iAt of pcA and pcB, up to iLimit, are the same as
// ASCII names compare (Win32: letters of either case): eight at a time,
// Win32's with their ASCII capitals made small by a mask, then one at a
// time.
template <class P>
std::size_t SharedAscii(const char* pcA, const char* pcB, std::size_t iAt, std::size_t iLimit) {
  using R = Rules<P>;
  while (iAt + 8 <= iLimit) {
    std::uint64_t iA = 0;
    std::uint64_t iB = 0;
    std::memcpy(&iA, pcA + iAt, 8);
    std::memcpy(&iB, pcB + iAt, 8);
    if constexpr (R::kDrives) {
      iA = R::FoldWord(iA);
      iB = R::FoldWord(iB);
    }
    if (iA != iB) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // The lowest differing bit tells the byte.
      iAt += static_cast<std::size_t>(__builtin_ctzll(iA ^ iB)) / 8;
#endif
      break;
    }
    iAt += 8;
  }
  while (iAt < iLimit && (pcA[iAt] == pcB[iAt] || R::Fold(pcA[iAt]) == R::Fold(pcB[iAt]))) {
    ++iAt;
  }
  return iAt;
}

// SharedBytes from iAt, where the bytes first differ and one is past
// ASCII: the characters holding it compared as Windows compares them, from
// where they begin, and the words going on after them while they match.
template <class P>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
std::size_t
SharedPast(const char* pcA, const char* pcB, std::size_t iAt, std::size_t iLimit) {
  for (;;) {
    std::size_t iStart = 0;
    const std::size_t iEnd = unicode::SameUtf8Char(pcA, pcB, iAt, iLimit, iStart);
    if (iEnd == 0) {
      return iStart;
    }
    iAt = SharedAscii<P>(pcA, pcB, iEnd, iLimit);
    if (iAt == iLimit || ((pcA[iAt] | pcB[iAt]) & 0x80) == 0) {
      return iAt;
    }
  }
}

// How many bytes from the start of pcA and pcB, up to iLimit, are the same
// as names compare (Win32: letters of either case, past ASCII as Windows
// compares them). With SameDrive, the one place where Relative compares
// names.
template <class P>
std::size_t SharedBytes(const char* pcA, const char* pcB, std::size_t iLimit) {
  const std::size_t iAt = SharedAscii<P>(pcA, pcB, 0, iLimit);
  if constexpr (Rules<P>::kUnicodeNames) {
    if (iAt < iLimit && ((pcA[iAt] | pcB[iAt]) & 0x80) != 0) {
      return SharedPast<P>(pcA, pcB, iAt, iLimit);
    }
  }
  return iAt;
}

// WriteRelative for plain texts of one run each, the common case: the
// shared names are found in one pass over the bytes, and the rest of the
// path is copied whole.
template <class P>
std::ptrdiff_t WritePlainRelative(Text tmpPath, Text tmpBase, char* pcOut, std::size_t iOutSize) {
  using R = Rules<P>;
  const std::size_t iLimit = tmpPath.iLen < tmpBase.iLen ? tmpPath.iLen : tmpBase.iLen;
  const std::size_t iAt = SharedBytes<P>(tmpPath.pc, tmpBase.pc, iLimit);
  // The last separator they share ends the last name they share.
  std::size_t iShared = iAt;
  while (iShared > 0 && tmpPath.pc[iShared - 1] != R::kSep) {
    --iShared;
  }
  bool bAny = iShared > 0;
  iShared -= bAny ? 1 : 0;
  if (iAt > 0 && (iAt == tmpPath.iLen || tmpPath.pc[iAt] == R::kSep) &&
      (iAt == tmpBase.iLen || tmpBase.pc[iAt] == R::kSep)) {
    iShared = iAt;
    bAny = true;
  }
  // Names of the base past the shared ones: each is a parent step.
  const std::size_t iBaseRest = bAny ? iShared + 1 : 0;
  const std::size_t iUp =
      iBaseRest < tmpBase.iLen
          ? block::CountComponents(block::Text<block::ActiveBlock>(tmpBase.pc, tmpBase.iLen),
                                   iBaseRest, R::kSep)
                .iCount
          : 0;
  const std::size_t iPathRest = bAny ? iShared + 1 : 0;
  const std::size_t iTail = iPathRest < tmpPath.iLen ? tmpPath.iLen - iPathRest : 0;
  const bool bDot = iUp == 0 && ReadsAsDrive<P>(tmpPath.pc + iPathRest, iTail);
  std::size_t iLen = iUp * 3 + iTail + (bDot ? 2 : 0);
  if (iUp > 0 && iTail == 0) {
    --iLen;  // no separator after the last ".."
  }
  if (iLen == 0) {
    iLen = 1;  // "."
  }
  if (iLen >= iOutSize) {
    return Reject(pcOut, iOutSize, static_cast<std::ptrdiff_t>(iLen));
  }
  // The rest of the path first, as it may lie in the output (resolved
  // there by ResolvedRelative): the steps up are written after it is moved.
  const std::size_t iHead = (bDot ? 2 : 0) + iUp * 3;
  if (iTail > 0) {
    std::memmove(pcOut + iHead, tmpPath.pc + iPathRest, iTail);
  }
  char* pc = pcOut;
  if (bDot) {
    *pc++ = '.';
    *pc++ = R::kSep;
  }
  for (std::size_t iTmp = 0; iTmp < iUp; ++iTmp) {
    pc[0] = '.';
    pc[1] = '.';
    pc[2] = R::kSep;
    pc += 3;
  }
  if (iTail == 0 && iUp == 0) {
    pcOut[0] = '.';
  }
  pcOut[iLen] = '\0';
  return static_cast<std::ptrdiff_t>(iLen);
}

// The relative path from the resolved base to the resolved path, which
// both have a root and the same drive.
template <class P>
std::ptrdiff_t WriteRelative(const Resolved<P>& tmpPath, const Resolved<P>& tmpBase, char* pcOut,
                             std::size_t iOutSize) {
  typename Resolved<P>::Walk tmpPathWalk(tmpPath);
  typename Resolved<P>::Walk tmpBaseWalk(tmpBase);
  Text tmpPathName;
  Text tmpBaseName;
  bool bPathMore = tmpPathWalk.Next(tmpPathName);
  bool bBaseMore = tmpBaseWalk.Next(tmpBaseName);
  std::size_t iCommon = 0;
  while (bPathMore && bBaseMore && SameDrive<P>(tmpPathName, tmpBaseName)) {
    ++iCommon;
    bPathMore = tmpPathWalk.Next(tmpPathName);
    bBaseMore = tmpBaseWalk.Next(tmpBaseName);
  }
  std::size_t iUp = 0;
  while (bBaseMore) {
    ++iUp;
    bBaseMore = tmpBaseWalk.Next(tmpBaseName);
  }
  return Written(pcOut, iOutSize, [&](Sink& tmpSink) {
    Names<P> tmpNames(tmpSink);
    for (std::size_t iTmp = 0; iTmp < iUp; ++iTmp) {
      tmpNames.Put("..", 2);
    }
    typename Resolved<P>::Walk tmpRest(tmpPath);
    Text tmpName;
    for (std::size_t iTmp = 0; iTmp < iCommon; ++iTmp) {
      tmpRest.Next(tmpName);
    }
    while (tmpRest.Next(tmpName)) {
      tmpNames.Put(tmpName.pc, tmpName.iLen);
    }
    tmpNames.Finish();
  });
}

// The out-of-line WriteRelative, for outputs too small for ResolvedRelative.
template <class P>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
std::ptrdiff_t
WriteRelativeMeasured(const Plan& tmpPath, const Plan& tmpBase, char* pcOut, std::size_t iOutSize) {
  return WriteRelative<P>(Resolved<P>(tmpPath), Resolved<P>(tmpBase), pcOut, iOutSize);
}

// The run of a plan that needs no resolving (one plain run), or the plan
// resolved by WriteDirect at pcAt, without its prefix; pcAt needs
// DirectBound's room when the plan is resolved.
template <class P>
Text ResolvedRun(const Plan& tmpPlan, char* pcAt) {
  if (tmpPlan.iRuns == 1 && RunIsPlain(tmpPlan, 0)) {
    return tmpPlan.atRuns[0];
  }
  const auto iLen = static_cast<std::size_t>(WriteDirect<P>(tmpPlan, pcAt));
  const std::size_t iPrefix = tmpPlan.tmpDrive.iLen + (tmpPlan.bRoot ? 1 : 0);
  return {pcAt + iPrefix, iLen - iPrefix};
}

// Relative of rooted plans on the same drive: each that needs it resolved
// in one forward pass into the output (the path first, the base after it),
// then the two compared as plain runs a word at a time. False when the
// output has no room for both.
template <class P>
bool ResolvedRelative(const Plan& tmpPath, const Plan& tmpBase, char* pcOut, std::size_t iOutSize,
                      std::ptrdiff_t& iResult) {
  const bool bPathPlain = tmpPath.iRuns == 1 && RunIsPlain(tmpPath, 0);
  const std::size_t iPathRoom = bPathPlain ? 0 : DirectBound(tmpPath);
  // Room for both, and for any result (a step up of 3 bytes for each name
  // of the base, of 2 bytes at least), so that no result made here is
  // too long for the output after the resolved texts were written to it.
  if (iOutSize < iPathRoom + 2 * DirectBound(tmpBase) + DirectBound(tmpPath)) {
    return false;
  }
  const Text tmpPathRun = ResolvedRun<P>(tmpPath, pcOut);
  // A resolved path ends its run in the output, with its terminator.
  char* pcBaseAt = bPathPlain ? pcOut : pcOut + (tmpPathRun.pc - pcOut) + tmpPathRun.iLen + 1;
  const Text tmpBaseRun = ResolvedRun<P>(tmpBase, pcBaseAt);
  iResult = WritePlainRelative<P>(tmpPathRun, tmpBaseRun, pcOut, iOutSize);
  return true;
}

// The checks every conversion against a base makes, in the documented
// order, 0 when it can go on; one scan of each input finds a NUL byte and
// what resolving would change.
template <class P>
std::ptrdiff_t CheckPath(std::string_view sPath, bool bRelative, Scanned& tmpScan) {
  if (sPath.size() >= P::kNormalCapacity) {
    return kInputTooLong;
  }
  if (sPath.empty()) {
    return bRelative ? kEmptyPath : 0;
  }
  return ScanInput<P>(sPath, tmpScan) ? 0 : kInputHasNul;
}

// The base's run is told by tmpNoise: iFrom 0 when it is plain, else where
// in it it is plain from (PlainFromOf, 1 at least) and up to (PlainToOf).
template <class P>
std::ptrdiff_t CheckBase(std::string_view sBase, Head& tmpBase, BaseNoise& tmpNoise) {
  tmpNoise.iFrom = ~std::size_t{0};
  if (sBase.size() >= P::kNormalCapacity) {
    return kInputTooLong;
  }
  Scanned tmpScan;
  if (!ScanInput<P>(sBase, tmpScan)) {
    return kInputHasNul;
  }
  tmpBase = ReadHead<P>(sBase);
  const Text tmpRun = RunFrom<P>(sBase, tmpBase.iRest);
  if (IsPlainRunOf<P>(tmpScan, tmpRun)) {
    tmpNoise.iFrom = 0;
  } else {
    const std::size_t iFrom = PlainFromOf<P>(tmpScan, tmpRun);
    tmpNoise.iFrom = iFrom > 0 ? iFrom : 1;
    tmpNoise.iTo = PlainToOf<P>(tmpScan, tmpRun, 0);
  }
  return HasRoot<P>(tmpBase) ? 0 : kNotAbsolute;
}

// Relative's path made absolute: it stands alone when it has its own
// root; "\x" and "D:x" on the base's drive are joined to the base.
template <class P>
std::ptrdiff_t PlanRelativePath(std::string_view sPath, std::string_view sBase, const Head& tmpBase,
                                const BaseNoise& tmpNoise, Plan& tmpPlan) {
  const Head tmpPath = ReadHead<P>(sPath);
  if (HasRoot<P>(tmpPath)) {
    tmpPlan = PlanOf<P>(sPath, tmpPath);
    return 0;
  }
  if (tmpPath.iDrive == 0 && !tmpPath.bRoot) {
    return kNotAbsolute;
  }
  return PlanJoined<P>(sPath, tmpPath, sBase, tmpBase, tmpNoise.iFrom, tmpPlan);
}

template <class P>
std::ptrdiff_t RelativeChecked(std::string_view sPath, std::string_view sBase,
                               const Head& tmpBaseHead, const BaseNoise& tmpNoise, Scanned tmpScan,
                               char* pcOut, std::size_t iOutSize) {
  // The path may be a copy of the one scanned.
  tmpScan.pcText = sPath.data();
  Plan tmpPathPlan;
  const std::ptrdiff_t iPlanned =
      PlanRelativePath<P>(sPath, sBase, tmpBaseHead, tmpNoise, tmpPathPlan);
  if (iPlanned != 0) {
    return Reject(pcOut, iOutSize, iPlanned);
  }
  MarkPathRun<P>(tmpPathPlan, tmpScan);
  Plan tmpBasePlan = PlanOf<P>(sBase, tmpBaseHead);
  KnowBaseRun(tmpBasePlan, 0, tmpNoise);
  if (!SameDrive<P>(tmpPathPlan.tmpDrive, tmpBasePlan.tmpDrive)) {
    return Reject(pcOut, iOutSize, kDifferentRoots);
  }
  if (tmpPathPlan.iRuns == 1 && RunIsPlain(tmpPathPlan, 0) && RunIsPlain(tmpBasePlan, 0)) {
    return WritePlainRelative<P>(tmpPathPlan.atRuns[0], tmpBasePlan.atRuns[0], pcOut, iOutSize);
  }
  std::ptrdiff_t iResolved = 0;
  if (ResolvedRelative<P>(tmpPathPlan, tmpBasePlan, pcOut, iOutSize, iResolved)) {
    return iResolved;
  }
  return WriteRelativeMeasured<P>(tmpPathPlan, tmpBasePlan, pcOut, iOutSize);
}

// Absolute of a plain base (tmpBase, after tmpDrive and its root) and a
// path of leading ".." and then plain names ("../../a/b"), the shape most
// relative paths have: the base loses a name for each "..", and the rest of
// the path is copied whole. False when the path has another shape.
template <class P>
bool JoinParents(Text tmpDrive, bool bRoot, Text tmpBase, Text tmpPath, const Scanned& tmpScan,
                 char* pcOut, std::size_t iOutSize, std::ptrdiff_t& iResult) {
  using R = Rules<P>;
  std::size_t iAt = 0;
  std::size_t iUp = 0;
  while (iAt + 2 <= tmpPath.iLen && tmpPath.pc[iAt] == '.' && tmpPath.pc[iAt + 1] == '.' &&
         (iAt + 2 == tmpPath.iLen || R::IsSep(tmpPath.pc[iAt + 2]))) {
    ++iUp;
    iAt = iAt + 2 == tmpPath.iLen ? iAt + 2 : iAt + 3;
  }
  const Text tmpRest{tmpPath.pc + iAt, tmpPath.iLen - iAt};
  if ((tmpRest.iLen > 0 && R::IsSep(tmpRest.pc[0])) || !IsPlainRunOf<P>(tmpScan, tmpRest)) {
    return false;
  }
  const std::size_t iKeep = ClimbBack<P>(tmpBase.pc, tmpBase.iLen, iUp);
  const bool bBetween = iKeep > 0 && tmpRest.iLen > 0;
  const std::size_t iLen =
      tmpDrive.iLen + (bRoot ? 1 : 0) + iKeep + (bBetween ? 1 : 0) + tmpRest.iLen;
  if (iLen >= iOutSize) {
    iResult = Reject(pcOut, iOutSize, static_cast<std::ptrdiff_t>(iLen));
    return true;
  }
  Sink tmpSink(pcOut);
  PutDrive<P>(tmpSink, tmpDrive);
  if (bRoot) {
    tmpSink.Put(R::kSep);
  }
  tmpSink.Put(tmpBase.pc, iKeep);
  if (bBetween) {
    tmpSink.Put(R::kSep);
  }
  tmpSink.Put(tmpRest.pc, tmpRest.iLen);
  pcOut[iLen] = '\0';
  iResult = static_cast<std::ptrdiff_t>(iLen);
  return true;
}

template <class P>
std::ptrdiff_t AbsoluteChecked(std::string_view sPath, std::string_view sBase,
                               const Head& tmpBaseHead, const BaseNoise& tmpNoise, Scanned tmpScan,
                               char* pcOut, std::size_t iOutSize) {
  // The path may be a copy of the one scanned.
  tmpScan.pcText = sPath.data();
  Plan tmpPlan;
  const std::ptrdiff_t iPlanned =
      PlanJoined<P>(sPath, ReadHead<P>(sPath), sBase, tmpBaseHead, tmpNoise.iFrom, tmpPlan);
  if (iPlanned != 0) {
    return Reject(pcOut, iOutSize, iPlanned);
  }
  if (tmpPlan.iRuns == 2 && !RunIsPlain(tmpPlan, 0)) {
    tmpPlan.aiPlainTo[0] = tmpNoise.iTo;  // the base's run
  }
  MarkPathRun<P>(tmpPlan, tmpScan);
  std::ptrdiff_t iJoined = 0;
  if (!RunIsPlain(tmpPlan, tmpPlan.iRuns - 1) && tmpPlan.iRuns == 2 && tmpPlan.bStops &&
      RunIsPlain(tmpPlan, 0) &&
      JoinParents<P>(tmpPlan.tmpDrive, tmpPlan.bRoot, tmpPlan.atRuns[0], tmpPlan.atRuns[1], tmpScan,
                     pcOut, iOutSize, iJoined)) {
    return iJoined;
  }
  return WritePlan<P>(tmpPlan, pcOut, iOutSize);
}

// The common cases of both conversions, decided before any plan is made:
// a plain base with its root, a path with nothing to resolve (Relative) or
// of leading ".." and plain names (Absolute), an output apart from both.
// They give what the planned conversions give; false when the case is
// another.
template <class P>
bool PlainRelative(std::string_view sPath, const Scanned& tmpScan, std::string_view sBase,
                   const Head& tmpBase, char* pcOut, std::size_t iOutSize,
                   std::ptrdiff_t& iResult) {
  const Head tmpPath = ReadHead<P>(sPath);
  const Text tmpRun = RunFrom<P>(sPath, tmpPath.iRest);
  if (!HasRoot<P>(tmpPath) || !IsPlainRunOf<P>(tmpScan, tmpRun) ||
      !SameDrive<P>({sPath.data(), tmpPath.iDrive}, {sBase.data(), tmpBase.iDrive}) ||
      Overlaps(pcOut, iOutSize, sPath) || Overlaps(pcOut, iOutSize, sBase)) {
    return false;
  }
  iResult = WritePlainRelative<P>(tmpRun, RunFrom<P>(sBase, tmpBase.iRest), pcOut, iOutSize);
  return true;
}

template <class P>
bool PlainAbsolute(std::string_view sPath, const Scanned& tmpScan, std::string_view sBase,
                   const Head& tmpBase, char* pcOut, std::size_t iOutSize,
                   std::ptrdiff_t& iResult) {
  using R = Rules<P>;
  // No drive and no root: the path goes on from the base.
  if (sPath.empty() || R::IsSep(sPath[0]) || (R::kDrives && sPath.size() >= 2 && sPath[1] == ':') ||
      !tmpBase.bRoot || Overlaps(pcOut, iOutSize, sPath) || Overlaps(pcOut, iOutSize, sBase)) {
    return false;
  }
  return JoinParents<P>({sBase.data(), tmpBase.iDrive}, true, RunFrom<P>(sBase, tmpBase.iRest),
                        RunFrom<P>(sPath, 0), tmpScan, pcOut, iOutSize, iResult);
}

// A conversion once its inputs are checked (bRelative: Relative, else
// Absolute): the plain case, else the planned one, on copies of the inputs
// that share bytes with the output.
template <class P, bool bRelative>
std::ptrdiff_t Convert(std::string_view sPath, std::string_view sBase, const Head& tmpBase,
                       const BaseNoise& tmpNoise, const Scanned& tmpScan, char* pcOut,
                       std::size_t iOutSize) {
  std::ptrdiff_t iPlain = 0;
  if (tmpNoise.iFrom == 0 &&
      (bRelative ? PlainRelative<P>(sPath, tmpScan, sBase, tmpBase, pcOut, iOutSize, iPlain)
                 : PlainAbsolute<P>(sPath, tmpScan, sBase, tmpBase, pcOut, iOutSize, iPlain))) {
    return iPlain;
  }
  return Guarded<P>(
      sPath, sBase, pcOut, iOutSize, [&](std::string_view sIn, std::string_view sFrom) {
        return bRelative
                   ? RelativeChecked<P>(sIn, sFrom, tmpBase, tmpNoise, tmpScan, pcOut, iOutSize)
                   : AbsoluteChecked<P>(sIn, sFrom, tmpBase, tmpNoise, tmpScan, pcOut, iOutSize);
      });
}

// The same against a base given as text, checked first.
template <class P, bool bRelative>
std::ptrdiff_t ConvertOnBase(std::string_view sPath, std::string_view sBase, char* pcOut,
                             std::size_t iOutSize) {
  Head tmpBase;
  Scanned tmpScan;
  BaseNoise tmpNoise;
  std::ptrdiff_t iCheck = CheckBase<P>(sBase, tmpBase, tmpNoise);
  if (iCheck == 0) {
    iCheck = CheckPath<P>(sPath, bRelative, tmpScan);
  }
  if (iCheck != 0) {
    return Reject(pcOut, iOutSize, iCheck);
  }
  return Convert<P, bRelative>(sPath, sBase, tmpBase, tmpNoise, tmpScan, pcOut, iOutSize);
}

// The same against a prepared base: normalised, so plain, with the status
// iStatus and the head tmpBase.
template <class P, bool bRelative>
std::ptrdiff_t ConvertOnPrepared(std::string_view sPath, std::ptrdiff_t iStatus,
                                 std::string_view sBase, const Head& tmpBase, char* pcOut,
                                 std::size_t iOutSize) {
  Scanned tmpScan;
  const std::ptrdiff_t iCheck = iStatus != 0 ? iStatus : CheckPath<P>(sPath, bRelative, tmpScan);
  if (iCheck != 0) {
    return Reject(pcOut, iOutSize, iCheck);
  }
  return Convert<P, bRelative>(sPath, sBase, tmpBase, BaseNoise{}, tmpScan, pcOut, iOutSize);
}

// The head of a prepared base, kept as the bytes of its drive and root: a
// usable base is rooted, and on a share when its drive begins with two
// separators.
template <class P>
Head PreparedHead(std::string_view sBase, std::size_t iDrive, std::size_t iRoot) {
  Head tmpHead;
  tmpHead.iDrive = iDrive;
  tmpHead.bUnc = iDrive >= 2 && Rules<P>::IsSep(sBase[0]) && Rules<P>::IsSep(sBase[1]);
  tmpHead.bShare = tmpHead.bUnc;
  tmpHead.bRoot = iRoot > iDrive;
  tmpHead.iRest = iRoot;
  return tmpHead;
}

}  // namespace

const char* StatusText(std::ptrdiff_t iStatus) noexcept {
  if (iStatus >= 0) {
    return "success";
  }
  switch (iStatus) {
    case kInputTooLong:
      return "the path or base is longer than the style takes";
    case kInputHasNul:
      return "the path or base contains a NUL byte";
    case kUnknownStyle:
      return "the style is neither posix nor win32";
    case kNoCurrentDir:
      return "the current directory cannot be determined";
    case kNotAbsolute:
      return "the path or base is not absolute";
    case kDifferentRoots:
      return "the path is on another drive or share than the base";
    case kDriveRelative:
      return "a drive and a name (D:name) is relative to that drive's own current directory, "
             "which is not the base's";
    case kEmptyPath:
      return "the path is empty";
    default:
      return "unknown status";
  }
}

template <class P>
bool IsAbsolute(std::string_view sPath) noexcept {
  return HasRoot<P>(ReadHead<P>(sPath));
}

namespace {

// Normalize into an output that overlaps its input; out of line, so that
// its marks take no stack from the other calls.
// In place, or into a buffer before the input: each name is written at or
// before the place it is read from, after that place is read. Not so the
// ".." kept at the front, which are written before the names are read
// again, over names not read yet: such a result is made from a copy.
template <class P>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
std::ptrdiff_t
NormalizeOverlapping(std::string_view sPath, Scanned tmpScan, char* pcOut, std::size_t iOutSize) {
  auto fnResolve = [&tmpScan](std::string_view sIn) {
    // The path may be a copy of the one scanned.
    tmpScan.pcText = sIn.data();
    Plan tmpPlan = PlanOf<P>(sIn, ReadHead<P>(sIn));
    MarkPathRun<P>(tmpPlan, tmpScan);
    return Resolved<P>(tmpPlan);
  };
  if (pcOut <= sPath.data()) {
    const Resolved<P> tmpResolved = fnResolve(sPath);
    if (tmpResolved.Parents() == 0) {
      return Write<P>(tmpResolved, pcOut, iOutSize);
    }
  }
  return WithCopies<P>(sPath, {}, pcOut, iOutSize, [&](std::string_view sIn, std::string_view) {
    return Write<P>(fnResolve(sIn), pcOut, iOutSize);
  });
}

}  // namespace

template <class P>
std::ptrdiff_t Normalize(std::string_view sPath, char* pcOut, std::size_t iOutSize) noexcept {
  Scanned tmpScan;
  if (sPath.size() >= P::kNormalCapacity) {
    return Reject(pcOut, iOutSize, kInputTooLong);
  }
  if (!ScanInput<P>(sPath, tmpScan)) {
    return Reject(pcOut, iOutSize, kInputHasNul);
  }
  if (iOutSize > 0 && Overlaps(pcOut, iOutSize, sPath)) {
    return NormalizeOverlapping<P>(sPath, tmpScan, pcOut, iOutSize);
  }
  Plan tmpPlan = PlanOf<P>(sPath, ReadHead<P>(sPath));
  MarkPathRun<P>(tmpPlan, tmpScan);
  return WritePlan<P>(tmpPlan, pcOut, iOutSize);
}

template <class P>
std::ptrdiff_t Relative(std::string_view sPath, std::string_view sBase, char* pcOut,
                        std::size_t iOutSize) noexcept {
  return ConvertOnBase<P, true>(sPath, sBase, pcOut, iOutSize);
}

template <class P>
std::ptrdiff_t Absolute(std::string_view sPath, std::string_view sBase, char* pcOut,
                        std::size_t iOutSize) noexcept {
  return ConvertOnBase<P, false>(sPath, sBase, pcOut, iOutSize);
}

template <class P>
NormalBaseDir<P>::NormalBaseDir(std::string_view sBase) noexcept {
  Head tmpHead;
  BaseNoise tmpNoise;
  iStatus = CheckBase<P>(sBase, tmpHead, tmpNoise);
  if (iStatus != 0) {
    acBase[0] = '\0';
    return;
  }
  Plan tmpPlan = PlanOf<P>(sBase, tmpHead);
  KnowBaseRun(tmpPlan, 0, tmpNoise);
  iLen = static_cast<std::size_t>(WritePlan<P>(tmpPlan, acBase, sizeof acBase));
  iDrive = tmpHead.iDrive;
  iRoot = iDrive + (tmpHead.bRoot ? 1 : 0);
  // The names after the root, a single separator apart.
  if (iLen > iRoot) {
    iComponents = 1;
    for (std::size_t iTmp = iRoot; iTmp < iLen; ++iTmp) {
      iComponents += acBase[iTmp] == Rules<P>::kSep ? 1 : 0;
    }
  }
}

template <class P>
std::ptrdiff_t NormalBaseDir<P>::Relative(std::string_view sPath, char* pcOut,
                                          std::size_t iOutSize) const noexcept {
  return ConvertOnPrepared<P, true>(sPath, iStatus, View(), PreparedHead<P>(View(), iDrive, iRoot),
                                    pcOut, iOutSize);
}

template <class P>
std::ptrdiff_t NormalBaseDir<P>::Absolute(std::string_view sPath, char* pcOut,
                                          std::size_t iOutSize) const noexcept {
  return ConvertOnPrepared<P, false>(sPath, iStatus, View(), PreparedHead<P>(View(), iDrive, iRoot),
                                     pcOut, iOutSize);
}

#define HOPWISE_INSTANTIATE_NORMAL(P)                                                  \
  template bool IsAbsolute<P>(std::string_view) noexcept;                              \
  template std::ptrdiff_t Normalize<P>(std::string_view, char*, std::size_t) noexcept; \
  template std::ptrdiff_t Relative<P>(std::string_view, std::string_view, char*,       \
                                      std::size_t) noexcept;                           \
  template std::ptrdiff_t Absolute<P>(std::string_view, std::string_view, char*,       \
                                      std::size_t) noexcept;                           \
  template class NormalBaseDir<P>;
HOPWISE_INSTANTIATE_NORMAL(Posix)
HOPWISE_INSTANTIATE_NORMAL(Win32)
HOPWISE_INSTANTIATE_NORMAL(Win32Bytes)
#undef HOPWISE_INSTANTIATE_NORMAL

template <class P>
PathRoot SplitRoot(std::string_view sPath) noexcept {
  const Head tmpHead = ReadHead<P>(sPath);
  return {sPath.substr(0, tmpHead.iDrive),
          sPath.substr(tmpHead.iDrive, tmpHead.iRest - tmpHead.iDrive),
          sPath.substr(tmpHead.iRest)};
}

template PathRoot SplitRoot<Posix>(std::string_view) noexcept;
template PathRoot SplitRoot<Win32>(std::string_view) noexcept;
template PathRoot SplitRoot<Win32Bytes>(std::string_view) noexcept;

}  // namespace hopwise
