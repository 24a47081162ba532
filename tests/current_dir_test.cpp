#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "current_dir.h"
#include "hopwise/hopwise.h"
#include "hopwise/hopwise_c.h"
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

// A current directory longer than PATH_MAX is given whole to a buffer that
// holds it, in both styles; to a smaller one its length is not told.
TEST(GetCurrentDir, LongerThanPathMaxWhenTheBufferHoldsIt) {
  char acStart[PATH_MAX];
  ASSERT_NE(getcwd(acStart, sizeof acStart), nullptr);
  char acTop[] = "/tmp/hopwise-cwd-XXXXXX";
  ASSERT_NE(mkdtemp(acTop), nullptr);
  ASSERT_EQ(chdir(acTop), 0);
  // Made and entered one name at a time: the whole path is too long for
  // mkdir and chdir.
  const std::string sName(200, 'd');
  std::string sExpected = acTop;
  std::size_t iDepth = 0;
  while (sExpected.size() <= PATH_MAX + sName.size()) {
    ASSERT_EQ(mkdir(sName.c_str(), 0700), 0);
    ASSERT_EQ(chdir(sName.c_str()), 0);
    sExpected += "/" + sName;
    ++iDepth;
  }
  std::string sWin32 = "Z:" + sExpected;
  for (char& cTmp : sWin32) {
    cTmp = cTmp == '/' ? '\\' : cTmp;
  }
  std::vector<char> acOut(3 * PATH_MAX);
  // qemu-user's getcwd fails past PATH_MAX for some targets (aarch64,
  // s390x, ppc64 in some versions), though the kernel's does not: under an
  // emulator, only the emulator would be tested then.
  bool bEmulatorFails = false;
  int iEmulatorError = 0;
#ifdef HOPWISE_TEST_EMULATOR
  bEmulatorFails = getcwd(acOut.data(), acOut.size()) == nullptr;
  iEmulatorError = errno;
#endif
  if (!bEmulatorFails) {
    EXPECT_EQ(HopwiseGetCurrentDir(HOPWISE_POSIX, acOut.data(), acOut.size()),
              static_cast<std::ptrdiff_t>(sExpected.size()));
    EXPECT_EQ(std::string(acOut.data()), sExpected);
    EXPECT_EQ(HopwiseGetCurrentDir(HOPWISE_WIN32, acOut.data(), acOut.size()),
              static_cast<std::ptrdiff_t>(sWin32.size()));
    EXPECT_EQ(std::string(acOut.data()), sWin32);
    EXPECT_EQ(HopwiseGetCurrentDir(HOPWISE_POSIX, acOut.data(), 16), HOPWISE_NO_CURRENT_DIR);
    EXPECT_STREQ(acOut.data(), "");
  }

  for (; iDepth > 0; --iDepth) {
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(sName.c_str()), 0);
  }
  ASSERT_EQ(chdir(acStart), 0);
  ASSERT_EQ(rmdir(acTop), 0);
  if (bEmulatorFails) {
    GTEST_SKIP() << "getcwd fails under the emulator past PATH_MAX: "
                 << std::strerror(iEmulatorError);
  }
}

// A directory that changes between two getcwd calls: each call gives the
// next of these, as getcwd would (ERANGE when the buffer is too small).
std::vector<std::string> sChanging;
std::size_t iCall = 0;
char* ChangingGetcwd(char* pcBuf, std::size_t iSize) {
  const std::string& sNow = sChanging[iCall++ < 1 ? 0 : 1];
  if (sNow.size() >= iSize) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(pcBuf, sNow.c_str(), sNow.size() + 1);
  return pcBuf;
}

TEST(GetCurrentDir, TheLastReadingDecidesWhenTheDirectoryChanges) {
  struct Row {
    std::string sFirst;   // what the caller's buffer is read into
    std::string sSecond;  // read after ERANGE, into a buffer of PATH_MAX
    std::size_t iOutSize;
    std::ptrdiff_t iWant;
    std::string sWant;
  };
  const std::string sLong = "/" + std::string(40, 'l');
  const std::vector<Row> kRows = {
      {"/now", "/unused", 16, 4, "/now"},
      // Too long, then it fits: the second reading is the result.
      {sLong, "/short", 16, 6, "/short"},
      // Too long both times: its length, and "".
      {sLong, sLong + "/x", 16, 43, ""},
      // No buffer: one reading, for its length; nothing written.
      {sLong, "/unused", 0, 41, "unwritten"},
  };
  for (const Row& tmpRow : kRows) {
    SCOPED_TRACE(tmpRow.sSecond);
    sChanging = {tmpRow.sFirst, tmpRow.sSecond};
    iCall = 0;
    char acOut[64] = "unwritten";
    EXPECT_EQ(hopwise::PosixCurrentDirFrom(ChangingGetcwd, acOut, tmpRow.iOutSize), tmpRow.iWant);
    EXPECT_EQ(std::string(acOut), tmpRow.sWant);
  }
}

}  // namespace
