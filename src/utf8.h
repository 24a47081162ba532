// UTF-8 read one sequence at a time: what the Win32 reading compares names
// by, and what the command checks its text with.
#ifndef HOPWISE_UTF8_H
#define HOPWISE_UTF8_H

#include <cstddef>

namespace hopwise::unicode {

// The length of the well-formed UTF-8 sequence at pcAt (Unicode's table
// 3-7: no overlong forms, no surrogates, nothing above U+10FFFF), with its
// code point in cOut; 0 when none begins there.
inline std::size_t DecodeUtf8(const unsigned char* pcAt, std::size_t iLeft,
                              char32_t& cOut) noexcept {
  const unsigned c0 = pcAt[0];
  std::size_t iLen;
  unsigned iLow = 0x80, iHigh = 0xBF;  // the range of the second byte
  if (c0 < 0x80) {
    cOut = c0;
    return 1;
  } else if (c0 >= 0xC2 && c0 <= 0xDF) {
    iLen = 2;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    iLen = 3;
    iLow = c0 == 0xE0 ? 0xA0 : 0x80;
    iHigh = c0 == 0xED ? 0x9F : 0xBF;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    iLen = 4;
    iLow = c0 == 0xF0 ? 0x90 : 0x80;
    iHigh = c0 == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (iLeft < iLen || pcAt[1] < iLow || pcAt[1] > iHigh) {
    return 0;
  }
  char32_t cCode = c0 & (0x7Fu >> iLen);
  for (std::size_t i = 1; i < iLen; ++i) {
    if ((pcAt[i] & 0xC0) != 0x80) {
      return 0;
    }
    cCode = (cCode << 6) | (pcAt[i] & 0x3Fu);
  }
  cOut = cCode;
  return iLen;
}

}  // namespace hopwise::unicode

#endif  // HOPWISE_UTF8_H
