#include "converter.h"

#include <cstring>
#include <optional>

namespace hopwise::cli {

template <class P>
struct Converter<P>::Bases {
  // Literal reading: the base as given.
  std::optional<hopwise::BaseDir<P>> tmpLiteral;
  // Normalised reading: the current directory, the base, and the
  // --relative-base directory.
  std::optional<hopwise::NormalBaseDir<P>> tmpCurrent;
  std::optional<hopwise::NormalBaseDir<P>> tmpBase;
  std::optional<hopwise::NormalBaseDir<P>> tmpLimit;
  // False when the base is not under the --relative-base directory: then
  // every result is absolute, as realpath prints them.
  bool bRelative = true;
  bool bCurrent = false;  // the current directory is known
  char acScratch[kResultRoom];
};

namespace {

// Whether a relative result of the style leads down from its base: not
// "..", "../x" (Posix: "..\x" is a name, not a step up).
template <class P>
bool LeadsDown(std::string_view sRelative) {
  return !(sRelative.size() >= 2 && sRelative[0] == '.' && sRelative[1] == '.' &&
           (sRelative.size() == 2 || sRelative[2] == P::kSeparator));
}

}  // namespace

template <class P>
Converter<P>::Converter(const Options& tmpOpts, std::string_view sCurrentDir)
    : eCommand(tmpOpts.eCommand), bLiteral(tmpOpts.bLiteral), pcBases(std::make_unique<Bases>()) {
  if (bLiteral) {
    if (tmpOpts.pcBase == nullptr && sCurrentDir.empty()) {
      Fail(hopwise::kNoCurrentDir, "");
      return;
    }
    pcBases->tmpLiteral.emplace(tmpOpts.pcBase != nullptr ? std::string_view(tmpOpts.pcBase)
                                                          : sCurrentDir);
    if (pcBases->tmpLiteral->Status() != 0) {
      Fail(pcBases->tmpLiteral->Status(), tmpOpts.pcBase);
    }
    return;
  }
  PrepareNormal(tmpOpts, sCurrentDir);
}

template <class P>
Converter<P>::~Converter() = default;

template <class P>
bool Converter<P>::Fail(std::ptrdiff_t iWhy, std::string sWhat) {
  iStatus = iWhy;
  sBaseWhy = std::move(sWhat);
  return false;
}

// A relative base is taken from the current directory; the base and the
// --relative-base directory are prepared once.
template <class P>
bool Converter<P>::PrepareNormal(const Options& tmpOpts, std::string_view sCurrentDir) {
  Bases& tmpBases = *pcBases;
  tmpBases.tmpCurrent.emplace(sCurrentDir);
  tmpBases.bCurrent = !sCurrentDir.empty() && tmpBases.tmpCurrent->Status() == 0;
  const bool bCurrent = tmpBases.bCurrent;
  auto fnPrepare = [&](const char* pcDir, std::optional<hopwise::NormalBaseDir<P>>& tmpInto) {
    if (pcDir == nullptr) {
      if (!bCurrent) {
        return Fail(hopwise::kNoCurrentDir, "");
      }
      tmpInto.emplace(tmpBases.tmpCurrent->View());
      return true;
    }
    const std::string_view sDir = pcDir;
    if (sDir.empty()) {
      return Fail(hopwise::kEmptyPath, pcDir);
    }
    std::ptrdiff_t iLen = 0;
    hopwise::NormalBaseDir<P> tmpProbe(sDir);
    if (tmpProbe.Status() == hopwise::kNotAbsolute) {
      if (!bCurrent) {
        return Fail(hopwise::kNoCurrentDir, "");
      }
      iLen = FromCurrent(sDir);
      if (iLen < 0) {
        return Fail(iLen, pcDir);
      }
      tmpInto.emplace(std::string_view(tmpBases.acScratch, static_cast<std::size_t>(iLen)));
    } else {
      tmpInto.emplace(sDir);
    }
    return tmpInto->Status() == 0 || Fail(tmpInto->Status(), pcDir);
  };
  if (tmpOpts.pcRelativeBase != nullptr) {
    if (!fnPrepare(tmpOpts.pcRelativeBase, tmpBases.tmpLimit)) {
      return false;
    }
    if (tmpOpts.pcBase == nullptr) {
      tmpBases.tmpBase.emplace(tmpBases.tmpLimit->View());
    } else if (!fnPrepare(tmpOpts.pcBase, tmpBases.tmpBase)) {
      return false;
    }
    const std::ptrdiff_t iUnder = tmpBases.tmpLimit->Relative(
        tmpBases.tmpBase->View(), tmpBases.acScratch, sizeof tmpBases.acScratch);
    tmpBases.bRelative =
        iUnder >= 0 && LeadsDown<P>({tmpBases.acScratch, static_cast<std::size_t>(iUnder)});
    return true;
  }
  return fnPrepare(tmpOpts.pcBase, tmpBases.tmpBase);
}

// A relative path joined to the current directory, into the scratch
// buffer: its length, or why it cannot be.
template <class P>
std::ptrdiff_t Converter<P>::FromCurrent(std::string_view sPath) {
  Bases& tmpBases = *pcBases;
  const std::ptrdiff_t iLen =
      tmpBases.tmpCurrent->Absolute(sPath, tmpBases.acScratch, sizeof tmpBases.acScratch);
  if (iLen == hopwise::kDriveRelative) {
    return kDriveNotCurrent;
  }
  return iLen >= 0 && static_cast<std::size_t>(iLen) > kMaxPath ? kJoinedTooLong : iLen;
}

template <class P>
std::ptrdiff_t Converter<P>::Convert(std::string_view sPath, char* pcOut) {
  return bLiteral ? ConvertLiteral(sPath, pcOut) : ConvertNormal(sPath, pcOut);
}

template <class P>
std::ptrdiff_t Converter<P>::ConvertLiteral(std::string_view sPath, char* pcOut) {
  const hopwise::BaseDir<P>& tmpBase = *pcBases->tmpLiteral;
  const std::ptrdiff_t iLen = eCommand == Command::kRel
                                  ? tmpBase.Abs2Rel(sPath, pcOut, kResultRoom)
                                  : tmpBase.Rel2Abs(sPath, pcOut, kResultRoom);
  if (iLen >= static_cast<std::ptrdiff_t>(P::kCapacity)) {
    iNeeded = static_cast<std::size_t>(iLen) + 1;
    return kResultTooLong;
  }
  return iLen;
}

template <class P>
std::ptrdiff_t Converter<P>::ConvertNormal(std::string_view sPath, char* pcOut) {
  Bases& tmpBases = *pcBases;
  if (sPath.empty()) {
    return hopwise::kEmptyPath;  // realpath's "No such file or directory"
  }
  if (eCommand == Command::kAbs) {
    return tmpBases.tmpBase->Absolute(sPath, pcOut, kResultRoom);
  }
  // rel: a relative path is taken from the current directory.
  std::string_view sAbsolute = sPath;
  if (!hopwise::IsAbsolute<P>(sPath)) {
    if (!tmpBases.bCurrent) {
      return hopwise::kNoCurrentDir;
    }
    const std::ptrdiff_t iLen = FromCurrent(sPath);
    if (iLen < 0) {
      return iLen;
    }
    sAbsolute = {tmpBases.acScratch, static_cast<std::size_t>(iLen)};
  }
  if (!tmpBases.tmpLimit) {
    return tmpBases.tmpBase->Relative(sAbsolute, pcOut, kResultRoom);
  }
  // --relative-base: absolute unless under that directory.
  const std::ptrdiff_t iUnder = tmpBases.tmpLimit->Relative(sAbsolute, pcOut, kResultRoom);
  if (tmpBases.bRelative && iUnder >= 0 &&
      LeadsDown<P>({pcOut, static_cast<std::size_t>(iUnder)})) {
    return tmpBases.tmpBase->Relative(sAbsolute, pcOut, kResultRoom);
  }
  return hopwise::Normalize<P>(sAbsolute, pcOut, kResultRoom);
}

template class Converter<hopwise::Posix>;
template class Converter<hopwise::Win32>;

}  // namespace hopwise::cli
