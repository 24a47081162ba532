// The hopwise command, run as a shell or a script runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/version.h"
#include "process.h"
#include "shell_rows.h"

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
  const std::string sLong(4096, 'x');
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
      {{"rel", "-S", "win32", "-b", "D:\\src\\work", "C:\\temp", "d:/src/x"},
       "",
       1,
       "..\\x\n",
       "hopwise: argument 1: the path is on another drive or share than the base"},
      {{"abs", "-l", "--style", "win32", "-b", "D:\\src", "a/b", "..\\.."},
       "",
       0,
       "D:\\src\\a/b\n\n",
       ""},
      {{"rel", "-S", "posix", "-b", "/a", "/C:\\x"}, "", 0, "../C:\\x\n", ""},
      // Win32 names compare as Windows compares them, past ASCII too; a
      // share alone stands as it is.
      {{"rel", "-S", "win32", "-b", "c:\\users\\été", "C:\\Users\\ÉTÉ\\x", "C:\\USERS\\ÉTE"},
       "",
       0,
       "x\n..\\ÉTE\n",
       ""},
      {{"abs", "-S", "win32", "-b", "\\\\srv\\share\\a\\b", "\\\\srv\\share", "//srv/share",
        "\\\\?\\UNC\\srv\\share"},
       "",
       0,
       "\\\\srv\\share\n\\\\srv\\share\n\\\\?\\UNC\\srv\\share\n",
       ""},
      // Standard input: every line converts as the library converts it,
      // the empty line too; a last line without a line break counts.
      {{"rel", "-l", "-b", "/a/b"}, "/a/b/c\n\n/a/x\r\n/z", 0, "c\n../..\n../x\r\n../../z\n", ""},
      {{"rel", "-b", "/a/b"}, "/a/b/c\n/a/x\r\n/z\n/a/b/", 0, "c\n../x\r\n../../z\n.\n", ""},
      {{"abs", "-b", "/r"}, "", 0, "", ""},
      // CR LF ends a line in the win32 style, as in the Windows build, with
      // a line of the style's most besides its CR; a posix name may end
      // with a CR, and -z reads records, not lines.
      {{"rel", "-S", "win32", "-b", "C:\\a"},
       "C:\\a\\x\r\nc:/a/y/z\r\n\r\nC:\\" + std::string(32764, 'w') + "\r\nC:\\a\\v\r",
       1,
       "x\ny\\z\n..\\" + std::string(32764, 'w') + "\nv\n",
       "hopwise: line 3: the path is empty"},
      {{"abs", "-b", "/r"}, "x\r\n\r\n", 0, "/r/x\r\n/r/\r\n", ""},
      {{"rel", "-z", "-S", "win32", "-b", "C:\\"},
       std::string("C:\\x\r\0C:\\y\r\n\0", 13),
       0,
       std::string("x\r\0y\r\n\0", 7),
       ""},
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
       "hopwise: argument 2: the path or base is longer than the style takes (at most 4095"},
      {{"rel", "-b", "/a"},
       "/a/x\n" + sLong + "\n/a/y\n",
       1,
       "x\ny\n",
       "hopwise: line 2: the path or base is longer than the style takes (at most 4095"},
      {{"rel", "-S", "win32", "-b", "C:\\"},
       std::string(32768, 'w') + "\nC:\\v\n",
       1,
       "v\n",
       "hopwise: line 1: the path or base is longer than the style takes (at most 32767"},
      {{"rel", "-l", "-S", "win32", "-b", "C:"},
       std::string(260, 'w') + "\nC:\\v\n",
       1,
       "v\n",
       "hopwise: line 1: the path or base is longer than the style takes (at most 259"},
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
       "hopwise: line 1: the path or base contains a NUL byte"},
      // A relative operand or base is joined to the current directory
      // first, and the joined path must fit.
      {{"rel", "-b", "/", sLong.substr(1)},
       "",
       1,
       "",
       "hopwise: argument 1: joined to the current directory, the path is longer than the style "
       "takes (at most 4095"},
      {{"rel", "-b", sLong.substr(1), "/x"},
       "",
       1,
       "",
       "hopwise: base directory '" + sLong.substr(1, 10)},
      {{"rel", "-b", sLong, "/x"}, "", 1, "", "hopwise: base directory '" + sLong.substr(0, 10)},
      {{"rel", "-b", "", "/x"}, "", 1, "", "hopwise: base directory '': the path is empty"},
      // C:x from a current directory on Z: is the current directory's
      // failure, not the base's, whichever drive the base is on.
      {{"rel", "-S", "win32", "-b", "C:\\a", "C:b"},
       "",
       1,
       "",
       "hopwise: argument 1: a drive and a name (D:name) is relative to that drive's own current "
       "directory, and the current directory is on another drive"},
      {{"rel", "-S", "win32", "-b", "C:x", "C:\\x"},
       "",
       1,
       "",
       "hopwise: base directory 'C:x': a drive and a name (D:name) is relative to that drive's "
       "own current directory, and the current directory is on another drive"},
      {{"abs", "--relative-base=/a", "/x"}, "", 2, "", "'--relative-base' is for rel"},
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
      {"rel", "-S", "dos", "/a"},
      {"abs", "--relative-to=/a", "x"},
      {"--help=x"},
      {"rel", "--zero=1"},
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
}

// A realpath line run as it stands gives what realpath gives: the same
// words after "rel", with realpath's options for the base and the ones
// that change nothing here, in a directory with no links in its path.
TEST(Cli, RealpathLinesAsTheyStand) {
  std::string sRealpath;
  for (const char* pcCandidate : {"/usr/bin/realpath", "/bin/realpath"}) {
    if (access(pcCandidate, X_OK) == 0) {
      sRealpath = pcCandidate;
      break;
    }
  }
  if (sRealpath.empty()) {
    GTEST_SKIP() << "no realpath to compare with";
  }
  TempDir tmpDir;
  const auto fnInDir = [&] {
    if (chdir(tmpDir.Path().c_str()) != 0) {
      _exit(127);
    }
  };
  const std::vector<std::vector<std::string>> kLines = {
      {"-m", "-s", "--relative-to=/a/b", "/a/c", "/a/b/d", "/a/b", "/", "/a/b/../../x"},
      {"-ms", "--relative-to", "/a/b/", "x/../y", "/a/./b/c//d", "."},
      {"--strip", "--canonicalize-missing", "--relative-to=.", "sub/x", "..", "/"},
      {"--no-symlinks", "-m", "--relative-to=..", "x", "../y"},
      {"-s", "-m", "--relative-to=/a", "--relative-base=/a", "/a/b", "/c/d"},
      {"-sm", "--relative-base=/a", "/a/b/c", "/a", "/ab"},
      {"-m", "-s", "--relative-to=/a/b", "--relative-base=/a/b/c", "/a/b/c/d", "/a/b/x"},
  };
  for (const auto& sLine : kLines) {
    std::string sName;
    for (const auto& sWord : sLine) {
      sName += " " + sWord;
    }
    SCOPED_TRACE("realpath" + sName);
    std::vector<std::string> sTheirs = {sRealpath};
    sTheirs.insert(sTheirs.end(), sLine.begin(), sLine.end());
    std::vector<std::string> sOurs = {HOPWISE_CLI_PROGRAM, "rel"};
    sOurs.insert(sOurs.end(), sLine.begin(), sLine.end());
    const ProcessResult tmpTheirs = RunProcess(sTheirs, fnInDir, "", nullptr, nullptr, false);
    ASSERT_EQ(tmpTheirs.iStatus, 0) << tmpTheirs.sErr;
    const ProcessResult tmpOurs = RunProcess(sOurs, fnInDir);
    EXPECT_EQ(tmpOurs.iStatus, 0) << tmpOurs.sErr;
    EXPECT_EQ(tmpOurs.sOut, tmpTheirs.sOut);
  }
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

  // A current directory longer than the literal capacity is the base of the
  // normalised reading, which takes 4095 bytes; --literal cannot use it.
  std::string sDeep = tmpDir.Path();
  while (sDeep.size() < 2 * hopwise::Posix::kCapacity) {
    sDeep += "/" + std::string(100, 'd');
    ASSERT_EQ(mkdir(sDeep.c_str(), 0700), 0);
  }
  auto fnInDeep = [&] {
    if (chdir(sDeep.c_str()) != 0) {
      _exit(127);
    }
  };
  tmpResult = RunProcess({HOPWISE_CLI_PROGRAM, "abs", "x"}, fnInDeep);
  EXPECT_EQ(tmpResult.iStatus, 0) << tmpResult.sErr;
  EXPECT_EQ(tmpResult.sOut, sDeep + "/x\n");
  tmpResult = RunProcess({HOPWISE_CLI_PROGRAM, "rel", "-b", tmpDir.Path(), "x"}, fnInDeep);
  EXPECT_EQ(tmpResult.iStatus, 0) << tmpResult.sErr;
  EXPECT_EQ(tmpResult.sOut, sDeep.substr(tmpDir.Path().size() + 1) + "/x\n");
  tmpResult = RunProcess({HOPWISE_CLI_PROGRAM, "abs", "--literal", "x"}, fnInDeep);
  EXPECT_EQ(tmpResult.iStatus, 1);
  EXPECT_NE(tmpResult.sErr.find("cannot determine the current directory"), std::string::npos)
      << tmpResult.sErr;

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
            "hopwise: line 500002: the path or base is longer than the style takes (at most 4095 "
            "bytes)\n");
  EXPECT_GT(tmpResult.iMaxRssKb, 0);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer's shadow memory and allocator dwarf the tool's own memory.
  GTEST_SKIP() << "peak resident set not measured under a sanitizer: " << tmpResult.iMaxRssKb
               << " KiB";
#elif defined(HOPWISE_TEST_EMULATOR)
  // The peak measured is the emulator's, with the guest's address space.
  GTEST_SKIP() << "peak resident set not measured under an emulator: " << tmpResult.iMaxRssKb
               << " KiB";
#else
  EXPECT_LT(tmpResult.iMaxRssKb, 10 * 1024) << "peak resident set in KiB";
#endif
}

// The rows of the shared table that do not depend on the current
// directory, run as a shell runs the command: one path per run, as an
// argument and on standard input, and with --literal, which must give the
// library's result.
TEST(Cli, ReadsPathsAsTheTableSays) {
  for (const hopwise::test::ShellRow& tmpRow : hopwise::test::ShellRows()) {
    const bool bAbsolute = tmpRow.bWin32 ? hopwise::IsAbsolute<hopwise::Win32>(tmpRow.sPath)
                                         : hopwise::IsAbsolute<hopwise::Posix>(tmpRow.sPath);
    const std::string sAll = tmpRow.sPath + tmpRow.sWant +
                             (tmpRow.pcBase != nullptr ? tmpRow.pcBase : "(none)") +
                             (tmpRow.pcRelative != nullptr ? tmpRow.pcRelative : "");
    if (tmpRow.pcBase == nullptr && tmpRow.pcRelative == nullptr) {
      continue;
    }
    if (sAll.find("tmp") != std::string::npos || (tmpRow.bRel && !bAbsolute) ||
        tmpRow.sPath.find('\0') != std::string::npos ||
        (tmpRow.pcBase != nullptr && tmpRow.pcBase[0] != '/' &&
         (tmpRow.pcBase[0] == '.' || tmpRow.pcBase[1] != ':') && tmpRow.pcBase[0] != '\\')) {
      continue;
    }
    std::vector<std::string> sArgs = {tmpRow.bRel ? "rel" : "abs", "-S",
                                      tmpRow.bWin32 ? "win32" : "posix"};
    if (tmpRow.pcBase != nullptr) {
      sArgs.insert(sArgs.end(), {"-b", tmpRow.pcBase});
    }
    if (tmpRow.pcRelative != nullptr) {
      sArgs.push_back(std::string("--relative-base=") + tmpRow.pcRelative);
    }
    std::vector<std::string> sOperand = sArgs;
    sOperand.insert(sOperand.end(), {"--", tmpRow.sPath});
    SCOPED_TRACE("hopwise " + sArgs[0] + " -b '" + (tmpRow.pcBase ? tmpRow.pcBase : "") + "' '" +
                 tmpRow.sPath.substr(0, 40) + "'");
    const std::string sWantOut = tmpRow.iStatus == 0 ? tmpRow.sWant + "\n" : "";
    const ProcessResult tmpArg = Cli(sOperand);
    EXPECT_EQ(tmpArg.iStatus, tmpRow.iStatus == 0 ? 0 : 1);
    EXPECT_EQ(tmpArg.sOut, sWantOut);
    if (tmpRow.iStatus != 0) {
      EXPECT_NE(tmpArg.sErr.find(std::string("argument 1: ") + hopwise::StatusText(tmpRow.iStatus)),
                std::string::npos)
          << tmpArg.sErr;
    }
    const ProcessResult tmpLine = Cli(sArgs, tmpRow.sPath + "\n");
    EXPECT_EQ(tmpLine.sOut, sWantOut);

    if (tmpRow.pcRelative != nullptr || tmpRow.sPath.size() >= 260) {
      continue;
    }
    std::vector<std::string> sLiteral = sArgs;
    sLiteral.insert(sLiteral.end(), {"-l", "--", tmpRow.sPath});
    char acOut[2000];
    const std::ptrdiff_t iLen =
        tmpRow.bWin32 ? (tmpRow.bRel ? hopwise::Abs2Rel<hopwise::Win32>(tmpRow.sPath, acOut,
                                                                        sizeof acOut, tmpRow.pcBase)
                                     : hopwise::Rel2Abs<hopwise::Win32>(
                                           tmpRow.sPath, acOut, sizeof acOut, tmpRow.pcBase))
                      : (tmpRow.bRel ? hopwise::Abs2Rel<hopwise::Posix>(tmpRow.sPath, acOut,
                                                                        sizeof acOut, tmpRow.pcBase)
                                     : hopwise::Rel2Abs<hopwise::Posix>(
                                           tmpRow.sPath, acOut, sizeof acOut, tmpRow.pcBase));
    if (iLen >= 0 && iLen < 260) {
      EXPECT_EQ(Cli(sLiteral).sOut, std::string(acOut, static_cast<std::size_t>(iLen)) + "\n")
          << "--literal";
    }
  }
}

// With both streams in one file, each error comes after the results of
// the paths before it.
TEST(Cli, ErrorsKeepTheirPlaceAmongTheResults) {
  const std::string sLong(4096, 'x');
  // Standard error shares standard output's file and offset, as 2>&1 does.
  const auto fnBothInOne = [] {
    if (dup2(1, 2) < 0) {
      _exit(127);
    }
  };
  const auto tmpArgs = RunProcess(
      {HOPWISE_CLI_PROGRAM, "rel", "-b", "/a", "/a/x", sLong, "/a/y", "", "/a/z"}, fnBothInOne);
  EXPECT_EQ(tmpArgs.iStatus, 1);
  EXPECT_EQ(tmpArgs.sOut,
            "x\nhopwise: argument 2: the path or base is longer than the style takes (at most "
            "4095 bytes)\ny\nhopwise: argument 4: the path is empty\nz\n");
  const auto tmpLines =
      RunProcess({HOPWISE_CLI_PROGRAM, "abs", "-b", "/a"}, fnBothInOne, "x\n\ny\n");
  EXPECT_EQ(tmpLines.iStatus, 1);
  EXPECT_EQ(tmpLines.sOut, "/a/x\nhopwise: line 2: the path is empty\n/a/y\n");
}

TEST(Cli, HelpAndVersionReportWriteErrors) {
  for (const char* pcWhat : {"--help", "--version"}) {
    const auto tmpResult = RunProcess({HOPWISE_CLI_PROGRAM, pcWhat}, {}, "", "/dev/full");
    EXPECT_EQ(tmpResult.iStatus, 1) << pcWhat;
    EXPECT_EQ(tmpResult.sErr, "hopwise: write error: No space left on device\n") << pcWhat;
  }
}

void ReplaceAll(std::string& sText, const std::string& sFrom, const std::string& sTo) {
  for (std::size_t iAt = sText.find(sFrom); iAt != std::string::npos;
       iAt = sText.find(sFrom, iAt + sTo.size())) {
    sText.replace(iAt, sFrom.size(), sTo);
  }
}

// The option of a --help line "  -b, --base=DIR  ..." or "      --zero  ...",
// as "-b, --base=DIR" or "--zero"; "" for any other line.
std::string HelpOption(const std::string& sLine) {
  const bool bShort = sLine.size() > 6 && sLine.compare(0, 3, "  -") == 0 &&
                      std::isalpha(static_cast<unsigned char>(sLine[3])) != 0 &&
                      sLine.compare(4, 2, ", ") == 0;
  if (!bShort && sLine.compare(0, 6, "      ") != 0) {
    return "";
  }
  std::size_t iEnd = 6;
  if (sLine.compare(iEnd, 2, "--") != 0) {
    return "";
  }
  iEnd += 2;
  const std::size_t iName = iEnd;
  while (iEnd < sLine.size() &&
         (std::islower(static_cast<unsigned char>(sLine[iEnd])) != 0 || sLine[iEnd] == '-')) {
    ++iEnd;
  }
  if (iEnd == iName) {
    return "";
  }
  if (iEnd < sLine.size() && sLine[iEnd] == '=') {
    const std::size_t iArg = ++iEnd;
    while (iEnd < sLine.size() && std::isupper(static_cast<unsigned char>(sLine[iEnd])) != 0) {
      ++iEnd;
    }
    if (iEnd == iArg) {
      return "";
    }
  }
  // The help follows on the line, or on the next one after a long option.
  if (iEnd < sLine.size() && sLine[iEnd] != ' ') {
    return "";
  }
  return (bShort ? sLine.substr(2, 4) : "") + sLine.substr(6, iEnd - 6);
}

// The options as the man page lists them and as --help does, both in the
// form "-b, --base=DIR".
TEST(Cli, ManPageAndHelpListTheSameOptions) {
  std::ifstream tmpMan(HOPWISE_CLI_MAN_PAGE);
  ASSERT_TRUE(tmpMan) << HOPWISE_CLI_MAN_PAGE;
  std::vector<std::string> sFromMan;
  std::string sLine;
  bool bInOptions = false;
  bool bAfterTp = false;
  while (std::getline(tmpMan, sLine)) {
    if (sLine.rfind(".SH", 0) == 0) {
      bInOptions = sLine == ".SH OPTIONS";
    } else if (bInOptions && bAfterTp) {
      for (const char* pcFont : {"\\fB", "\\fI", "\\fR"}) {
        ReplaceAll(sLine, pcFont, "");
      }
      ReplaceAll(sLine, "\\-", "-");
      sFromMan.push_back(sLine);
    }
    bAfterTp = sLine == ".TP";
  }
  const ProcessResult tmpHelp = Cli({"--help"});
  ASSERT_EQ(tmpHelp.iStatus, 0);
  std::vector<std::string> sFromHelp;
  std::istringstream tmpText(tmpHelp.sOut);
  while (std::getline(tmpText, sLine)) {
    const std::string sOption = HelpOption(sLine);
    if (!sOption.empty()) {
      sFromHelp.push_back(sOption);
    }
  }
  EXPECT_GE(sFromHelp.size(), 6U);
  EXPECT_EQ(sFromMan, sFromHelp);
}

// What follows sPrefix on the first line of the file that begins with it.
std::string LineAfter(const char* pcFile, const std::string& sPrefix) {
  std::ifstream tmpFile(pcFile);
  EXPECT_TRUE(tmpFile) << pcFile;
  for (std::string sLine; std::getline(tmpFile, sLine);) {
    if (sLine.rfind(sPrefix, 0) == 0) {
      return sLine.substr(sPrefix.size());
    }
  }
  return "";
}

// Name and version, then copyright and licence as LICENSE gives them, in
// the form of the GNU tools.
TEST(Cli, VersionNamesCopyrightAndLicence) {
  const ProcessResult tmpResult = Cli({"--version"});
  EXPECT_EQ(tmpResult.iStatus, 0);
  std::vector<std::string> sLines;
  std::istringstream tmpText(tmpResult.sOut);
  for (std::string sLine; std::getline(tmpText, sLine);) {
    sLines.push_back(sLine);
  }
  ASSERT_GE(sLines.size(), 3U) << tmpResult.sOut;
  EXPECT_EQ(sLines[0], "hopwise " HOPWISE_VERSION);
  const std::string sHolder = LineAfter(HOPWISE_LICENSE_FILE, "Copyright (c) ");
  ASSERT_NE(sHolder, "");
  EXPECT_EQ(sLines[1], "Copyright (C) " + sHolder);
  ASSERT_EQ(LineAfter(HOPWISE_LICENSE_FILE, ""), "MIT License");
  EXPECT_EQ(sLines[2], "License MIT: <https://opensource.org/licenses/MIT>");
  EXPECT_EQ(tmpResult.sOut.back(), '\n');
}

// The man page carries the date of its release in CHANGELOG.md (a version
// not yet released has none there, and gets the date of its build).
TEST(Cli, ManPageHasTheReleaseDate) {
  std::string sDate = LineAfter(HOPWISE_CLI_MAN_PAGE, ".TH HOPWISE 1 \"");
  sDate = sDate.substr(0, sDate.find('"'));
  ASSERT_EQ(sDate.size(), 10U) << sDate;
  for (std::size_t iAt = 0; iAt < sDate.size(); ++iAt) {
    EXPECT_TRUE(iAt == 4 || iAt == 7 ? sDate[iAt] == '-'
                                     : std::isdigit(static_cast<unsigned char>(sDate[iAt])) != 0)
        << sDate;
  }
  const std::string sRelease = LineAfter(HOPWISE_CHANGELOG_FILE, "## [" HOPWISE_VERSION "] - ");
  if (!sRelease.empty()) {
    EXPECT_EQ(sDate, sRelease);
  }
}

// Runs the command on input without end (a pipe that is written to for as
// long as it is read), its standard output set up by fnOut in the child.
// Waits at most 60 s for it to stop; iStatus is -1 when it does not.
ProcessResult RunOnEndlessInput(const std::vector<std::string>& sArgs,
                                const std::function<void()>& fnOut) {
  TempDir tmpDir;
  const std::string sErrPath = tmpDir.Path() + "/err";
  int aiIn[2];
  if (pipe(aiIn) != 0) {
    return {};
  }
  // The writer below must see EPIPE, not die of SIGPIPE, once the child is gone.
  const auto fnOldPipe = std::signal(SIGPIPE, SIG_IGN);
  const hopwise::test::Command tmpCommand(sArgs);
  const pid_t iPid = fork();
  if (iPid == 0) {
    const int iErr = open(sErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (iErr < 0 || dup2(aiIn[0], 0) < 0 || dup2(iErr, 2) < 0) {
      _exit(127);
    }
    close(aiIn[1]);
    fnOut();
    tmpCommand.Exec();
    _exit(127);
  }
  close(aiIn[0]);
  std::thread tmpWriter([iFd = aiIn[1]] {
    std::string sBlock;
    for (int iTmp = 0; iTmp < 4096; ++iTmp) {
      sBlock += "/a/b\n";
    }
    while (write(iFd, sBlock.data(), sBlock.size()) > 0) {
    }
  });
  ProcessResult tmpResult;
  int iWait = 0;
  for (int iTmp = 0; iTmp < 6000; ++iTmp) {
    if (waitpid(iPid, &iWait, WNOHANG) == iPid) {
      tmpResult.iStatus = WIFEXITED(iWait) ? WEXITSTATUS(iWait) : 128 + WTERMSIG(iWait);
      break;
    }
    usleep(10000);
  }
  if (tmpResult.iStatus == -1) {
    kill(iPid, SIGKILL);
    waitpid(iPid, &iWait, 0);
  }
  tmpWriter.join();
  close(aiIn[1]);
  std::signal(SIGPIPE, fnOldPipe);
  tmpResult.sErr = hopwise::test::ReadAll(sErrPath);
  return tmpResult;
}

// Standard output a pipe whose reader is gone, SIGPIPE handled by fnPipe.
std::function<void()> PipeNobodyReads(void (*fnPipe)(int)) {
  return [fnPipe] {
    int aiOut[2];
    if (pipe(aiOut) != 0 || dup2(aiOut[1], 1) < 0) {
      _exit(127);
    }
    close(aiOut[0]);
    close(aiOut[1]);
    std::signal(SIGPIPE, fnPipe);
  };
}

TEST(Cli, StopsAtTheFirstWriteError) {
  const std::vector<std::string> sArgs = {HOPWISE_CLI_PROGRAM, "rel", "-b", "/a"};
  struct Row {
    const char* pcName;
    std::function<void()> fnOut;
    const char* pcError;  // nullptr: ended by SIGPIPE, quietly
  };
  const std::vector<Row> kRows = {
      {"a full device",
       [] {
         const int iFd = open("/dev/full", O_WRONLY);
         if (iFd < 0 || dup2(iFd, 1) < 0) {
           _exit(127);
         }
       },
       "No space left on device"},
      {"a closed standard output", [] { close(1); }, "Bad file descriptor"},
      {"a pipe nobody reads, SIGPIPE ignored", PipeNobodyReads(SIG_IGN), "Broken pipe"},
      {"a pipe nobody reads, SIGPIPE as shells leave it", PipeNobodyReads(SIG_DFL), nullptr},
  };
  for (const Row& tmpRow : kRows) {
    SCOPED_TRACE(tmpRow.pcName);
    const ProcessResult tmpResult = RunOnEndlessInput(sArgs, tmpRow.fnOut);
    if (tmpRow.pcError == nullptr) {
      EXPECT_EQ(tmpResult.iStatus, 128 + SIGPIPE) << "-1: still running after 60 s";
      EXPECT_EQ(tmpResult.sErr, "");
      continue;
    }
    EXPECT_EQ(tmpResult.iStatus, 1) << "-1: still running after 60 s";
    EXPECT_EQ(tmpResult.sErr, std::string("hopwise: write error: ") + tmpRow.pcError + "\n");
  }
}

// Reads iFd until sWant has arrived, for at most 30 s; what was read.
std::string ReadUntil(int iFd, const std::string& sWant) {
  std::string sGot;
  for (int iTmp = 0; iTmp < 300 && sGot.find(sWant) == std::string::npos; ++iTmp) {
    pollfd tmpPoll{iFd, POLLIN, 0};
    if (poll(&tmpPoll, 1, 100) == 1) {
      char acBuffer[256];
      const ssize_t iRead = read(iFd, acBuffer, sizeof acBuffer);
      if (iRead <= 0) {
        break;
      }
      sGot.append(acBuffer, static_cast<std::size_t>(iRead));
    }
  }
  return sGot;
}

// Kills and reaps a child still running when a test returns early.
struct ChildGuard {
  pid_t iPid;
  ~ChildGuard() {
    if (iPid > 0) {
      kill(iPid, SIGKILL);
      waitpid(iPid, nullptr, 0);
    }
  }
};

// Typed at a terminal, each line is answered while the input stays open,
// though standard output is a pipe.
TEST(Cli, AnswersEachLineAtATerminal) {
  const int iMaster = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(iMaster, 0);
  ASSERT_EQ(grantpt(iMaster), 0);
  ASSERT_EQ(unlockpt(iMaster), 0);
  const std::string sSlave = ptsname(iMaster);
  int aiOut[2];
  ASSERT_EQ(pipe(aiOut), 0);
  const hopwise::test::Command tmpCommand({HOPWISE_CLI_PROGRAM, "rel", "-b", "/a"});
  const pid_t iPid = fork();
  if (iPid == 0) {
    setsid();
    const int iTty = open(sSlave.c_str(), O_RDWR);
    if (iTty < 0 || dup2(iTty, 0) < 0 || dup2(aiOut[1], 1) < 0) {
      _exit(127);
    }
    close(aiOut[0]);
    tmpCommand.Exec();
    _exit(127);
  }
  ChildGuard tmpChild{iPid};
  close(aiOut[1]);
  for (const auto& [pcLine, pcAnswer] :
       {std::pair{"/a/b/c\n", "b/c\n"}, std::pair{"/x\n", "../x\n"}, std::pair{"/a\n", ".\n"}}) {
    ASSERT_EQ(write(iMaster, pcLine, std::strlen(pcLine)),
              static_cast<ssize_t>(std::strlen(pcLine)));
    EXPECT_EQ(ReadUntil(aiOut[0], "\n"), pcAnswer) << "no answer before the next line";
  }
  // Ctrl-D at the start of a line ends the input.
  ASSERT_EQ(write(iMaster, "\x04", 1), 1);
  EXPECT_EQ(ReadUntil(aiOut[0], "never"), "");
  int iWait = 0;
  ASSERT_EQ(waitpid(iPid, &iWait, 0), iPid);
  tmpChild.iPid = 0;
  EXPECT_TRUE(WIFEXITED(iWait) && WEXITSTATUS(iWait) == 0) << iWait;
  close(aiOut[0]);
  close(iMaster);
}

}  // namespace
