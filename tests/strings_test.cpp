#include "hopwise/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hopwise::Posix;
using hopwise::Win32;

TEST(Strings, ResultsAndFailuresCannotBeConfused) {
  EXPECT_EQ(hopwise::Abs2Rel<Posix>("/a/b", "/a/c"), std::optional<std::string>("../b"));
  EXPECT_EQ(hopwise::Rel2Abs<Posix>("../b", "/a/c"), std::optional<std::string>("/a/b"));
  EXPECT_EQ(hopwise::Abs2Rel<Win32>("C:\\temp", "D:\\src\\work"),
            std::optional<std::string>("..\\..\\..\\C:\\temp"));
  // The same place is a result, the empty string, not a failure.
  EXPECT_EQ(hopwise::Abs2Rel("/a", "/a"), std::optional<std::string>(""));
  // Failures: too long, or a NUL byte, in either input.
  EXPECT_EQ(hopwise::Abs2Rel<Posix>(std::string(500, 'x'), "/"), std::nullopt);
  EXPECT_EQ(hopwise::Rel2Abs<Win32>("a", std::string(260, 'x')), std::nullopt);
  EXPECT_EQ(hopwise::Abs2Rel<Posix>(std::string_view("/a\0b", 4), "/"), std::nullopt);
  EXPECT_EQ(hopwise::Rel2Abs<Posix>("a", std::string_view("/\0", 2)), std::nullopt);
  // The longest input still converts; a view need not be terminated.
  EXPECT_EQ(hopwise::Abs2Rel<Posix>(std::string(499, 'x'), "/")->size(), 499u);
  const std::string sBuffer = "/a/bXYZ";
  EXPECT_EQ(hopwise::Abs2Rel<Posix>(std::string_view(sBuffer).substr(0, 4), "/"),
            std::optional<std::string>("a/b"));
}

TEST(Strings, ResultsLongerThanTheCapacityComeWhole) {
  std::string sDeep;
  for (int iTmp = 0; iTmp < 200; ++iTmp) {
    sDeep += "/q";
  }
  const auto sRel = hopwise::Abs2Rel<Posix>("/z", sDeep);
  ASSERT_TRUE(sRel.has_value());
  EXPECT_EQ(sRel->size(), 600u + 1u);
  EXPECT_EQ(sRel->substr(597), "../z");
  EXPECT_EQ(hopwise::Rel2Abs<Posix>(sDeep, sDeep)->size(), 800u);
}

}  // namespace
