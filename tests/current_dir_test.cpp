#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "hopwise/hopwise.h"
#include "win32_standin.h"

namespace {

TEST(GetCurrentDir, PosixGivesGetcwd) {
  char acExpected[PATH_MAX];
  ASSERT_NE(getcwd(acExpected, sizeof acExpected), nullptr);
  char acDir[hopwise::Posix::kCapacity];
  hopwise::GetCurrentDir<hopwise::Posix>(acDir);
  EXPECT_STREQ(acDir, acExpected);
}

TEST(GetCurrentDir, Win32StandInShowsDriveZ) {
  char acCwd[PATH_MAX];
  ASSERT_NE(getcwd(acCwd, sizeof acCwd), nullptr);
  std::string sExpected = "Z:";
  for (const char* pcTmp = acCwd; *pcTmp != '\0'; ++pcTmp) {
    sExpected += *pcTmp == '/' ? '\\' : *pcTmp;
  }
  char acDir[hopwise::Win32::kCapacity];
  hopwise::GetCurrentDir<hopwise::Win32>(acDir);
  EXPECT_EQ(std::string(acDir), sExpected);

  // GetCurrentDirectoryA's contract: the length written, or the size
  // needed (terminator included) when the buffer is too small.
  std::string sBuffer(sExpected.size() + 1, '#');
  EXPECT_EQ(hopwise::standin::GetCurrentDirectoryA(static_cast<unsigned long>(sBuffer.size()),
                                                   sBuffer.data()),
            sExpected.size());
  std::string sSmall(sExpected.size(), '#');
  EXPECT_EQ(hopwise::standin::GetCurrentDirectoryA(static_cast<unsigned long>(sSmall.size()),
                                                   sSmall.data()),
            sExpected.size() + 1);
  EXPECT_EQ(sSmall, std::string(sExpected.size(), '#'));
}

}  // namespace
