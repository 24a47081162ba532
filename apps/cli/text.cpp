/*
 * Converts text between UTF-8 and UTF-16 and makes malformed text printable. Reading UTF-8 goes
 * through Utf8Sequence, whose result of 0 tells the callers to stop or to escape a byte. The two
 * Append functions add to the caller's string and report where they stopped, keeping what was
 * converted before that point. ShowUtf16 relies on this to resume after each bad unit.
 */
#include "text.h"

#include "utf8.h"

namespace hopwise::cli {

// Returns 0 for empty text without calling the decoder; AppendUtf16 uses that as its end
// condition.
std::size_t Utf8Sequence(std::string_view sText, char32_t& cCode) {
  return sText.empty() ? 0
                       : unicode::DecodeUtf8(reinterpret_cast<const unsigned char*>(sText.data()),
                                             sText.size(), cCode);
}

bool IsUtf8(std::string_view sText) {
  while (!sText.empty()) {
    char32_t cCode = 0;
    const std::size_t iLen = Utf8Sequence(sText, cCode);
    if (iLen == 0) {
      return false;
    }
    sText.remove_prefix(iLen);
  }
  return true;
}

bool AppendUtf8(std::u16string_view sText, std::string& sOut, std::size_t& iBad) {
  for (std::size_t i = 0; i < sText.size(); ++i) {
    char32_t cCode = sText[i];
    if (cCode >= 0xD800 && cCode <= 0xDFFF) {
      // A surrogate is unpaired if it is a low one with no high one before it, or a high one that
      // is last or not followed by a low one. The size test comes before the reads of the next
      // unit.
      if (cCode >= 0xDC00 || i + 1 == sText.size() || sText[i + 1] < 0xDC00 ||
          sText[i + 1] > 0xDFFF) {
        iBad = i;
        return false;
      }
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cCode = 0x10000 + ((cCode - 0xD800) << 10) + (sText[i + 1] - 0xDC00u);
      ++i;
    }
    if (cCode < 0x80) {
      sOut += static_cast<char>(cCode);
    } else if (cCode < 0x800) {
      sOut += static_cast<char>(0xC0 | (cCode >> 6));
      sOut += static_cast<char>(0x80 | (cCode & 0x3F));
    } else if (cCode < 0x10000) {
      sOut += static_cast<char>(0xE0 | (cCode >> 12));
      sOut += static_cast<char>(0x80 | ((cCode >> 6) & 0x3F));
      sOut += static_cast<char>(0x80 | (cCode & 0x3F));
    } else {
      sOut += static_cast<char>(0xF0 | (cCode >> 18));
      sOut += static_cast<char>(0x80 | ((cCode >> 12) & 0x3F));
      sOut += static_cast<char>(0x80 | ((cCode >> 6) & 0x3F));
      sOut += static_cast<char>(0x80 | (cCode & 0x3F));
    }
  }
  return true;
}

std::string ShowUtf16(std::u16string_view sText) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string sOut;
  std::size_t iBad = 0;
  while (!AppendUtf8(sText, sOut, iBad)) {
    const unsigned iUnit = sText[iBad];
    sOut += "\\u";
    for (int iShift = 12; iShift >= 0; iShift -= 4) {
      sOut += kHex[(iUnit >> iShift) & 0xF];
    }
    sText.remove_prefix(iBad + 1);
  }
  return sOut;
}

std::size_t AppendUtf16(std::string_view sText, std::u16string& sOut) {
  std::size_t iTaken = 0;
  for (;;) {
    char32_t cCode = 0;
    const std::size_t iLen = Utf8Sequence(sText.substr(iTaken), cCode);
    if (iLen == 0) {
      // A count below sText.size() means that the bytes from there on did not decode.
      return iTaken;
    }
    iTaken += iLen;
    if (cCode < 0x10000) {
      sOut += static_cast<char16_t>(cCode);
    } else {
      sOut += static_cast<char16_t>(0xD800 + ((cCode - 0x10000) >> 10));
      // 0x10000 has no bits in the low ten, so it need not be subtracted here: 0x1F600 gives D83D,
      // then DE00.
      sOut += static_cast<char16_t>(0xDC00 + (cCode & 0x3FF));
    }
  }
}

std::string EscapeNonUtf8(std::string_view sText) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string sOut;
  while (!sText.empty()) {
    char32_t cCode = 0;
    std::size_t iLen = Utf8Sequence(sText, cCode);
    if (iLen == 0) {
      // Unsigned, so that a byte such as 0xE9 indexes kHex with 14 and 9 and not with a negative
      // number.
      const auto cByte = static_cast<unsigned char>(sText[0]);
      sOut += "\\x";
      sOut += kHex[cByte >> 4];
      sOut += kHex[cByte & 0xF];
      // Steps over one byte only, so decoding is tried again at the very next one.
      iLen = 1;
    } else {
      sOut.append(sText.data(), iLen);
    }
    sText.remove_prefix(iLen);
  }
  return sOut;
}

}  // namespace hopwise::cli
