// The hopwise command, run as a shell or a script runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "hopwise/version.h"
#include "process.h"

namespace {

using hopwise::test::ProcessResult;
using hopwise::test::RunProcess;
using hopwise::test::TempDir;

ProcessResult Cli(std::vector<std::string> sArgs, const std::string& sIn = "") {
  sArgs.insert(sArgs.begin(), HOPWISE_CLI_PROGRAM);
  return RunProcess(sArgs, {}, sIn);
}

struct Case {
  std::vector<std::string> sArgs;
  std::string sIn;
  int iStatus;
  std::string sOut;
  std::string sErrPart;  // must appear in standard error ("" : stderr empty)
};

void ExpectCase(const Case& tmpCase) {
  std::string sName;
  for (const auto& sArg : tmpCase.sArgs) {
    sName += " '" + sArg + "'";
  }
  SCOPED_TRACE("hopwise" + sName);
  const ProcessResult tmpResult = Cli(tmpCase.sArgs, tmpCase.sIn);
  EXPECT_EQ(tmpResult.iStatus, tmpCase.iStatus);
  EXPECT_EQ(tmpResult.sOut, tmpCase.sOut);
  if (tmpCase.sErrPart.empty()) {
    EXPECT_EQ(tmpResult.sErr, "");
  } else {
    EXPECT_NE(tmpResult.sErr.find(tmpCase.sErrPart), std::string::npos) << tmpResult.sErr;
  }
}

TEST(Cli, ConvertsArgumentsAndStandardInput) {
  const std::string sLong(500, 'x');
  std::string sDeep;
  for (int iTmp = 0; iTmp < 200; ++iTmp) {
    sDeep += "/q";
  }
  const std::vector<Case> kCases = {
      {{"rel", "-l", "-b", "/a/b", "/a/c", "/a/b/d", "/a/b"}, "", 0, "../c\nd\n\n", ""},
      {{"abs", "--literal", "--base=/a/b", "../c", "", "/x", "."},
       "",
       0,
       "/a/c\n/a/b\n/a/b/x\n/a/b/.\n",
       ""},
      {{"rel", "-lb", "/a", "--", "-x", "-"}, "", 0, "../-x\n../-\n", ""},
      // GNU-style permutation: options after operands.
      {{"rel", "/a/c", "-b", "/a"}, "", 0, "c\n", ""},
      {{"rel", "-s", "win32", "-b", "D:\\src\\work", "C:\\temp"},
       "",
       0,
       "..\\..\\..\\C:\\temp\n",
       ""},
      {{"abs", "-l", "--style", "win32", "-b", "D:\\src", "a/b", "..\\.."},
       "",
       0,
       "D:\\src\\a/b\n\n",
       ""},
      {{"rel", "-s", "posix", "-b", "/a", "/C:\\x"}, "", 0, "../C:\\x\n", ""},
      // Standard input: every line converts as the library converts it,
      // the empty line too; a last line without a line break counts.
      {{"rel", "-l", "-b", "/a/b"}, "/a/b/c\n\n/a/x\r\n/z", 0, "c\n../..\n../x\r\n../../z\n", ""},
      {{"rel", "-b", "/a/b"}, "/a/b/c\n/a/x\r\n/z\n/a/b/", 0, "c\n../x\r\n../../z\n.\n", ""},
      {{"abs", "-b", "/r"}, "", 0, "", ""},
      // -z: NUL-terminated in and out, so a name may hold a line break.
      {{"rel", "-z", "-b", "/a"},
       std::string("/a/x\ny\0/b\0", 10),
       0,
       std::string("x\ny\0../b\0", 9),
       ""},
      {{"rel", "-zb", "/a", "/a/q"}, "", 0, std::string("q\0", 2), ""},
      // Failures: reported with their position, the rest converted, status 1.
      {{"rel", "-b", "/a", "/a/x", sLong, "/a/y"},
       "",
       1,
       "x\ny\n",
       "hopwise: argument 2: the path is longer than 499 bytes"},
      {{"rel", "-b", "/a"},
       "/a/x\n" + sLong + "\n/a/y\n",
       1,
       "x\ny\n",
       "hopwise: line 2: the path is longer than 499 bytes"},
      {{"rel", "-s", "win32", "-b", "C:"},
       std::string(260, 'w') + "\nC:\\v\n",
       1,
       "v\n",
       "hopwise: line 1: the path is longer than 259 bytes"},
      // 200 parent steps and the path: 902 bytes.
      {{"rel", "-l", "-b", sDeep, "/z/" + std::string(300, 'z'), sDeep.substr(2)},
       "",
       1,
       "..\n",
       "hopwise: argument 1: the result needs 903 bytes, more than the 500 of the posix style"},
      {{"rel", "-b", "/a"},
       std::string("/a/b\0c\n/a/d\n", 12),
       1,
       "d\n",
       "hopwise: line 1: contains a NUL byte"},
      {{"rel", "-b", sLong, "/x"}, "", 1, "", "hopwise: the base directory is longer than 499"},
  };
  for (const auto& tmpCase : kCases) {
    ExpectCase(tmpCase);
  }
}

TEST(Cli, UsageErrorsGiveStatusTwo) {
  const std::vector<std::vector<std::string>> kUsage = {
      {},
      {"-b", "/a", "rel"},
      {"move", "/a"},
      {"rel", "--bogus"},
      {"rel", "-q"},
      {"rel", "-b"},
      {"abs", "--base"},
      {"rel", "-s", "dos", "/a"},
  };
  for (const auto& sArgs : kUsage) {
    const ProcessResult tmpResult = Cli(sArgs);
    EXPECT_EQ(tmpResult.iStatus, 2) << (sArgs.empty() ? "(none)" : sArgs[0]);
    EXPECT_EQ(tmpResult.sOut, "");
    EXPECT_NE(tmpResult.sErr.find("Usage: hopwise rel|abs"), std::string::npos) << tmpResult.sErr;
  }
  for (const auto& sHelp : {"--help", "-h"}) {
    const ProcessResult tmpResult = Cli({sHelp});
    EXPECT_EQ(tmpResult.iStatus, 0);
    EXPECT_NE(tmpResult.sOut.find("Usage: hopwise rel [OPTION]... [PATH]..."), std::string::npos);
  }
  EXPECT_EQ(Cli({"rel", "--help"}).iStatus, 0);
  EXPECT_EQ(Cli({"--version"}).sOut, "hopwise " HOPWISE_VERSION "\n");
}

TEST(Cli, BaseIsTheCurrentDirectoryUnlessGiven) {
  TempDir tmpDir;
  const std::string sInside = tmpDir.Path() + "/inside";
  auto tmpResult = RunProcess({HOPWISE_CLI_PROGRAM, "rel", sInside}, [&] {
    if (chdir(tmpDir.Path().c_str()) != 0) {
      _exit(127);
    }
  });
  EXPECT_EQ(tmpResult.iStatus, 0);
  EXPECT_EQ(tmpResult.sOut, "inside\n");

  // A current directory that is gone cannot be the base.
  const std::string sGone = tmpDir.Path() + "/gone";
  ASSERT_EQ(mkdir(sGone.c_str(), 0700), 0);
  tmpResult = RunProcess({HOPWISE_CLI_PROGRAM, "rel", "/x"}, [&] {
    if (chdir(sGone.c_str()) != 0 || rmdir(sGone.c_str()) != 0) {
      _exit(127);
    }
  });
  EXPECT_EQ(tmpResult.iStatus, 1);
  EXPECT_EQ(tmpResult.sOut, "");
  EXPECT_NE(tmpResult.sErr.find("hopwise: cannot determine the current directory"),
            std::string::npos)
      << tmpResult.sErr;
}

TEST(Cli, WriteErrorsAreReported) {
  const auto tmpResult =
      RunProcess({HOPWISE_CLI_PROGRAM, "rel", "-b", "/a", "/a/b"}, {}, "", "/dev/full");
  EXPECT_NE(tmpResult.iStatus, 0);
  EXPECT_NE(tmpResult.sErr.find("hopwise: write error"), std::string::npos) << tmpResult.sErr;
}

TEST(Cli, StreamsLargeInputInSmallMemory) {
  TempDir tmpDir;
  const std::string sInput = tmpDir.Path() + "/paths";
  {
    std::ofstream tmpFile(sInput, std::ios::binary);
    std::string sLine;
    for (int iTmp = 0; iTmp < 1000000; ++iTmp) {
      sLine = "/srv/data/projects/p" + std::to_string(iTmp % 977) + "/src/file" +
              std::to_string(iTmp) + ".txt\n";
      tmpFile << sLine;
      if (iTmp == 500000) {
        // One line of 8 MB: reported, never held.
        tmpFile << std::string(8 << 20, 'L') << "\n";
      }
    }
  }
  const auto tmpResult = RunProcess({HOPWISE_CLI_PROGRAM, "rel", "-b", "/srv/data/projects/p1"}, {},
                                    "", "/dev/null", sInput.c_str());
  EXPECT_EQ(tmpResult.iStatus, 1);
  EXPECT_EQ(tmpResult.sErr,
            "hopwise: line 500002: the path is longer than 499 bytes, the most the posix style "
            "takes\n");
  EXPECT_GT(tmpResult.iMaxRssKb, 0);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer's shadow memory and allocator dwarf the tool's own memory.
  GTEST_SKIP() << "peak resident set not measured under a sanitizer: " << tmpResult.iMaxRssKb
               << " KiB";
#else
  EXPECT_LT(tmpResult.iMaxRssKb, 10 * 1024) << "peak resident set in KiB";
#endif
}

}  // namespace
