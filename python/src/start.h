// The start of a call or a batch, prepared once for its paths: made
// absolute (relpath) or taken as abspath's base when a path first needs it,
// and for a batch shared as a NormalBaseDir.
#ifndef HOPWISE_PYTHON_START_H
#define HOPWISE_PYTHON_START_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "hopwise/path.h"
#include "reading.h"
#include "sink.h"

namespace hopwise::python {

// A start prepared once for relpath (bRel) or abspath, for the paths of a
// call or of a batch. It keeps views of the start's texts, which must
// outlive it. Used by one thread at a time.
template <class P>
class Start {
 public:
  // tmpStart: the start as given ("." for relpath's None, "" for abspath's).
  Start(bool bRelative, const Text& tmpStart) : bRel(bRelative), tmpGiven(tmpStart) {}
  Start(const Start&) = delete;
  Start& operator=(const Start&) = delete;

  // What every path that needs the start gives, when it cannot be made
  // (a status), computed once when a path first needs it.
  std::ptrdiff_t Convert(const Text& tmpPath, Context& tmpCtx, Sink& tmpOut) {
    if constexpr (std::is_same_v<P, Posix>) {
      if (!bRel && posix::IsAbs(tmpPath.sText)) {
        return PosixReading::Norm(tmpPath.sText, tmpOut);
      }
      if (const std::ptrdiff_t iMade = Made(tmpCtx); iMade < 0) {
        return iMade;
      }
      if (bRel) {
        return pBase != nullptr ? PosixReading::RelOn(tmpPath.sText, *pBase, tmpCtx, tmpOut)
                                : PosixReading::RelOn(tmpPath.sText, tmpFree, tmpCtx, tmpOut);
      }
      if (!bLibraryBase) {
        Sink tmpAll;
        return posix::Join(tmpFree.sBase, tmpPath.sText, tmpAll)
                   ? PosixReading::Norm(tmpAll.View(), tmpOut)
                   : kNoMemory;
      }
      return pBase != nullptr ? PosixReading::AbsOn(tmpPath.sText, *pBase, bDouble, tmpOut)
                              : PosixReading::AbsOn(tmpPath.sText, tmpFree, bDouble, tmpOut);
    } else {
      if (bRel) {
        if (tmpPath.sText.empty()) {
          return kNoPath;
        }
        if (const std::ptrdiff_t iMade = Made(tmpCtx); iMade < 0) {
          return iMade;
        }
        const std::string_view sBase = tmpFree.sBase;
        if (bLibraryBase && Win32Reading::LibraryRelates(tmpPath.sText, sBase, tmpCtx.tmpRules)) {
          return pBase != nullptr
                     ? Win32Reading::RelOnLibrary(tmpPath.sText, sBase, *pBase, tmpCtx, tmpOut)
                     : Win32Reading::RelOnLibrary(tmpPath.sText, sBase, tmpFree, tmpCtx, tmpOut);
        }
        return Win32Reading::RelResolvedStart(tmpPath, sBase, bHasBaseLower ? &sBaseLower : nullptr,
                                              tmpCtx, tmpOut);
      }
      Made(tmpCtx);
      if (pBase != nullptr) {
        return Win32Reading::AbsOn(tmpPath, tmpGiven, pBase.get(), tmpCtx, tmpOut);
      }
      return Win32Reading::AbsOn(tmpPath, tmpGiven, bLibraryBase ? &tmpFree : nullptr, tmpCtx,
                                 tmpOut);
    }
  }

  // A NormalBaseDir for the start, worth its cost for a batch: made once
  // the start is.
  void Share(Context& tmpCtx) {
    bShare = true;
    if (bMade) {
      MakeShared();
    }
    (void)tmpCtx;
  }

 private:
  std::ptrdiff_t Made(Context& tmpCtx) {
    if (!bMade) {
      bMade = true;
      iStatus = Make(tmpCtx);
      if (bShare) {
        MakeShared();
      }
    }
    return iStatus;
  }

  void MakeShared() {
    if (iStatus == 0 && bLibraryBase && pBase == nullptr) {
      pBase = std::make_unique<NormalBaseDir<P>>(tmpFree.sBase);
      if (pBase->Status() != 0) {
        pBase.reset();  // the free functions give its status, in its place
      }
    }
  }

  std::ptrdiff_t Make(Context& tmpCtx) {
    const std::string_view sStart = tmpGiven.sText;
    if constexpr (std::is_same_v<P, Posix>) {
      std::string_view sMade;
      const std::ptrdiff_t iMade =
          bRel ? PosixReading::MadeAbsolute(sStart, tmpCtx, tmpJoined, sMade)
               : PosixReading::AbsBase(sStart, tmpCtx, tmpJoined, sMade);
      if (iMade != 0) {
        return iMade;
      }
      tmpFree.sBase = sMade;
      bLibraryBase = posix::IsAbs(sMade);
      bDouble = posix::KeepsDoubleSlash(sMade);
      return 0;
    } else {
      if (!bRel) {
        tmpFree.sBase = sStart;
        bLibraryBase = Win32Reading::IsLibraryBase(sStart, tmpCtx.tmpRules);
        return 0;
      }
      const std::ptrdiff_t iLen = Win32Reading::Resolve(sStart, tmpCtx, tmpJoined);
      if (iLen < 0) {
        return iLen;
      }
      tmpFree.sBase = tmpJoined.View();
      if (!IsAscii(tmpFree.sBase) && !(tmpCtx.tmpRules.bBytesAscii && !tmpCtx.bStr)) {
        if (tmpGiven.psLower == nullptr && !IsAscii(sStart)) {
          return kNoLower;
        }
        Sink tmpLowered;
        const std::ptrdiff_t iLowered = Win32Reading::LowerResolved(
            tmpGiven.psLower != nullptr ? std::string_view(*tmpGiven.psLower) : sStart, tmpCtx,
            tmpLowered);
        if (iLowered < 0) {
          return iLowered;
        }
        sBaseLower.assign(tmpLowered.View());
        bHasBaseLower = true;
      }
      bLibraryBase = IsAscii(tmpFree.sBase) && hopwise::IsAbsolute<Win32>(tmpFree.sBase) &&
                     nt::LibraryReads(tmpFree.sBase, tmpCtx.tmpRules);
      return 0;
    }
  }

  bool bRel;
  Text tmpGiven;
  bool bMade = false;
  bool bShare = false;
  std::ptrdiff_t iStatus = 0;
  // What the paths are converted against (tmpFree.sBase): relpath's start
  // made absolute, abspath's base; its text, where it is made.
  Sink tmpJoined;
  FreeBase<P> tmpFree;
  std::string sBaseLower;
  bool bHasBaseLower = false;
  bool bLibraryBase = false;  // the library takes the base as it is
  bool bDouble = false;       // posixpath keeps the base's "//"
  std::unique_ptr<NormalBaseDir<P>> pBase;
};

}  // namespace hopwise::python

#endif  // HOPWISE_PYTHON_START_H
