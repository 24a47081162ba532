// Convenience forms over std::string_view, returning std::string. The result
// has no length limit; what cannot be converted gives std::nullopt, which no
// result (the empty string included) can be mistaken for.
#ifndef HOPWISE_STRINGS_H
#define HOPWISE_STRINGS_H

#include <optional>
#include <string>
#include <string_view>

#include "hopwise/hopwise.h"

// Under an older standard hopwise.h gave its error, and nothing follows.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

namespace hopwise {

// std::nullopt when an input is longer than P::kCapacity - 1 bytes or holds
// a NUL byte.
template <class P>
HOPWISE_API std::optional<std::string> Abs2Rel(std::string_view sAbsPath,
                                               std::string_view sCurrDir);
template <class P>
HOPWISE_API std::optional<std::string> Rel2Abs(std::string_view sRelPath,
                                               std::string_view sCurrDir);

extern template std::optional<std::string> Abs2Rel<Posix>(std::string_view, std::string_view);
extern template std::optional<std::string> Abs2Rel<Win32>(std::string_view, std::string_view);
extern template std::optional<std::string> Rel2Abs<Posix>(std::string_view, std::string_view);
extern template std::optional<std::string> Rel2Abs<Win32>(std::string_view, std::string_view);

// Bound to the build's profile, in its namespace (see hopwise.h).
inline namespace HOPWISE_BUILD_NAMESPACE {
inline std::optional<std::string> Abs2Rel(std::string_view sAbsPath, std::string_view sCurrDir) {
  return hopwise::Abs2Rel<BuildProfile>(sAbsPath, sCurrDir);
}
inline std::optional<std::string> Rel2Abs(std::string_view sRelPath, std::string_view sCurrDir) {
  return hopwise::Rel2Abs<BuildProfile>(sRelPath, sCurrDir);
}
}  // namespace HOPWISE_BUILD_NAMESPACE

}  // namespace hopwise

#endif  // C++17 or later
#endif  // HOPWISE_STRINGS_H
