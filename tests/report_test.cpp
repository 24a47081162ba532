/*
 * Compares the report written in process with golden files, byte for byte, and checks what remains
 * of it when rows do not fit. Both profiles go through one template helper, which also expects
 * status 0 and no error text. The last test builds its expected text itself, from a directory deep
 * enough to overflow most rows.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "hopwise/hopwise.h"
#include "roundtrip.h"

namespace {

// Binary mode keeps line endings as stored. An unreadable file is recorded as a failure and gives
// an empty string.
std::string ReadFile(const std::string& sPath) {
  std::ifstream tmpFile(sPath, std::ios::binary);
  EXPECT_TRUE(tmpFile) << sPath;
  return {std::istreambuf_iterator<char>(tmpFile), std::istreambuf_iterator<char>()};
}

template <class P>
void ExpectGolden(const char* sCurrDir, const char* pcGolden, std::size_t iBytes) {
  std::ostringstream tmpOut;
  std::ostringstream tmpErr;
  EXPECT_EQ(hopwise::roundtrip::WriteReport<P>(sCurrDir, tmpOut, tmpErr, "hopwise-test"), 0);
  const std::string sGolden = ReadFile(std::string(HOPWISE_TEST_GOLDEN_DIR "/") + pcGolden);
  // Checks the golden file itself, so that an edited or converted one is noticed.
  EXPECT_EQ(sGolden.size(), iBytes);
  EXPECT_EQ(tmpOut.str(), sGolden);
  EXPECT_EQ(tmpErr.str(), "");
}

TEST(Report, PosixFromCygdriveSrcWork) {
  ExpectGolden<hopwise::Posix>("/cygdrive/d/src/work", "report-posix.txt", 442);
}

TEST(Report, Win32FromDSrcWork) {
  ExpectGolden<hopwise::Win32>("D:\\src\\work", "report-win32.txt", 370);
}

TEST(Report, RowsThatDoNotFitAreNamedAndLeftOut) {
  // 160 components: every row climbs 480 bytes, and only row 3, whose rest
  // is 15 bytes, still fits the 500-byte buffer.
  std::string sDeep;
  for (int iTmp = 0; iTmp < 160; ++iTmp) {
    sDeep += "/q";
  }
  std::ostringstream tmpOut;
  std::ostringstream tmpErr;
  EXPECT_EQ(hopwise::roundtrip::WriteReport<hopwise::Posix>(sDeep.c_str(), tmpOut, tmpErr,
                                                            "hopwise-posix"),
            1);
  const std::string sErr = tmpErr.str();
  // 480 bytes of climbing, 30 for "cygdrive/d/vesk/dravo/vesk.txt" and 1 for the NUL; row 3 needs
  // 480 + 15 + 1 = 496.
  EXPECT_NE(sErr.find("hopwise-posix: row 0: the relative form needs 511 bytes"), std::string::npos)
      << sErr;
  for (const char* pcRow : {"row 1:", "row 2:", "row 4:"}) {
    EXPECT_NE(sErr.find(pcRow), std::string::npos) << sErr;
  }
  EXPECT_EQ(sErr.find("row 3:"), std::string::npos) << sErr;
  std::string sRel;
  for (int iTmp = 0; iTmp < 160; ++iTmp) {
    sRel += "../";
  }
  EXPECT_EQ(tmpOut.str(),
            "\n\n\n\n/cygdrive/d/temp\n" + sRel + "cygdrive/d/temp\n/cygdrive/d/temp");
}

}  // namespace
