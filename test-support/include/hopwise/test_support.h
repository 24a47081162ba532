// Helpers the tests and the fuzz targets share.
#ifndef HOPWISE_TEST_SUPPORT_H
#define HOPWISE_TEST_SUPPORT_H

#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/reference.h"

namespace hopwise::test {

enum class Op { kAbs2Rel, kRel2Abs };

inline const char* OpName(Op op) { return op == Op::kAbs2Rel ? "Abs2Rel" : "Rel2Abs"; }

template <class P>
std::ptrdiff_t Convert(Op op, const char* pcIn, char* pcOut, std::size_t iOutSize,
                       const char* pcBase) {
  return op == Op::kAbs2Rel ? Abs2Rel<P>(pcIn, pcOut, iOutSize, pcBase)
                            : Rel2Abs<P>(pcIn, pcOut, iOutSize, pcBase);
}

template <class P>
char* Convert(Op op, char* pcIn, char* pcOut, char* pcBase) {
  return op == Op::kAbs2Rel ? Abs2Rel<P>(pcIn, pcOut, pcBase) : Rel2Abs<P>(pcIn, pcOut, pcBase);
}

// The sized forms that may hold any bytes: views, and a prepared base.
enum class Form { kLengths, kPrepared };

inline const char* FormName(Form eForm) {
  return eForm == Form::kLengths ? "length form" : "BaseDir";
}

template <class P>
std::ptrdiff_t Convert(Op op, Form eForm, std::string_view sIn, char* pcOut, std::size_t iOutSize,
                       std::string_view sBase) {
  if (eForm == Form::kPrepared) {
    const BaseDir<P> tmpBase(sBase);
    return op == Op::kAbs2Rel ? tmpBase.Abs2Rel(sIn, pcOut, iOutSize)
                              : tmpBase.Rel2Abs(sIn, pcOut, iOutSize);
  }
  return op == Op::kAbs2Rel ? Abs2Rel<P>(sIn, pcOut, iOutSize, sBase)
                            : Rel2Abs<P>(sIn, pcOut, iOutSize, sBase);
}

// The literal implementation's answer, sized form.
template <class P>
std::ptrdiff_t Reference(Op op, const char* pcIn, char* pcOut, std::size_t iOutSize,
                         const char* pcBase) {
  return op == Op::kAbs2Rel ? reference::Abs2Rel<P>(pcIn, pcOut, iOutSize, pcBase)
                            : reference::Rel2Abs<P>(pcIn, pcOut, iOutSize, pcBase);
}

// The answer of the forms that take views, from the literal implementation:
// the first input that cannot be a path gives its reason (too long before
// holding a NUL byte) and "", anything else the sized form's result. Every
// form looks at the base first.
template <class P>
std::ptrdiff_t Reference(Op op, Form, std::string_view sIn, char* pcOut, std::size_t iOutSize,
                         std::string_view sBase) {
  for (std::string_view sView : {sBase, sIn}) {
    const std::ptrdiff_t iWhy = sView.size() >= P::kCapacity                 ? kInputTooLong
                                : sView.find('\0') != std::string_view::npos ? kInputHasNul
                                                                             : 0;
    if (iWhy != 0) {
      if (iOutSize > 0) {
        pcOut[0] = '\0';
      }
      return iWhy;
    }
  }
  return Reference<P>(op, std::string(sIn).c_str(), pcOut, iOutSize, std::string(sBase).c_str());
}

// An output buffer filled with a sentinel byte, to prove that a conversion
// writes nothing beyond what it reports: iSize bytes and iSlack more after
// them (none, for a sanitizer to catch a write past the buffer).
class SentinelBuffer {
 public:
  static constexpr char kSentinel = '\x5A';
  static constexpr std::size_t kSlack = 64;
  explicit SentinelBuffer(std::size_t iSize, std::size_t iSlack = kSlack)
      : acBytes(iSize + iSlack, kSentinel) {}
  // nullptr for an empty buffer, as a caller with no room may pass.
  char* Data() { return acBytes.empty() ? nullptr : acBytes.data(); }
  const std::vector<char>& Bytes() const { return acBytes; }
  // Index of the first byte from iFrom on that is no longer the sentinel,
  // or -1 when none was touched.
  std::ptrdiff_t FirstTouchedFrom(std::size_t iFrom) const {
    for (std::size_t iTmp = iFrom; iTmp < acBytes.size(); ++iTmp) {
      if (acBytes[iTmp] != kSentinel) {
        return static_cast<std::ptrdiff_t>(iTmp);
      }
    }
    return -1;
  }

 private:
  std::vector<char> acBytes;
};

// Replaces every "/" of a table written with "/" by the profile's separator.
template <class P>
std::string WithSeparator(std::string sPath) {
  for (char& cTmp : sPath) {
    if (cTmp == '/') {
      cTmp = P::kSeparator;
    }
  }
  return sPath;
}

// Random paths. Components() and Join() make paths of a few plain names, so
// that generated pairs share prefixes of every depth, with some repeated,
// leading and trailing separators, and no ".." component. Names(),
// JoinRough() and Pair() are meant to find differences: "." and ".." and
// look-alikes, the other profile's separator, bytes past 0x7F, long names,
// runs of separators, depths past the capacity.
class PathGenerator {
 public:
  explicit PathGenerator(unsigned iSeed) : tmpRandom(iSeed) {}

  std::vector<std::string> Components(std::size_t iMaxDepth) {
    static const char* const kNames[] = {"a", "b", "ab", ".", "src", "x.txt", "D:", "...", "é"};
    std::vector<std::string> sNames(Below(iMaxDepth + 1));
    for (auto& sName : sNames) {
      sName = kNames[Below(std::size(kNames))];
    }
    return sNames;
  }

  // Joins names with the separator, sometimes doubled, sometimes with a
  // separator at either end.
  std::string Join(const std::vector<std::string>& sNames, char cSep, bool bLeading) {
    std::string sPath;
    if (bLeading || Below(4) == 0) {
      sPath += cSep;
    }
    for (std::size_t iTmp = 0; iTmp < sNames.size(); ++iTmp) {
      if (iTmp > 0) {
        sPath.append(Below(5) == 0 ? 2 : 1, cSep);
      }
      sPath += sNames[iTmp];
    }
    if (Below(5) == 0) {
      sPath += cSep;
    }
    return sPath;
  }

  // A second path sharing a random number of leading components with the
  // first.
  std::vector<std::string> Sibling(const std::vector<std::string>& sNames, std::size_t iMaxDepth) {
    std::vector<std::string> sOther(
        sNames.begin(), sNames.begin() + static_cast<std::ptrdiff_t>(Below(sNames.size() + 1)));
    for (auto& sName : Components(iMaxDepth - sOther.size())) {
      sOther.push_back(sName);
    }
    return sOther;
  }

  std::vector<std::string> Names(std::size_t iMax) {
    std::vector<std::string> sNames(Below(iMax + 1));
    for (auto& sName : sNames) {
      sName = Name();
    }
    return sNames;
  }

  std::string Name() {
    static const char* const kNames[] = {"a",  "b",        "ab", "..", ".",  "...",
                                         "a.", "..b",      ".a", "D:", "d:", "\\",
                                         "/",  "\xff\x80", "é",  "\t", "x y"};
    if (Below(12) == 0) {
      return std::string(1 + Below(40), static_cast<char>('a' + Below(3)));
    }
    return kNames[Below(std::size(kNames))];
  }

  std::string JoinRough(const std::vector<std::string>& sNames, char cSep) {
    std::string sPath;
    if (Below(5) != 0) {
      sPath.append(Below(8) == 0 ? 2 : 1, cSep);
    }
    for (std::size_t iTmp = 0; iTmp < sNames.size(); ++iTmp) {
      if (iTmp > 0) {
        sPath.append(Below(6) == 0 ? 1 + Below(3) : 1, cSep);
      }
      sPath += sNames[iTmp];
    }
    if (Below(6) == 0) {
      sPath.append(1 + Below(2), cSep);
    }
    return sPath;
  }

  // Two rough paths sharing a random number of leading names.
  std::pair<std::string, std::string> Pair(char cSep, std::size_t iMaxDepth) {
    auto sFirst = Names(iMaxDepth);
    std::vector<std::string> sSecond(
        sFirst.begin(), sFirst.begin() + static_cast<std::ptrdiff_t>(Below(sFirst.size() + 1)));
    for (auto& sName : Names(iMaxDepth - sSecond.size())) {
      sSecond.push_back(sName);
    }
    return {JoinRough(sFirst, cSep), JoinRough(sSecond, cSep)};
  }

  std::size_t Below(std::size_t iBound) {
    return std::uniform_int_distribution<std::size_t>(0, iBound - 1)(tmpRandom);
  }

 private:
  std::mt19937 tmpRandom;
};

}  // namespace hopwise::test

#endif  // HOPWISE_TEST_SUPPORT_H
