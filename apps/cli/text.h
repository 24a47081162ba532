// The command's text on Windows, where the system speaks UTF-16 and paths
// are UTF-8 inside: conversions that never change one name into another.
// Portable, so that they are tested on every build.
#ifndef HOPWISE_APPS_CLI_TEXT_H
#define HOPWISE_APPS_CLI_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace hopwise::cli {

// The length of the well-formed UTF-8 sequence at the start of sText (no
// overlong forms, no surrogates, nothing above U+10FFFF), with its code
// point in cCode; 0 when none begins there, or sText is empty.
std::size_t Utf8Sequence(std::string_view sText, char32_t& cCode);

// Whether sText is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view sText);

// sText, UTF-16, appended to sOut in UTF-8. False when it holds an unpaired
// surrogate, whose index is then iBad (sOut is left incomplete).
bool AppendUtf8(std::u16string_view sText, std::string& sOut, std::size_t& iBad);

// sText for a message, in UTF-8, with each unpaired surrogate written as
// \uXXXX.
std::string ShowUtf16(std::u16string_view sText);

// The UTF-16 of sText's well-formed UTF-8, appended to sOut up to the first
// byte that begins no well-formed sequence: the number of bytes taken.
std::size_t AppendUtf16(std::string_view sText, std::u16string& sOut);

// sText for a message: each byte that is not part of well-formed UTF-8
// written as \xHH, so that a console shows what the bytes were.
std::string EscapeNonUtf8(std::string_view sText);

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_TEXT_H
