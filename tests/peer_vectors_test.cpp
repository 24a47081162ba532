// Cases from other path libraries' own test suites, each with hopwise's
// answer and whether it must equal the peer's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/test_support.h"

namespace {

using hopwise::test::Op;

// Turns %XX into one byte, so a field can hold a tab or a line break: a%09b gives a, tab, b. A %
// with fewer than two characters after it is kept as it is; two that are not hex make std::stoi
// throw.
std::string Decode(const std::string& sField) {
  if (sField == "<empty>") {
    return "";
  }
  std::string sOut;
  for (std::size_t iTmp = 0; iTmp < sField.size(); ++iTmp) {
    if (sField[iTmp] == '%' && iTmp + 2 < sField.size()) {
      sOut += static_cast<char>(std::stoi(sField.substr(iTmp + 1, 2), nullptr, 16));
      iTmp += 2;
    } else {
      sOut += sField[iTmp];
    }
  }
  return sOut;
}

std::vector<std::string> Fields(const std::string& sLine) {
  std::vector<std::string> sFields;
  std::stringstream tmpStream(sLine);
  std::string sField;
  while (std::getline(tmpStream, sField, '\t')) {
    sFields.push_back(sField);
  }
  // getline reports no field after a final tab, so "a<tab>" would give one field instead of two.
  if (!sLine.empty() && sLine.back() == '\t') {
    sFields.emplace_back();
  }
  return sFields;
}

// Any negative return becomes <too long>, a text Decode leaves unchanged, so a row can expect it.
template <class P>
std::string Ours(Op op, const std::string& sPath, const std::string& sBase) {
  std::vector<char> acOut(4 * P::kCapacity);
  const std::ptrdiff_t iLen =
      hopwise::test::Convert<P>(op, sPath.c_str(), acOut.data(), acOut.size(), sBase.c_str());
  return iLen < 0 ? "<too long>" : std::string(acOut.data());
}

TEST(PeerVectors, EveryRowGivesOurExpectedAnswer) {
  std::ifstream tmpFile(HOPWISE_TEST_DATA_DIR "/peer-vectors.tsv");
  ASSERT_TRUE(tmpFile) << "cannot open the peer vectors";
  std::string sLine;
  std::getline(tmpFile, sLine);  // header
  int iRows = 0;
  while (std::getline(tmpFile, sLine)) {
    const auto sFields = Fields(sLine);
    // Field 7, our expected answer, is the highest index read below.
    ASSERT_GE(sFields.size(), 8u) << sLine;
    const std::string& sStyle = sFields[1];
    const Op op = sFields[2] == "relative" ? Op::kAbs2Rel : Op::kRel2Abs;
    const std::string sBase = Decode(sFields[3]);
    const std::string sPath = Decode(sFields[4]);
    const std::string sOurs = sStyle == "win32" ? Ours<hopwise::Win32>(op, sPath, sBase)
                                                : Ours<hopwise::Posix>(op, sPath, sBase);
    EXPECT_EQ(sOurs, Decode(sFields[7])) << sFields[0] << ": " << sStyle << " " << sFields[2]
                                         << " base \"" << sBase << "\" path \"" << sPath << "\"";
    // Only these rows must also match field 5, the peer's answer.
    if (sFields[6] == "agree") {
      EXPECT_EQ(sOurs, Decode(sFields[5])) << sFields[0];
    }
    ++iRows;
  }
  // Keeps a truncated data file from passing with few or no rows checked.
  EXPECT_GT(iRows, 300);
}

}  // namespace
