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

// Enters a fresh directory named sName under /tmp for one test, and leaves
// it (removed) afterwards.
class InDirectory {
 public:
  explicit InDirectory(const std::string& sName) {
    if (getcwd(acStart, sizeof acStart) == nullptr || mkdtemp(acTop) == nullptr) {
      return;
    }
    sPath = std::string(acTop) + "/" + sName;
    bEntered = mkdir(sPath.c_str(), 0700) == 0 && chdir(sPath.c_str()) == 0;
  }
  ~InDirectory() {
    if (chdir(acStart) == 0 && !sPath.empty()) {
      rmdir(sPath.c_str());
      rmdir(acTop);
    }
  }
  bool Entered() const { return bEntered; }
  const std::string& Path() const { return sPath; }

 private:
  char acStart[PATH_MAX] = {};
  char acTop[24] = "/tmp/hopwise-cwd-XXXXXX";
  std::string sPath;
  bool bEntered = false;
};

std::u16string Win32Of(const std::u16string& sPosix) {
  std::u16string sOut = u"Z:";
  for (const char16_t cUnit : sPosix) {
    sOut += cUnit == u'/' ? u'\\' : cUnit;
  }
  return sOut;
}

std::u16string Utf16Of(const std::string& sAscii) { return {sAscii.begin(), sAscii.end()}; }

// The UTF-16 and UTF-8 forms of a directory named in Latin, CJK and a
// character outside the BMP (a surrogate pair), through C++ and C, with
// the sized contract at its edges: no room, one unit short, an exact fit.
TEST(GetCurrentDirUnicode, SizedFormsOfANonAsciiDirectory) {
  const std::string sName = "\xC3\xA9t\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x98\x80";
  InDirectory tmpDir(sName);
  ASSERT_TRUE(tmpDir.Entered());
  const std::string& sUtf8 = tmpDir.Path();
  const std::size_t iTop = sUtf8.size() - sName.size();
  const std::u16string sUtf16 =
      Utf16Of(sUtf8.substr(0, iTop)) + u"\u00E9t\u00E9-\u65E5\u672C-\U0001F600";
  const std::u16string sWin32 = Win32Of(sUtf16);

  struct Form {
    const char* pcName;
    std::u16string sWant;
    std::ptrdiff_t (*pfGet)(char16_t*, std::size_t);
  };
  const std::vector<Form> kForms = {
      {"Posix", sUtf16,
       [](char16_t* pc, std::size_t i) { return hopwise::GetCurrentDir<hopwise::Posix>(pc, i); }},
      {"Win32", sWin32,
       [](char16_t* pc, std::size_t i) { return hopwise::GetCurrentDir<hopwise::Win32>(pc, i); }},
      {"C posix", sUtf16,
       [](char16_t* pc, std::size_t i) { return HopwiseGetCurrentDirUtf16(HOPWISE_POSIX, pc, i); }},
      {"C win32", sWin32,
       [](char16_t* pc, std::size_t i) { return HopwiseGetCurrentDirUtf16(HOPWISE_WIN32, pc, i); }},
  };
  for (const Form& tmpForm : kForms) {
    SCOPED_TRACE(tmpForm.pcName);
    const std::size_t iLen = tmpForm.sWant.size();
    for (const std::size_t iOutSize : {std::size_t{0}, iLen - 1, iLen, iLen + 1, iLen + 40}) {
      SCOPED_TRACE(iOutSize);
      std::u16string sOut(iLen + 41, u'#');
      EXPECT_EQ(tmpForm.pfGet(sOut.data(), iOutSize), static_cast<std::ptrdiff_t>(iLen));
      if (iOutSize == 0) {
        EXPECT_EQ(sOut, std::u16string(iLen + 41, u'#'));
      } else if (iOutSize <= iLen) {
        EXPECT_EQ(sOut[0], u'\0');
        EXPECT_EQ(sOut.substr(1), std::u16string(iLen + 40, u'#'));
      } else {
        EXPECT_EQ(sOut.substr(0, iLen + 1), tmpForm.sWant + u'\0');
        EXPECT_EQ(sOut.substr(iLen + 1), std::u16string(40, u'#'));
      }
    }
  }

  // UTF-8: the bytes getcwd gives, and the stand-in's form of them.
  std::string sWin32Utf8 = "Z:" + sUtf8;
  for (char& cTmp : sWin32Utf8) {
    cTmp = cTmp == '/' ? '\\' : cTmp;
  }
  for (const auto& [eStyle, sWant] :
       {std::pair{HOPWISE_POSIX, sUtf8}, std::pair{HOPWISE_WIN32, sWin32Utf8}}) {
    SCOPED_TRACE(eStyle);
    const std::size_t iLen = sWant.size();
    std::string sOut(iLen + 1, '#');
    EXPECT_EQ(HopwiseGetCurrentDirUtf8(eStyle, sOut.data(), iLen),
              static_cast<std::ptrdiff_t>(iLen));
    EXPECT_EQ(sOut[0], '\0');
    EXPECT_EQ(HopwiseGetCurrentDirUtf8(eStyle, sOut.data(), iLen + 1),
              static_cast<std::ptrdiff_t>(iLen));
    EXPECT_EQ(std::string(sOut.c_str()), sWant);
  }
  char acPosix[PATH_MAX];
  EXPECT_EQ(hopwise::GetCurrentDirUtf8<hopwise::Posix>(acPosix, sizeof acPosix),
            static_cast<std::ptrdiff_t>(sUtf8.size()));
  EXPECT_EQ(std::string(acPosix), sUtf8);
  EXPECT_EQ(hopwise::GetCurrentDirUtf8<hopwise::Win32>(acPosix, sizeof acPosix),
            static_cast<std::ptrdiff_t>(sWin32Utf8.size()));
  EXPECT_EQ(std::string(acPosix), sWin32Utf8);
}

// A POSIX name that is not UTF-8 has no UTF-16 form: refused with EILSEQ,
// never given as another name. Its UTF-8 form is its bytes.
TEST(GetCurrentDirUnicode, BytesThatAreNotUtf8HaveNoUtf16Form) {
  for (const std::string sName : {"lone-\xFF", "cut-\xE6\x97", "surrogate-\xED\xA0\x80"}) {
    SCOPED_TRACE(sName);
    InDirectory tmpDir(sName);
    ASSERT_TRUE(tmpDir.Entered());
    for (const HopwiseStyle eStyle : {HOPWISE_POSIX, HOPWISE_WIN32}) {
      char16_t acOut[PATH_MAX] = {u'#'};
      errno = 0;
      EXPECT_EQ(HopwiseGetCurrentDirUtf16(eStyle, acOut, PATH_MAX), HOPWISE_NO_CURRENT_DIR);
      EXPECT_EQ(errno, EILSEQ);
      EXPECT_EQ(acOut[0], u'\0');
    }
    char acOut[PATH_MAX];
    EXPECT_EQ(HopwiseGetCurrentDirUtf8(HOPWISE_POSIX, acOut, sizeof acOut),
              static_cast<std::ptrdiff_t>(tmpDir.Path().size()));
    EXPECT_EQ(std::string(acOut), tmpDir.Path());
  }
  char16_t acOut[4] = {u'#'};
  EXPECT_EQ(HopwiseGetCurrentDirUtf16(static_cast<HopwiseStyle>(7), acOut, 4),
            HOPWISE_UNKNOWN_STYLE);
  EXPECT_EQ(acOut[0], u'\0');
}

}  // namespace
