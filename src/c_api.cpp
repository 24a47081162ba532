#include "hopwise/hopwise_c.h"

#include <cstring>

#include "fast.h"
#include "hopwise/hopwise.h"
#include "hopwise/version.h"

static_assert(HOPWISE_INPUT_TOO_LONG == hopwise::kInputTooLong, "one value, two names");
static_assert(HOPWISE_POSIX_CAPACITY == hopwise::Posix::kCapacity, "one value, two names");
static_assert(HOPWISE_WIN32_CAPACITY == hopwise::Win32::kCapacity, "one value, two names");
static_assert(sizeof(HopwiseStyle) == sizeof(int), "a C caller passes an int");

namespace {

using hopwise::fast::Reject;

// The directory through the profile's own buffer, then copied out with the
// sized contract.
template <class P>
std::ptrdiff_t CurrentDir(char* pcTmp, std::size_t iOutSize) {
  char acDir[P::kCapacity];
  hopwise::GetCurrentDir<P>(acDir);
  if (acDir[0] == '\0') {
    return Reject(pcTmp, iOutSize, HOPWISE_NO_CURRENT_DIR);
  }
  const std::size_t iLen = std::strlen(acDir);
  if (iLen >= iOutSize) {
    return Reject(pcTmp, iOutSize, static_cast<std::ptrdiff_t>(iLen));
  }
  std::memcpy(pcTmp, acDir, iLen + 1);
  return static_cast<std::ptrdiff_t>(iLen);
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

}  // extern "C"
