#include "hopwise/hopwise_c.h"

#include <cstring>
#include <string_view>

#include "current_dir.h"
#include "fast.h"
#include "hopwise/hopwise.h"
#include "hopwise/path.h"
#include "hopwise/version.h"

static_assert(HOPWISE_INPUT_TOO_LONG == hopwise::kInputTooLong, "one value, two names");
static_assert(HOPWISE_UNKNOWN_STYLE == hopwise::kUnknownStyle, "one value, two names");
static_assert(HOPWISE_NO_CURRENT_DIR == hopwise::kNoCurrentDir, "one value, two names");
static_assert(HOPWISE_INPUT_HAS_NUL == hopwise::kInputHasNul, "one value, two names");
static_assert(HOPWISE_NOT_ABSOLUTE == hopwise::kNotAbsolute, "one value, two names");
static_assert(HOPWISE_DIFFERENT_ROOTS == hopwise::kDifferentRoots, "one value, two names");
static_assert(HOPWISE_DRIVE_RELATIVE == hopwise::kDriveRelative, "one value, two names");
static_assert(HOPWISE_EMPTY_PATH == hopwise::kEmptyPath, "one value, two names");
static_assert(HOPWISE_POSIX_NORMAL_MAX + 1 == hopwise::Posix::kNormalCapacity, "one limit");
static_assert(HOPWISE_WIN32_NORMAL_MAX + 1 == hopwise::Win32::kNormalCapacity, "one limit");
static_assert(HOPWISE_POSIX_CAPACITY == hopwise::Posix::kCapacity, "one value, two names");
static_assert(HOPWISE_WIN32_CAPACITY == hopwise::Win32::kCapacity, "one value, two names");
static_assert(sizeof(HopwiseStyle) == sizeof(int), "a C caller passes an int");

namespace {

using hopwise::fast::Reject;

// The directory with the sized contract, as long as it is: the normalised
// reading takes paths longer than the literal capacity.
template <class P>
std::ptrdiff_t CurrentDir(char* pcTmp, std::size_t iOutSize) {
  const std::ptrdiff_t iLen = hopwise::CurrentDirInto<P>(pcTmp, iOutSize);
  return iLen < 0 ? Reject(pcTmp, iOutSize, HOPWISE_NO_CURRENT_DIR) : iLen;
}

// A terminated input as a view, read no further than the normalised
// reading's capacity; false when it is longer, and then the view holds the
// capacity's bytes, which the reading refuses as too long.
template <class P>
bool BoundNormal(const char* pcIn, std::string_view& sView) {
  const std::size_t iLen = strnlen(pcIn, P::kNormalCapacity);
  sView = std::string_view(pcIn, iLen);
  return iLen < P::kNormalCapacity;
}

template <class P>
std::ptrdiff_t NormalizeC(const char* pcPath, char* pcOut, std::size_t iOutSize) {
  std::string_view sPath;
  if (!BoundNormal<P>(pcPath, sPath)) {
    return Reject(pcOut, iOutSize, HOPWISE_INPUT_TOO_LONG);
  }
  return hopwise::Normalize<P>(sPath, pcOut, iOutSize);
}

// Relative or Absolute of profile P, given terminated inputs.
template <class P, bool kRelative>
std::ptrdiff_t AgainstBaseC(const char* pcPath, const char* pcBase, char* pcOut,
                            std::size_t iOutSize) {
  // A view too long is left to the reading to refuse, so that the base's
  // status comes first, as in every form.
  std::string_view sPath;
  std::string_view sBase;
  BoundNormal<P>(pcBase, sBase);
  BoundNormal<P>(pcPath, sPath);
  return kRelative ? hopwise::Relative<P>(sPath, sBase, pcOut, iOutSize)
                   : hopwise::Absolute<P>(sPath, sBase, pcOut, iOutSize);
}

}  // namespace

// A C caller may pass any int as the style; HopwiseStyle is int-wide in
// C++, so such a value is read as it is and reaches the rejection below.
extern "C" {

const char* HopwiseVersion(void) { return HOPWISE_VERSION; }

ptrdiff_t HopwiseAbs2Rel(HopwiseStyle eStyle, const char* pcAbsPath, char* pcRelPath,
                         size_t iOutSize, const char* pcCurrDir) {
  switch (static_cast<int>(eStyle)) {
    case HOPWISE_POSIX:
      return hopwise::Abs2Rel<hopwise::Posix>(pcAbsPath, pcRelPath, iOutSize, pcCurrDir);
    case HOPWISE_WIN32:
      return hopwise::Abs2Rel<hopwise::Win32>(pcAbsPath, pcRelPath, iOutSize, pcCurrDir);
  }
  return Reject(pcRelPath, iOutSize, HOPWISE_UNKNOWN_STYLE);
}

ptrdiff_t HopwiseRel2Abs(HopwiseStyle eStyle, const char* pcRelPath, char* pcAbsPath,
                         size_t iOutSize, const char* pcCurrDir) {
  switch (static_cast<int>(eStyle)) {
    case HOPWISE_POSIX:
      return hopwise::Rel2Abs<hopwise::Posix>(pcRelPath, pcAbsPath, iOutSize, pcCurrDir);
    case HOPWISE_WIN32:
      return hopwise::Rel2Abs<hopwise::Win32>(pcRelPath, pcAbsPath, iOutSize, pcCurrDir);
  }
  return Reject(pcAbsPath, iOutSize, HOPWISE_UNKNOWN_STYLE);
}

ptrdiff_t HopwiseGetCurrentDir(HopwiseStyle eStyle, char* pcTmp, size_t iOutSize) {
  switch (static_cast<int>(eStyle)) {
    case HOPWISE_POSIX:
      return CurrentDir<hopwise::Posix>(pcTmp, iOutSize);
    case HOPWISE_WIN32:
      return CurrentDir<hopwise::Win32>(pcTmp, iOutSize);
  }
  return Reject(pcTmp, iOutSize, HOPWISE_UNKNOWN_STYLE);
}

ptrdiff_t HopwiseNormalize(HopwiseStyle eStyle, const char* pcPath, char* pcOut, size_t iOutSize) {
  switch (static_cast<int>(eStyle)) {
    case HOPWISE_POSIX:
      return NormalizeC<hopwise::Posix>(pcPath, pcOut, iOutSize);
    case HOPWISE_WIN32:
      return NormalizeC<hopwise::Win32>(pcPath, pcOut, iOutSize);
  }
  return Reject(pcOut, iOutSize, HOPWISE_UNKNOWN_STYLE);
}

ptrdiff_t HopwiseRelative(HopwiseStyle eStyle, const char* pcPath, const char* pcBase, char* pcOut,
                          size_t iOutSize) {
  switch (static_cast<int>(eStyle)) {
    case HOPWISE_POSIX:
      return AgainstBaseC<hopwise::Posix, true>(pcPath, pcBase, pcOut, iOutSize);
    case HOPWISE_WIN32:
      return AgainstBaseC<hopwise::Win32, true>(pcPath, pcBase, pcOut, iOutSize);
  }
  return Reject(pcOut, iOutSize, HOPWISE_UNKNOWN_STYLE);
}

ptrdiff_t HopwiseAbsolute(HopwiseStyle eStyle, const char* pcPath, const char* pcBase, char* pcOut,
                          size_t iOutSize) {
  switch (static_cast<int>(eStyle)) {
    case HOPWISE_POSIX:
      return AgainstBaseC<hopwise::Posix, false>(pcPath, pcBase, pcOut, iOutSize);
    case HOPWISE_WIN32:
      return AgainstBaseC<hopwise::Win32, false>(pcPath, pcBase, pcOut, iOutSize);
  }
  return Reject(pcOut, iOutSize, HOPWISE_UNKNOWN_STYLE);
}

ptrdiff_t HopwiseSplitRoot(HopwiseStyle eStyle, const char* pcPath, size_t* piDrive,
                           size_t* piRoot) {
  hopwise::PathRoot tmpRoot;
  switch (static_cast<int>(eStyle)) {
    case HOPWISE_POSIX:
      tmpRoot = hopwise::SplitRoot<hopwise::Posix>(pcPath);
      break;
    case HOPWISE_WIN32:
      tmpRoot = hopwise::SplitRoot<hopwise::Win32>(pcPath);
      break;
    default:
      *piDrive = 0;
      *piRoot = 0;
      return HOPWISE_UNKNOWN_STYLE;
  }
  *piDrive = tmpRoot.sDrive.size();
  *piRoot = tmpRoot.sRoot.size();
  return 0;
}

const char* HopwiseStatusText(ptrdiff_t iStatus) { return hopwise::StatusText(iStatus); }

}  // extern "C"
