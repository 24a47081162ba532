#include "hopwise/strings.h"

#include <cstring>

namespace hopwise {
namespace {

// A view as a terminated string of the working capacity; false when it
// does not fit or holds a NUL, which a path string cannot.
template <class P>
bool Terminate(std::string_view sView, char (&acOut)[P::kCapacity]) {
  if (sView.size() >= P::kCapacity || sView.find('\0') != std::string_view::npos) {
    return false;
  }
  std::memcpy(acOut, sView.data(), sView.size());
  acOut[sView.size()] = '\0';
  return true;
}

template <class P, class Fn>
std::optional<std::string> Convert(std::string_view sPath, std::string_view sBase, Fn fnConvert) {
  char acPath[P::kCapacity];
  char acBase[P::kCapacity];
  if (!Terminate<P>(sPath, acPath) || !Terminate<P>(sBase, acBase)) {
    return std::nullopt;
  }
  // Longer than any result: parent steps for every base component, then
  // both inputs in full.
  char acResult[3 * P::kCapacity];
  const std::ptrdiff_t iLen = fnConvert(acPath, acResult, sizeof acResult, acBase);
  return std::string(acResult, static_cast<std::size_t>(iLen));
}

}  // namespace

template <class P>
std::optional<std::string> Abs2Rel(std::string_view sAbsPath, std::string_view sCurrDir) {
  return Convert<P>(sAbsPath, sCurrDir,
                    [](const char* pcIn, char* pcOut, std::size_t iSize, const char* pcBase) {
                      return Abs2Rel<P>(pcIn, pcOut, iSize, pcBase);
                    });
}

template <class P>
std::optional<std::string> Rel2Abs(std::string_view sRelPath, std::string_view sCurrDir) {
  return Convert<P>(sRelPath, sCurrDir,
                    [](const char* pcIn, char* pcOut, std::size_t iSize, const char* pcBase) {
                      return Rel2Abs<P>(pcIn, pcOut, iSize, pcBase);
                    });
}

template std::optional<std::string> Abs2Rel<Posix>(std::string_view, std::string_view);
template std::optional<std::string> Abs2Rel<Win32>(std::string_view, std::string_view);
template std::optional<std::string> Rel2Abs<Posix>(std::string_view, std::string_view);
template std::optional<std::string> Rel2Abs<Win32>(std::string_view, std::string_view);

}  // namespace hopwise
