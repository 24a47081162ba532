/*
 * Wraps the conversions in fast:: for callers who hold terminated strings, views or a base used
 * many times. Terminated strings go straight through, since their ends are found during the scan,
 * while views must first pass a length check. BaseDir does the base's share of the work once, in
 * its constructor, and keeps either a refusal status or lookup tables; its conversions test that
 * status before they lend the tables to fast::. Refusals decided here leave through Reject, so
 * they look the same to the caller as those from the scans.
 */
#include "hopwise/hopwise.h"

#include <cstdint>
#include <cstring>

#include "fast.h"
#include "scan.h"

namespace hopwise {
namespace {

using fast::Reject;

// A terminated string, bounded by the capacity.
template <class P>
fast::Input Terminated(const char* pcIn) {
  return {pcIn, P::kCapacity, true};
}
// A view, shorter than the capacity.
fast::Input Bytes(std::string_view sView) { return {sView.data(), sView.size(), false}; }

// Why the length forms refuse their inputs on length alone, the base's
// reason first, or 0. A NUL byte is looked for by the conversions' own
// scans, except in a base beside a path that is too long.
template <class P>
std::ptrdiff_t CheckLengths(std::string_view sPath, std::string_view sBase) {
  if (sBase.size() >= P::kCapacity) {
    return kInputTooLong;
  }
  // Returning here means no scan will run, so a NUL byte in the base has to be looked for now, or
  // the path's length would hide the base's reason. The empty test keeps a null data pointer away
  // from memchr.
  if (sPath.size() >= P::kCapacity) {
    const bool bNul = !sBase.empty() && std::memchr(sBase.data(), '\0', sBase.size()) != nullptr;
    return bNul ? kInputHasNul : kInputTooLong;
  }
  return 0;
}

}  // namespace

// The three-pointer forms trust their output to be a buffer of the working
// capacity, as every caller of them provides.
template <class P>
char* Abs2Rel(char* pcAbsPath, char* pcRelPath, char* pcCurrDir) {
  // The status is dropped, so a refusal shows only as an empty string in the output.
  fast::Abs2Rel<P>(Terminated<P>(pcAbsPath), Terminated<P>(pcCurrDir), pcRelPath, P::kCapacity);
  return pcRelPath;
}

template <class P>
char* Rel2Abs(char* pcRelPath, char* pcAbsPath, char* pcCurrDir) {
  fast::Rel2Abs<P>(Terminated<P>(pcRelPath), Terminated<P>(pcCurrDir), pcAbsPath, P::kCapacity);
  return pcAbsPath;
}

template <class P>
std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  return fast::Abs2Rel<P>(Terminated<P>(pcAbsPath), Terminated<P>(pcCurrDir), pcRelPath, iOutSize);
}

template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  return fast::Rel2Abs<P>(Terminated<P>(pcRelPath), Terminated<P>(pcCurrDir), pcAbsPath, iOutSize);
}

template <class P>
std::ptrdiff_t Abs2Rel(std::string_view sAbsPath, char* pcRelPath, std::size_t iOutSize,
                       std::string_view sCurrDir) {
  // This has to come before Bytes: an unterminated Input must have a limit below the capacity.
  const std::ptrdiff_t iCheck = CheckLengths<P>(sAbsPath, sCurrDir);
  return iCheck != 0 ? Reject(pcRelPath, iOutSize, iCheck)
                     : fast::Abs2Rel<P>(Bytes(sAbsPath), Bytes(sCurrDir), pcRelPath, iOutSize);
}

template <class P>
std::ptrdiff_t Rel2Abs(std::string_view sRelPath, char* pcAbsPath, std::size_t iOutSize,
                       std::string_view sCurrDir) {
  const std::ptrdiff_t iCheck = CheckLengths<P>(sRelPath, sCurrDir);
  return iCheck != 0 ? Reject(pcAbsPath, iOutSize, iCheck)
                     : fast::Rel2Abs<P>(Bytes(sRelPath), Bytes(sCurrDir), pcAbsPath, iOutSize);
}

// The base is copied, then written once more with single separators after
// one leading separator; the component boundaries of that form are what
// the conversions look up.
template <class P>
BaseDir<P>::BaseDir(std::string_view sCurrDir) noexcept
    : iStatus(sCurrDir.size() >= P::kCapacity ? kInputTooLong : 0) {
  using Block = block::ActiveBlock;
  constexpr char kSep = P::kSeparator;
  // Set for a refused base too, so that the table loop below still has a valid text of one
  // separator to run over.
  acNorm[0] = kSep;
  iNormLen = 1;
  if (iStatus == 0) {
    typename Block::Mask aStarts[P::kCapacity / Block::kWidth + 1];
    const block::Text<Block> tmpText(sCurrDir.data(), sCurrDir.size());
    const block::Components tmpCount =
        block::CountComponents<Block, true>(tmpText, 0, kSep, aStarts);
    if (tmpCount.iEnd < sCurrDir.size()) {
      iStatus = kInputHasNul;
    } else {
      iLen = sCurrDir.size();
      // An empty view may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (iLen > 0) {
        std::memcpy(acBase, sCurrDir.data(), iLen);
      }
      // The bound is inclusive because the last block may be partial: with 16-byte blocks, 20
      // bytes reach into block 20 / 16 = 1.
      for (std::size_t iBlock = 0; iBlock <= iLen / Block::kWidth; ++iBlock) {
        for (std::size_t iByte : aStarts[iBlock]) {
          if (iNormLen > 1) {
            acNorm[iNormLen++] = kSep;
          }
          // Runs to the next separator rather than the block's end, so a name that crosses blocks
          // is copied whole.
          for (std::size_t iAt = iBlock * Block::kWidth + iByte; iAt < iLen && acBase[iAt] != kSep;
               ++iAt) {
            acNorm[iNormLen++] = acBase[iAt];
          }
        }
      }
    }
  }
  // A base without a leading separator grows by one byte ("a/b" becomes "/a/b"), so this index can
  // reach kCapacity itself.
  acNorm[iNormLen] = '\0';
  aiEnd[0] = 1;
  // For "/usr//lib/" the text is "/usr/lib" and iNormLen is 8: aiEnd becomes 1, 4, 8, and aiBefore
  // is 0 at offsets 0 and 1, 1 at 2 to 5, and 2 from 6 to 8. The terminator's offset gets an entry
  // too. Offset 0 is a separator, so acNorm[iTmp - 1] is not read there.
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
  const std::ptrdiff_t iCheck = iStatus != 0                      ? iStatus
                                : sAbsPath.size() >= P::kCapacity ? kInputTooLong
                                                                  : 0;
  if (iCheck != 0) {
    return Reject(pcRelPath, iOutSize, iCheck);
  }
  // Borrows this object's arrays without copying them, so it is built for each call and not kept.
  const fast::Prepared tmpBase{acNorm, iNormLen, iComponents, aiEnd, aiBefore};
  return fast::Abs2Rel<P>(Bytes(sAbsPath), tmpBase, pcRelPath, iOutSize);
}

template <class P>
std::ptrdiff_t BaseDir<P>::Rel2Abs(std::string_view sRelPath, char* pcAbsPath,
                                   std::size_t iOutSize) const noexcept {
  const std::ptrdiff_t iCheck = iStatus != 0                      ? iStatus
                                : sRelPath.size() >= P::kCapacity ? kInputTooLong
                                                                  : 0;
  if (iCheck != 0) {
    return Reject(pcAbsPath, iOutSize, iCheck);
  }
  const fast::Prepared tmpBase{acNorm, iNormLen, iComponents, aiEnd, aiBefore};
  return fast::Rel2Abs<P>(Bytes(sRelPath), tmpBase, pcAbsPath, iOutSize);
}

// The template bodies are visible only in this source, so a new profile or public overload must be
// added here or its callers will not link.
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
