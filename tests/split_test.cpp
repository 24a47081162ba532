/*
 * Checks that Splitter yields the non-empty components of a text one by one, then nullptr. It
 * works inside the caller's buffer, so the tests look at the returned strings, at the bytes left
 * behind and at two splits running in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hopwise/containers.h"

namespace {

// Takes the text by value because Splitter writes into it; the parts are copied out before that
// buffer goes away.
std::vector<std::string> Split(std::string sText, char cSep) {
  std::vector<std::string> sParts;
  hopwise::Splitter tmpSplit(sText.data(), cSep);
  for (char* pcTmp = tmpSplit.Next(); pcTmp != nullptr; pcTmp = tmpSplit.Next()) {
    sParts.emplace_back(pcTmp);
  }
  // Exhausted stays exhausted.
  EXPECT_EQ(tmpSplit.Next(), nullptr);
  return sParts;
}

struct SplitCase {
  const char* pcText;
  char cSep;
  std::vector<std::string> sExpected;
};

TEST(Splitter, SplitsLikeTheTokeniser) {
  const std::vector<SplitCase> kCases = {
      {"/a/b/", '/', {"a", "b"}},
      {"a/b", '/', {"a", "b"}},
      {"//a//b", '/', {"a", "b"}},
      {"/a//b", '/', {"a", "b"}},
      {"/", '/', {}},
      {"", '/', {}},
      {"///", '/', {}},
      {"C:\\temp", '\\', {"C:", "temp"}},
      {"C:\\temp", '/', {"C:\\temp"}},
      {"a/b", '\\', {"a/b"}},
      {"/x/./y/../z", '/', {"x", ".", "y", "..", "z"}},
      {"\\\\server\\share\\", '\\', {"server", "share"}},
      {"\xff/\x01\x7f/", '/', {"\xff", "\x01\x7f"}},
      // NUL as the separator: the whole text, as strtok(text, "") gives.
      {"ab", '\0', {"ab"}},
      {"", '\0', {}},
  };
  for (const auto& tmpCase : kCases) {
    EXPECT_EQ(Split(tmpCase.pcText, tmpCase.cSep), tmpCase.sExpected) << tmpCase.pcText;
  }
}

TEST(Splitter, TerminatesEachComponentInPlace) {
  char acText[] = "/ab//c/";
  hopwise::Splitter tmpSplit(acText, '/');
  char* pcFirst = tmpSplit.Next();
  char* pcSecond = tmpSplit.Next();
  EXPECT_EQ(pcFirst, acText + 1);
  EXPECT_EQ(pcSecond, acText + 5);
  // Only the separator that ends a component becomes NUL, here bytes 3 and 6; the leading one and
  // the second of the pair stay "/".
  EXPECT_EQ(std::string(acText, sizeof acText), std::string("/ab\0/c\0", sizeof acText));
}

// Each Splitter keeps its own position, unlike strtok, whose hidden state a second split would
// overwrite.
TEST(Splitter, TwoSplitsInterleaveWithoutInterference) {
  char acLeft[] = "a/b/c";
  char acRight[] = "x/y";
  hopwise::Splitter tmpLeft(acLeft, '/');
  hopwise::Splitter tmpRight(acRight, '/');
  EXPECT_STREQ(tmpLeft.Next(), "a");
  EXPECT_STREQ(tmpRight.Next(), "x");
  EXPECT_STREQ(tmpLeft.Next(), "b");
  EXPECT_STREQ(tmpRight.Next(), "y");
  EXPECT_STREQ(tmpLeft.Next(), "c");
  EXPECT_EQ(tmpRight.Next(), nullptr);
}

}  // namespace
