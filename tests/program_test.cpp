// The round-trip programs run for real, as a user starts them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "hopwise/hopwise.h"
#include "process.h"
#include "roundtrip.h"

namespace {

using hopwise::test::RunProcess;
using hopwise::test::TempDir;

// Runs inside the callbacks given to RunProcess, where a gtest assertion could not report a
// failure. Status 127 is neither the 0 nor the 1 that the tests expect, so a failed chdir cannot
// pass for a result of the program.
void ChangeDirOrDie(const char* pcDir) {
  if (chdir(pcDir) != 0) {
    // _exit leaves at once, without atexit handlers or a flush of stdio buffers inherited from the
    // test process.
    _exit(127);
  }
}

TEST(Program, PrintsTheReportForItsCurrentDirectory) {
  TempDir tmpDir;
  const auto tmpResult =
      RunProcess({HOPWISE_POSIX_PROGRAM}, [&] { ChangeDirOrDie(tmpDir.Path().c_str()); });
  std::ostringstream tmpExpected;
  std::ostringstream tmpErr;
  // The expected text comes from the same report function, called in process for the same
  // directory, so this compares the program's wiring and not the report's content.
  hopwise::roundtrip::WriteReport<hopwise::Posix>(tmpDir.Path().c_str(), tmpExpected, tmpErr, "");
  EXPECT_EQ(tmpResult.iStatus, 0);
  EXPECT_EQ(tmpResult.sErr, "");
  EXPECT_EQ(tmpResult.sOut, tmpExpected.str());
  // Five blocks, each introduced by four line breaks, nothing after them.
  EXPECT_EQ(tmpResult.sOut.rfind("\n\n\n\n/cygdrive/d/vesk/dravo/vesk.txt\n", 0), 0u);
  // The last row ends without a line break, because the breaks come before each block.
  EXPECT_NE(tmpResult.sOut.back(), '\n');
}

TEST(Program, Win32ProgramUsesItsOwnProfile) {
  TempDir tmpDir;
  const auto tmpResult =
      RunProcess({HOPWISE_WIN32_PROGRAM}, [&] { ChangeDirOrDie(tmpDir.Path().c_str()); });
  EXPECT_EQ(tmpResult.iStatus, 0);
  EXPECT_EQ(tmpResult.sErr, "");
  // The stand-in shows the directory on drive Z:, so D:'s rows climb to the
  // top and name their drive.
  std::string sDepth;
  // One step up per "/" in the directory: "/tmp/fx" gives "..\..\", and the search below adds one
  // more step for the "Z:" component itself.
  for (char cTmp : tmpDir.Path()) {
    sDepth += cTmp == '/' ? "..\\" : "";
  }
  EXPECT_NE(tmpResult.sOut.find("\n\n\n\nD:\\vesk\\dravo\\vesk.txt\n" + sDepth +
                                "..\\D:\\vesk\\dravo\\vesk.txt\nD:\\vesk\\dravo\\vesk.txt"),
            std::string::npos)
      << tmpResult.sOut;
}

TEST(Program, Win32ProgramProbesTheHostOnlyOnDriveZ) {
  // A file whose name holds the row's backslashes is not the row's file:
  // the host has no drive D:.
  TempDir tmpDir;
  // On a POSIX host a backslash is an ordinary byte in a name, so this is a single file directly
  // in tmpDir and needs no parent directories. A program that passed the row's path to the host
  // unchanged would find it.
  const std::string sLookalike = tmpDir.Path() + "/D:\\vesk\\dravo\\vesk.txt";
  std::FILE* fp = std::fopen(sLookalike.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  std::fclose(fp);
  const auto tmpResult =
      RunProcess({HOPWISE_WIN32_PROGRAM}, [&] { ChangeDirOrDie(tmpDir.Path().c_str()); });
  EXPECT_EQ(tmpResult.iStatus, 0);
  EXPECT_EQ(tmpResult.sOut.find("File exist"), std::string::npos) << tmpResult.sOut;
}

TEST(Program, FailsWhenTheCurrentDirectoryWasRemoved) {
  TempDir tmpDir;
  const std::string sGone = tmpDir.Path() + "/gone";
  for (const char* pcProgram : {HOPWISE_POSIX_PROGRAM, HOPWISE_WIN32_PROGRAM}) {
    // Made anew for each program, since the callback removes it again.
    ASSERT_EQ(mkdir(sGone.c_str(), 0700), 0);
    const auto tmpResult = RunProcess({pcProgram}, [&] {
      ChangeDirOrDie(sGone.c_str());
      // The order matters: the process must already be inside the directory, which POSIX hosts
      // such as Linux let it remove, leaving getcwd nothing to report.
      rmdir(sGone.c_str());
    });
    EXPECT_EQ(tmpResult.iStatus, 1) << pcProgram;
    EXPECT_EQ(tmpResult.sOut, "") << pcProgram;
    EXPECT_NE(tmpResult.sErr.find(": cannot determine the current directory"), std::string::npos)
        << tmpResult.sErr;
  }
}

TEST(Program, FailsWhenTheCurrentDirectoryIsLongerThanTheCapacity) {
  TempDir tmpDir;
  // Six levels of 100 bytes: past the 500 bytes of the POSIX profile.
  const std::string sLevel(100, 'd');
  std::string sDeep = tmpDir.Path();
  for (int iTmp = 0; iTmp < 6; ++iTmp) {
    sDeep += "/" + sLevel;
    // mkdir creates only the last component, so each level is made in turn; 100 bytes also stay
    // below the usual limit of 255 for one name.
    ASSERT_EQ(mkdir(sDeep.c_str(), 0700), 0);
  }
  ASSERT_GT(sDeep.size(), hopwise::Posix::kCapacity);
  for (const char* pcProgram : {HOPWISE_POSIX_PROGRAM, HOPWISE_WIN32_PROGRAM}) {
    const auto tmpResult = RunProcess({pcProgram}, [&] { ChangeDirOrDie(sDeep.c_str()); });
    EXPECT_EQ(tmpResult.iStatus, 1) << pcProgram;
    EXPECT_EQ(tmpResult.sOut, "") << pcProgram;
    EXPECT_NE(tmpResult.sErr.find(": cannot determine the current directory"), std::string::npos)
        << tmpResult.sErr;
  }
}

}  // namespace

namespace {

// The directory itself fits, so the program gets past reading it and fails in the rows instead.
// The limits leave room for the terminating NUL, and for win32 also for "Z:": 499 and 257 bytes.
TEST(Program, RowsThatDoNotFitAreNamedWithStatusOne) {
  struct Program {
    const char* pcPath;
    const char* pcName;
    std::size_t iLongest;  // longest usable POSIX directory
  };
  // The Win32 stand-in adds "Z:" in front.
  const Program kPrograms[] = {
      {HOPWISE_POSIX_PROGRAM, "hopwise-posix", hopwise::Posix::kCapacity - 1},
      {HOPWISE_WIN32_PROGRAM, "hopwise-win32", hopwise::Win32::kCapacity - 3}};
  for (const auto& tmpProgram : kPrograms) {
    TempDir tmpDir;
    // Just short of the capacity, in two-byte steps: every row climbs far
    // more than the capacity.
    std::string sDeep = tmpDir.Path();
    // Stops at iLongest or one byte below it. From a 20-byte temporary path, posix takes 239 steps
    // to 498 bytes, and climbing those alone needs 717 bytes, over the capacity of 500.
    while (sDeep.size() + 2 <= tmpProgram.iLongest) {
      sDeep += "/d";
      ASSERT_EQ(mkdir(sDeep.c_str(), 0700), 0);
    }
    ASSERT_GE(sDeep.size() + 2, tmpProgram.iLongest);
    const auto tmpResult = RunProcess({tmpProgram.pcPath}, [&] { ChangeDirOrDie(sDeep.c_str()); });
    EXPECT_EQ(tmpResult.iStatus, 1) << tmpProgram.pcName;
    EXPECT_EQ(tmpResult.sOut, "") << tmpProgram.pcName;
    // One bad row must not end the run: all five have to be named, each after the program's own
    // name.
    for (const char* pcRow : {"row 0:", "row 1:", "row 2:", "row 3:", "row 4:"}) {
      EXPECT_NE(tmpResult.sErr.find(std::string(tmpProgram.pcName) + ": " + pcRow),
                std::string::npos)
          << tmpResult.sErr;
    }
  }
}

TEST(Program, AReportThatCannotBeWrittenFails) {
  TempDir tmpDir;
  for (const char* pcProgram : {HOPWISE_POSIX_PROGRAM, HOPWISE_WIN32_PROGRAM}) {
    // Opening /dev/full succeeds but writing to it fails with ENOSPC. As output may be buffered,
    // the error can surface as late as the final flush, and the status must still become 1.
    const auto tmpFull = RunProcess(
        {pcProgram}, [&] { ChangeDirOrDie(tmpDir.Path().c_str()); }, "", "/dev/full");
    EXPECT_EQ(tmpFull.iStatus, 1) << pcProgram;
    EXPECT_NE(tmpFull.sErr.find(": cannot write the report to standard output"), std::string::npos)
        << tmpFull.sErr;

    const auto tmpClosed = RunProcess({pcProgram}, [&] {
      ChangeDirOrDie(tmpDir.Path().c_str());
      // The program starts without descriptor 1, so its writes fail with EBADF, provided it opens
      // nothing first that would take the free number.
      close(1);
    });
    EXPECT_EQ(tmpClosed.iStatus, 1) << pcProgram;
    EXPECT_NE(tmpClosed.sErr.find(": cannot write the report to standard output"),
              std::string::npos)
        << tmpClosed.sErr;
  }
}

}  // namespace
