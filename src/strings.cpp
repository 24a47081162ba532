#include "hopwise/strings.h"

namespace hopwise {
namespace {

// The length form into a buffer longer than any result: parent steps for
// every base component, then both inputs in full. A negative length (an
// input too long, or holding a NUL) is no result.
template <class Fn>
std::optional<std::string> Convert(Fn fnConvert) {
  char acResult[3 * Posix::kCapacity];
  static_assert(Posix::kCapacity >= Win32::kCapacity, "the buffer fits either profile");
  const std::ptrdiff_t iLen = fnConvert(acResult, sizeof acResult);
  if (iLen < 0) {
    return std::nullopt;
  }
  return std::string(acResult, static_cast<std::size_t>(iLen));
}

}  // namespace

template <class P>
std::optional<std::string> Abs2Rel(std::string_view sAbsPath, std::string_view sCurrDir) {
  return Convert(
      [&](char* pcOut, std::size_t iSize) { return Abs2Rel<P>(sAbsPath, pcOut, iSize, sCurrDir); });
}

template <class P>
std::optional<std::string> Rel2Abs(std::string_view sRelPath, std::string_view sCurrDir) {
  return Convert(
      [&](char* pcOut, std::size_t iSize) { return Rel2Abs<P>(sRelPath, pcOut, iSize, sCurrDir); });
}

template std::optional<std::string> Abs2Rel<Posix>(std::string_view, std::string_view);
template std::optional<std::string> Abs2Rel<Win32>(std::string_view, std::string_view);
template std::optional<std::string> Rel2Abs<Posix>(std::string_view, std::string_view);
template std::optional<std::string> Rel2Abs<Win32>(std::string_view, std::string_view);

}  // namespace hopwise
