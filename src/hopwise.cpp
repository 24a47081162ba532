#include "hopwise/hopwise.h"

#include <cstdint>
#include <cstring>

#include "fast.h"
#include "scan.h"

namespace hopwise {
namespace {

using fast::Reject;

// 0 when a view can be a path string of profile P, or why it cannot.
template <class P>
std::ptrdiff_t Check(std::string_view sView) {
  if (sView.size() >= P::kCapacity) {
    return kInputTooLong;
  }
  return block::HasByte<block::ActiveBlock>(sView.data(), sView.size(), '\0') ? kInputHasNul : 0;
}

bool Overlaps(const char* pcOut, std::size_t iOutSize, const char* pcIn, std::size_t iInSize) {
  const auto iOut = reinterpret_cast<std::uintptr_t>(pcOut);
  const auto iIn = reinterpret_cast<std::uintptr_t>(pcIn);
  return iOut < iIn + iInSize && iIn < iOut + iOutSize;
}

// An input as a text: the caller's bytes, or a copy of them in acCopy when
// they share bytes with the output, which is written only after every
// input has been read.
template <class P>
fast::Text Hold(std::string_view sView, char (&acCopy)[P::kCapacity], const char* pcOut,
                std::size_t iOutSize) {
  if (sView.empty()) {
    return {"", 0};
  }
  if (Overlaps(pcOut, iOutSize, sView.data(), sView.size())) {
    std::memcpy(acCopy, sView.data(), sView.size());
    return {acCopy, sView.size()};
  }
  return {sView.data(), sView.size()};
}

// A terminated string of at most capacity - 1 bytes as a view, never read
// past the capacity; false when it is longer.
template <class P>
bool Bound(const char* pcIn, std::string_view& sView) {
  const std::size_t iLen = strnlen(pcIn, P::kCapacity);
  sView = std::string_view(pcIn, iLen);
  return iLen < P::kCapacity;
}

// A conversion of two inputs once they are checked.
template <class P, class Fn>
std::ptrdiff_t Convert(std::string_view sPath, std::string_view sBase, char* pcOut,
                       std::size_t iOutSize, Fn fnConvert) {
  char acPath[P::kCapacity];
  char acBase[P::kCapacity];
  const fast::Text tmpPath = Hold<P>(sPath, acPath, pcOut, iOutSize);
  const fast::Text tmpBase = Hold<P>(sBase, acBase, pcOut, iOutSize);
  return fnConvert(tmpPath, tmpBase, pcOut, iOutSize);
}

// The sized forms: terminated strings, each bounded by the capacity.
template <class P, class Fn>
std::ptrdiff_t ConvertTerminated(const char* pcPath, const char* pcBase, char* pcOut,
                                 std::size_t iOutSize, Fn fnConvert) {
  std::string_view sPath;
  std::string_view sBase;
  if (!Bound<P>(pcPath, sPath) || !Bound<P>(pcBase, sBase)) {
    return Reject(pcOut, iOutSize, kInputTooLong);
  }
  return Convert<P>(sPath, sBase, pcOut, iOutSize, fnConvert);
}

// The length forms: the path is checked first, then the base.
template <class P, class Fn>
std::ptrdiff_t ConvertViews(std::string_view sPath, std::string_view sBase, char* pcOut,
                            std::size_t iOutSize, Fn fnConvert) {
  std::ptrdiff_t iCheck = Check<P>(sPath);
  if (iCheck == 0) {
    iCheck = Check<P>(sBase);
  }
  if (iCheck != 0) {
    return Reject(pcOut, iOutSize, iCheck);
  }
  return Convert<P>(sPath, sBase, pcOut, iOutSize, fnConvert);
}

// A conversion against a prepared base whose status is iStatus.
template <class P, class Fn>
std::ptrdiff_t ConvertPrepared(std::ptrdiff_t iStatus, const fast::Prepared& tmpBase,
                               std::string_view sPath, char* pcOut, std::size_t iOutSize,
                               Fn fnConvert) {
  const std::ptrdiff_t iCheck = iStatus != 0 ? iStatus : Check<P>(sPath);
  if (iCheck != 0) {
    return Reject(pcOut, iOutSize, iCheck);
  }
  char acPath[P::kCapacity];
  return fnConvert(Hold<P>(sPath, acPath, pcOut, iOutSize), tmpBase, pcOut, iOutSize);
}

template <class P>
constexpr std::ptrdiff_t (*kAbs2Rel)(fast::Text, fast::Text, char*, std::size_t) = fast::Abs2Rel<P>;
template <class P>
constexpr std::ptrdiff_t (*kRel2Abs)(fast::Text, fast::Text, char*, std::size_t) = fast::Rel2Abs<P>;
template <class P>
constexpr std::ptrdiff_t (*kAbs2RelPrepared)(fast::Text, const fast::Prepared&, char*,
                                             std::size_t) = fast::Abs2Rel<P>;
template <class P>
constexpr std::ptrdiff_t (*kRel2AbsPrepared)(fast::Text, const fast::Prepared&, char*,
                                             std::size_t) = fast::Rel2Abs<P>;

}  // namespace

template <class P>
std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  return ConvertTerminated<P>(pcAbsPath, pcCurrDir, pcRelPath, iOutSize, kAbs2Rel<P>);
}

template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  return ConvertTerminated<P>(pcRelPath, pcCurrDir, pcAbsPath, iOutSize, kRel2Abs<P>);
}

// The three-pointer forms trust their output to be a buffer of the working
// capacity, as every caller of them provides.
template <class P>
char* Abs2Rel(char* pcAbsPath, char* pcRelPath, char* pcCurrDir) {
  Abs2Rel<P>(pcAbsPath, pcRelPath, P::kCapacity, pcCurrDir);
  return pcRelPath;
}

template <class P>
char* Rel2Abs(char* pcRelPath, char* pcAbsPath, char* pcCurrDir) {
  Rel2Abs<P>(pcRelPath, pcAbsPath, P::kCapacity, pcCurrDir);
  return pcAbsPath;
}

template <class P>
std::ptrdiff_t Abs2Rel(std::string_view sAbsPath, char* pcRelPath, std::size_t iOutSize,
                       std::string_view sCurrDir) {
  return ConvertViews<P>(sAbsPath, sCurrDir, pcRelPath, iOutSize, kAbs2Rel<P>);
}

template <class P>
std::ptrdiff_t Rel2Abs(std::string_view sRelPath, char* pcAbsPath, std::size_t iOutSize,
                       std::string_view sCurrDir) {
  return ConvertViews<P>(sRelPath, sCurrDir, pcAbsPath, iOutSize, kRel2Abs<P>);
}

// The base is copied, then written once more with single separators after
// one leading separator; the component boundaries of that form are what
// the conversions look up.
template <class P>
BaseDir<P>::BaseDir(std::string_view sCurrDir) noexcept : iStatus(Check<P>(sCurrDir)) {
  using Block = block::ActiveBlock;
  constexpr char kSep = P::kSeparator;
  acNorm[0] = kSep;
  iNormLen = 1;
  if (iStatus == 0 && !sCurrDir.empty()) {
    iLen = sCurrDir.size();
    std::memcpy(acBase, sCurrDir.data(), iLen);
    const std::size_t iBegin = block::SkipSeparators<Block>(acBase, iLen, 0, iLen, kSep);
    const std::size_t iEnd = block::TrimEnd<Block>(acBase, iLen, iBegin, iLen, kSep);
    iNormLen = static_cast<std::size_t>(
        block::CopySingle<Block>(acNorm + 1, acBase, iLen, iBegin, iEnd, kSep) - acNorm);
  }
  aiEnd[0] = 1;
  for (std::size_t iTmp = 0; iTmp <= iNormLen; ++iTmp) {
    aiBefore[iTmp] = static_cast<unsigned char>(iComponents);
    if (iTmp < iNormLen && acNorm[iTmp] != kSep) {
      if (acNorm[iTmp - 1] == kSep) {
        ++iComponents;
      }
      if (iTmp + 1 == iNormLen || acNorm[iTmp + 1] == kSep) {
        aiEnd[iComponents] = static_cast<unsigned short>(iTmp + 1);
      }
    }
  }
}

template <class P>
std::ptrdiff_t BaseDir<P>::Abs2Rel(std::string_view sAbsPath, char* pcRelPath,
                                   std::size_t iOutSize) const noexcept {
  const fast::Prepared tmpBase{{acNorm, iNormLen}, iComponents, aiEnd, aiBefore};
  return ConvertPrepared<P>(iStatus, tmpBase, sAbsPath, pcRelPath, iOutSize, kAbs2RelPrepared<P>);
}

template <class P>
std::ptrdiff_t BaseDir<P>::Rel2Abs(std::string_view sRelPath, char* pcAbsPath,
                                   std::size_t iOutSize) const noexcept {
  const fast::Prepared tmpBase{{acNorm, iNormLen}, iComponents, aiEnd, aiBefore};
  return ConvertPrepared<P>(iStatus, tmpBase, sRelPath, pcAbsPath, iOutSize, kRel2AbsPrepared<P>);
}

#define HOPWISE_INSTANTIATE_PROFILE(P)                                                        \
  template char* Abs2Rel<P>(char*, char*, char*);                                             \
  template std::ptrdiff_t Abs2Rel<P>(const char*, char*, std::size_t, const char*);           \
  template std::ptrdiff_t Abs2Rel<P>(std::string_view, char*, std::size_t, std::string_view); \
  template char* Rel2Abs<P>(char*, char*, char*);                                             \
  template std::ptrdiff_t Rel2Abs<P>(const char*, char*, std::size_t, const char*);           \
  template std::ptrdiff_t Rel2Abs<P>(std::string_view, char*, std::size_t, std::string_view); \
  template class BaseDir<P>;
HOPWISE_INSTANTIATE_PROFILE(Posix)
HOPWISE_INSTANTIATE_PROFILE(Win32)
#undef HOPWISE_INSTANTIATE_PROFILE

}  // namespace hopwise
