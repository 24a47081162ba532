#include "upcase.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using hopwise::unicode::CompareUtf16NoCase;
using hopwise::unicode::CompareUtf8NoCase;
using hopwise::unicode::UpcaseUnit;

int Sign(int iValue) { return (iValue > 0) - (iValue < 0); }

TEST(Upcase, EachUnitOnItsOwnBySimpleMapping) {
  struct Row {
    char16_t cUnit, cUpper;
  };
  const Row aRows[] = {
      {u'a', u'A'},
      {u'z', u'Z'},
      {u'A', u'A'},
      {u'`', u'`'},
      {u'{', u'{'},
      {u'_', u'_'},
      {u'\u00e9', u'\u00c9'},  // é
      {u'\u00ff', u'\u0178'},  // ÿ, whose uppercase is in another block
      {u'\u00df', u'\u00df'},  // ß: its uppercase is two letters, so none
      {u'\u00d7', u'\u00d7'},  // ×, between the Latin-1 letters
      {u'\u01c6', u'\u01c4'},  // ǆ
      // Second spellings that Windows leaves: title case ǅ, final ς,
      // dotless ı, the micro sign.
      {u'\u01c5', u'\u01c5'},
      {u'\u03c2', u'\u03c2'},
      {u'\u0131', u'\u0131'},
      {u'\u00b5', u'\u00b5'},
      {u'\u03c9', u'\u03a9'},                // ω
      {u'\u03c3', u'\u03a3'},                // σ
      {u'\u0450', u'\u0400'},                // ѐ
      {u'\u044f', u'\u042f'},                // я
      {u'\u2170', u'\u2160'},                // small roman numeral one
      {u'\u24d0', u'\u24b6'},                // circled a
      {u'\uff41', u'\uff21'},                // fullwidth a
      {u'\u65e5', u'\u65e5'},                // 日
      {char16_t{0xd801}, char16_t{0xd801}},  // surrogates: never mapped
      {char16_t{0xdc28}, char16_t{0xdc28}},
      {u'\uffff', u'\uffff'},
      {u'\0', u'\0'},
  };
  for (const Row& tmpRow : aRows) {
    EXPECT_EQ(static_cast<unsigned>(UpcaseUnit(tmpRow.cUnit)), static_cast<unsigned>(tmpRow.cUpper))
        << std::hex << static_cast<unsigned>(tmpRow.cUnit);
  }
}

TEST(Upcase, UppercaseIsItsOwnUppercaseAndSurrogatesStay) {
  for (unsigned i = 0; i < 0x10000; ++i) {
    const auto cUnit = static_cast<char16_t>(i);
    const char16_t cUpper = UpcaseUnit(cUnit);
    EXPECT_EQ(UpcaseUnit(cUpper), cUpper) << std::hex << i;
    if (i >= 0xD800 && i < 0xE000) {
      EXPECT_EQ(cUpper, cUnit) << std::hex << i;
    }
    if (i < 0x80) {
      EXPECT_EQ(cUpper, i >= 'a' && i <= 'z' ? i - 32 : i) << i;
    }
  }
}

TEST(Upcase, Utf16NamesCompareByTheirUppercaseUnits) {
  struct Row {
    std::u16string_view sA, sB;
    int iSign;
  };
  const Row aRows[] = {
      {u"Users", u"USERS", 0},
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0},            // été, ÉTÉ
      {u"stra\u00dfe", u"STRASSE", 1},                    // ß is not SS
      {u"\u0434\u043e\u043c", u"\u0414\u041e\u041c", 0},  // дом
      // Ordered by the uppercase: "a" is "A" (0x41), before "_" (0x5f).
      {u"a", u"_", -1},
      {u"b", u"A", 1},
      {u"ab", std::u16string_view(u"AB\0", 3), -1},
      {u"", u"", 0},
      // Outside the Basic Multilingual Plane nothing folds: 𐐨 and 𐐀.
      {u"\U00010428", u"\U00010400", 1},
      // A surrogate is a unit like any other, below U+E000.
      {u"\U00010000", u"\ue000", -1},
  };
  for (const Row& tmpRow : aRows) {
    EXPECT_EQ(Sign(CompareUtf16NoCase(tmpRow.sA, tmpRow.sB)), tmpRow.iSign);
    EXPECT_EQ(Sign(CompareUtf16NoCase(tmpRow.sB, tmpRow.sA)), -tmpRow.iSign);
  }
}

// Well-formed UTF-8 compares as its UTF-16 form does: random names over
// letters of several scripts, with case pairs and characters outside the
// Basic Multilingual Plane, in both forms.
TEST(Upcase, Utf8ComparesAsItsUtf16Form) {
  const std::vector<std::pair<std::string, std::u16string>> aLetters = {
      {"a", u"a"},
      {"A", u"A"},
      {"_", u"_"},
      {"\xc3\xa9", u"\u00e9"},
      {"\xc3\x89", u"\u00c9"},
      {"\xc3\x9f", u"\u00df"},
      {"\xc3\xbf", u"\u00ff"},
      {"\xc5\xb8", u"\u0178"},
      {"\xcf\x89", u"\u03c9"},
      {"\xce\xa9", u"\u03a9"},
      {"\xd1\x8f", u"\u044f"},
      {"\xd0\xaf", u"\u042f"},
      {"\xe6\x97\xa5", u"\u65e5"},
      {"\xef\xbd\x9a", u"\uff5a"},
      {"\xef\xbc\xba", u"\uff3a"},
      {"\xee\x80\x80", u"\ue000"},
      {"\xef\xbf\xbf", u"\uffff"},
      {"\xf0\x90\x90\xa8", u"\U00010428"},
      {"\xf0\x90\x90\x80", u"\U00010400"},
      {"\xf4\x8f\xbf\xbf", u"\U0010ffff"},
  };
  std::mt19937 tmpRandom(26);
  std::uniform_int_distribution<std::size_t> tmpLetter(0, aLetters.size() - 1), tmpLength(0, 4);
  for (int iCase = 0; iCase < 20000; ++iCase) {
    std::string s8[2];
    std::u16string s16[2];
    for (int iSide = 0; iSide < 2; ++iSide) {
      for (std::size_t i = tmpLength(tmpRandom); i > 0; --i) {
        const auto& tmpPair = aLetters[tmpLetter(tmpRandom)];
        s8[iSide] += tmpPair.first;
        s16[iSide] += tmpPair.second;
      }
    }
    ASSERT_EQ(Sign(CompareUtf8NoCase(s8[0], s8[1])), Sign(CompareUtf16NoCase(s16[0], s16[1])))
        << s8[0] << " / " << s8[1];
  }
}

TEST(Upcase, BytesOfNoWellFormedSequenceCompareAsBytes) {
  struct Row {
    std::string_view sA, sB;
    int iSign;
  };
  const Row aRows[] = {
      // Latin-1 é and É are two bytes that fold to nothing.
      {"\xe9", "\xc9", 1},
      {"\xe9t\xe9", "\xe9T\xe9", 0},
      // A sequence cut short, after ASCII that still folds.
      {"caf\xc3", "CAF\xc3", 0},
      {"\xc3", "\xc3\xa9", 1},
      // Overlong forms, a surrogate in three bytes, and above U+10FFFF.
      {"\xc1\xa1", "a", 1},
      {"\xc1\xa1", "\xc1\xa1", 0},
      {"\xe0\x80\xaf", "/", 1},
      {"\xed\xa0\x81\xed\xb0\xa8", "\xf0\x90\x90\xa8", 1},
      {"\xed\xa0\x81\xed\xb0\xa8", "\xed\xa0\x81\xed\xb0\xa8", 0},
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", 0},
      // After a character that folds, a byte on its own still compares.
      {"\xc3\xa9\xff", "\xc3\x89\xff", 0},
      {"\xc3\xa9\xfe", "\xc3\x89\xff", -1},
      // A stray byte comes after every character.
      {"\xff", "\xef\xbf\xbf", 1},
      {"\x80", "\xf4\x8f\xbf\xbf", 1},
  };
  for (const Row& tmpRow : aRows) {
    EXPECT_EQ(Sign(CompareUtf8NoCase(tmpRow.sA, tmpRow.sB)), tmpRow.iSign)
        << tmpRow.sA << " / " << tmpRow.sB;
    EXPECT_EQ(Sign(CompareUtf8NoCase(tmpRow.sB, tmpRow.sA)), -tmpRow.iSign);
  }
}

// A sequence cut by the end of the view is not completed by the bytes
// after it, which the view does not hold.
TEST(Upcase, Utf8ReadsNothingPastTheView) {
  const std::string sWhole = "\xe6\x97\xa5";  // 日
  const std::string sCut = "\xe6\x97";
  EXPECT_EQ(CompareUtf8NoCase(std::string_view(sWhole).substr(0, 2), sCut), 0);
  EXPECT_NE(CompareUtf8NoCase(sWhole, sCut), 0);
  const std::string sLetter = "\xc3\xa9";  // é
  EXPECT_EQ(CompareUtf8NoCase(std::string_view(sLetter).substr(0, 1), "\xc3"), 0);
}

}  // namespace
