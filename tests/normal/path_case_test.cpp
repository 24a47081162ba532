// Win32 names compared as Windows compares them: each UTF-16 unit of the
// UTF-8 names uppercased, bytes that are not UTF-8 as they are; Win32Bytes
// in ASCII case alone. Each pair goes through Relative and a NormalBaseDir,
// as written (the plain writers) and with a "." added to both (the general
// one), which must agree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "hopwise/path.h"

namespace {

using hopwise::Win32;
using hopwise::Win32Bytes;

struct Case {
  std::string_view sBase;
  std::string_view sPath;
  std::string_view sUnicode;  // Win32
  std::string_view sBytes;    // Win32Bytes
};

const Case kCases[] = {
    {"c:\\users\\été", "C:\\Users\\ÉTÉ\\x", "x", "..\\ÉTÉ\\x"},
    {"C:\\Москва\\a", "C:\\МОСКВА\\b", "..\\b", "..\\..\\МОСКВА\\b"},
    {"C:\\σοφία", "C:\\ΣΟΦΊΑ\\x", "x", "..\\ΣΟΦΊΑ\\x"},
    // Characters that Windows leaves as they are: final sigma, sharp s and
    // its capital, the Kelvin sign; outside the BMP (Deseret) nothing maps.
    {"C:\\λόγος", "C:\\ΛΌΓΟΣ\\x", "..\\ΛΌΓΟΣ\\x", "..\\ΛΌΓΟΣ\\x"},
    {"C:\\straße", "C:\\STRAẞE\\x", "..\\STRAẞE\\x", "..\\STRAẞE\\x"},
    {"C:\\k", "C:\\\u212A\\x", "..\\\u212A\\x", "..\\\u212A\\x"},
    {"C:\\日本\\𐐨", "C:\\日本\\𐐀\\x", "..\\𐐀\\x", "..\\𐐀\\x"},
    // A case pair of other UTF-8 lengths (U+2C65, U+023A) compares as written.
    {"C:\\ⱥ", "C:\\Ⱥ\\x", "..\\Ⱥ\\x", "..\\Ⱥ\\x"},
    // Past the first words, several characters in one name, then ASCII.
    {"C:\\ABCDEFGHéIJKLMNOPQRSTéuvwxyz01\\a", "c:\\abcdefghÉijklmnopqrstÉUVWXYZ01\\b", "..\\b",
     "..\\..\\abcdefghÉijklmnopqrstÉUVWXYZ01\\b"},
    // Other characters, a longer name, a truncated sequence.
    {"C:\\é", "C:\\è\\x", "..\\è\\x", "..\\è\\x"},
    {"C:\\ab", "C:\\abé\\x", "..\\abé\\x", "..\\abé\\x"},
    {"C:\\a\xC3", "C:\\a\xC3\x89\\x", "..\\a\xC3\x89\\x", "..\\a\xC3\x89\\x"},
    // Not UTF-8: bytes, their ASCII letters still of either case.
    {"C:\\\xE9", "C:\\\xC9\\x", "..\\\xC9\\x", "..\\\xC9\\x"},
    {"C:\\\xE9t", "C:\\\xE9T\\x", "x", "x"},
    {"C:\\\xC3\xA9\xA9", "C:\\\xC3\x89\x89\\x", "..\\\xC3\x89\x89\\x", "..\\\xC3\x89\x89\\x"},
    {"C:\\\xC3\xA9\xA9", "C:\\\xC3\x89\xA9\\x", "x", "..\\\xC3\x89\xA9\\x"},
    {"C:\\\xC3\xA9\xA9\xA9\xA9Z", "C:\\\xC3\x89\xA9\xA9\xA9z\\x", "x",
     "..\\\xC3\x89\xA9\xA9\xA9z\\x"},
    // Shares too.
    {"\\\\srv\\été\\a", "\\\\SRV\\ÉTÉ\\b", "..\\b", ""},
};

// The pair with a "." after each, which the plain writers do not take.
std::string Noisy(std::string_view sPath) { return std::string(sPath) + "\\."; }

template <class P>
std::string Relative(std::string_view sPath, std::string_view sBase, bool bPrepared) {
  char acOut[512];
  std::ptrdiff_t iLen;
  if (bPrepared) {
    const auto pcBase = std::make_unique<hopwise::NormalBaseDir<P>>(sBase);
    iLen = pcBase->Relative(sPath, acOut, sizeof acOut);
  } else {
    iLen = hopwise::Relative<P>(sPath, sBase, acOut, sizeof acOut);
  }
  if (iLen == hopwise::kDifferentRoots) {
    return "";
  }
  EXPECT_GE(iLen, 0);
  return iLen >= 0 ? std::string(acOut, static_cast<std::size_t>(iLen)) : "?";
}

TEST(PathCase, Win32ComparesAsWindowsWin32BytesAsAscii) {
  for (const Case& tmpCase : kCases) {
    SCOPED_TRACE(std::string(tmpCase.sBase) + " | " + std::string(tmpCase.sPath));
    for (const bool bPrepared : {false, true}) {
      EXPECT_EQ(Relative<Win32>(tmpCase.sPath, tmpCase.sBase, bPrepared), tmpCase.sUnicode);
      EXPECT_EQ(Relative<Win32>(Noisy(tmpCase.sPath), Noisy(tmpCase.sBase), bPrepared),
                tmpCase.sUnicode);
      EXPECT_EQ(Relative<Win32Bytes>(tmpCase.sPath, tmpCase.sBase, bPrepared), tmpCase.sBytes);
      EXPECT_EQ(Relative<Win32Bytes>(Noisy(tmpCase.sPath), Noisy(tmpCase.sBase), bPrepared),
                tmpCase.sBytes);
    }
  }
}

// Win32Bytes reads paths as Win32 does in everything else.
TEST(PathCase, Win32BytesReadsAsWin32) {
  char acA[64];
  char acB[64];
  for (const char* pcPath : {"C:/a\\..\\B\\.", "\\\\srv\\s\\..", "c:x\\..\\..", "\\x"}) {
    EXPECT_EQ(hopwise::Normalize<Win32Bytes>(pcPath, acA, sizeof acA),
              hopwise::Normalize<Win32>(pcPath, acB, sizeof acB));
    EXPECT_STREQ(acA, acB);
    EXPECT_EQ(hopwise::Absolute<Win32Bytes>(pcPath, "D:\\w", acA, sizeof acA),
              hopwise::Absolute<Win32>(pcPath, "D:\\w", acB, sizeof acB));
    EXPECT_STREQ(acA, acB);
    EXPECT_EQ(hopwise::IsAbsolute<Win32Bytes>(pcPath), hopwise::IsAbsolute<Win32>(pcPath));
  }
}

}  // namespace
