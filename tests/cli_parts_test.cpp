// The hopwise command's pieces in-process: the option parser, the shell
// reading of paths (against a known current directory), the literal
// reading, and the record splitter.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter.h"
#include "hopwise/hopwise.h"
#include "normalise.h"
#include "options.h"
#include "splitter.h"

namespace {

using hopwise::cli::BaseFailure;
using hopwise::cli::Command;
using hopwise::cli::Converter;
using hopwise::cli::Failure;
using hopwise::cli::ParseOutcome;
using hopwise::cli::RecordSplitter;
using hopwise::cli::Style;
using Action = ParseOutcome::Action;

ParseOutcome ParseWords(std::vector<std::string> sWords) {
  sWords.insert(sWords.begin(), "hopwise");
  std::vector<char*> pcArgv;
  for (auto& sWord : sWords) {
    pcArgv.push_back(sWord.data());
  }
  pcArgv.push_back(nullptr);
  static std::vector<std::string> sKeep;  // the options point into the words
  sKeep = std::move(sWords);
  return hopwise::cli::Parse(static_cast<int>(pcArgv.size() - 1), pcArgv.data(), Style::kPosix);
}

TEST(CliParse, OptionsAndOperandsInAnyOrder) {
  ParseOutcome tmpOutcome = ParseWords({"abs", "x", "-zlb/a", "--style", "win32", "--", "-y", "-"});
  ASSERT_EQ(tmpOutcome.eAction, Action::kRun) << tmpOutcome.sError;
  const auto& tmpOpts = tmpOutcome.tmpOptions;
  EXPECT_EQ(tmpOpts.eCommand, Command::kAbs);
  EXPECT_EQ(tmpOpts.eStyle, Style::kWin32);
  EXPECT_TRUE(tmpOpts.bZero);
  EXPECT_TRUE(tmpOpts.bLiteral);
  ASSERT_NE(tmpOpts.pcBase, nullptr);
  EXPECT_STREQ(tmpOpts.pcBase, "/a");
  ASSERT_EQ(tmpOpts.pcPaths.size(), 3U);
  EXPECT_STREQ(tmpOpts.pcPaths[0], "x");
  EXPECT_STREQ(tmpOpts.pcPaths[1], "-y");
  EXPECT_STREQ(tmpOpts.pcPaths[2], "-");

  tmpOutcome = ParseWords({"rel", "--ba=/b", "--lit", "-s", "posix", "-b", "/c"});
  ASSERT_EQ(tmpOutcome.eAction, Action::kRun) << tmpOutcome.sError;
  EXPECT_STREQ(tmpOutcome.tmpOptions.pcBase, "/c");
  EXPECT_TRUE(tmpOutcome.tmpOptions.bLiteral);
  EXPECT_EQ(tmpOutcome.tmpOptions.eStyle, Style::kPosix);
  EXPECT_TRUE(tmpOutcome.tmpOptions.pcPaths.empty());
}

TEST(CliParse, HelpVersionAndUsageErrors) {
  struct Row {
    std::vector<std::string> sWords;
    Action eAction;
    std::string sError;
  };
  const std::vector<Row> kRows = {
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"rel", "/a", "--help"}, Action::kHelp, ""},
      {{"abs", "-zh"}, Action::kHelp, ""},
      {{"rel", "--vers"}, Action::kVersion, ""},
      {{}, Action::kUsageError, "missing command: rel or abs"},
      {{"move"}, Action::kUsageError, "unknown command 'move': rel or abs"},
      {{"-b", "/a", "rel"}, Action::kUsageError, "missing command before '-b': rel or abs"},
      {{"--help=x"}, Action::kUsageError, "option '--help' takes no argument"},
      {{"rel", "--help=x"}, Action::kUsageError, "option '--help' takes no argument"},
      {{"rel", "--zero=1"}, Action::kUsageError, "option '--zero' takes no argument"},
      {{"rel", "--bogus"}, Action::kUsageError, "option '--bogus' is not recognised"},
      {{"rel", "-zq"}, Action::kUsageError, "option '-q' is not recognised"},
      {{"rel", "-b"}, Action::kUsageError, "option '-b' needs an argument"},
      {{"abs", "--base"}, Action::kUsageError, "option '--base' needs an argument"},
      {{"rel", "-s", "dos"}, Action::kUsageError, "unknown style 'dos': posix or win32"},
      {{"rel", "--style=dos"}, Action::kUsageError, "unknown style 'dos': posix or win32"},
  };
  for (const Row& tmpRow : kRows) {
    std::string sName;
    for (const auto& sWord : tmpRow.sWords) {
      sName += " " + sWord;
    }
    const ParseOutcome tmpOutcome = ParseWords(tmpRow.sWords);
    EXPECT_EQ(tmpOutcome.eAction, tmpRow.eAction) << sName;
    EXPECT_EQ(tmpOutcome.sError, tmpRow.sError) << sName;
  }
}

// One path read the shell's way against a known current directory.
struct ShellRow {
  Style eStyle;
  Command eCommand;
  const char* pcCurrentDir;
  const char* pcBase;  // nullptr: the current directory
  std::string sPath;
  std::string sWant;  // when eFailure is kNone
  Failure eFailure = Failure::kNone;
};

template <class P>
hopwise::cli::Conversion ConvertRow(const ShellRow& tmpRow, bool bLiteral,
                                    BaseFailure& eBaseFailure, std::string& sText) {
  Converter<P> tmpConv(tmpRow.eCommand, bLiteral, tmpRow.pcBase, tmpRow.pcCurrentDir);
  eBaseFailure = tmpConv.Status();
  const hopwise::cli::Conversion tmpResult = tmpConv.Convert(tmpRow.sPath);
  sText = std::string(tmpResult.sText);  // the converter owns the bytes
  return tmpResult;
}

hopwise::cli::Conversion ConvertRow(const ShellRow& tmpRow, bool bLiteral,
                                    BaseFailure& eBaseFailure, std::string& sText) {
  return tmpRow.eStyle == Style::kWin32
             ? ConvertRow<hopwise::Win32>(tmpRow, bLiteral, eBaseFailure, sText)
             : ConvertRow<hopwise::Posix>(tmpRow, bLiteral, eBaseFailure, sText);
}

const Style kP = Style::kPosix;
const Style kW = Style::kWin32;
const Command kRel = Command::kRel;
const Command kAbs = Command::kAbs;
const char* const kCwd = "/tmp/fx";
const char* const kWinCwd = "Z:\\tmp\\fx";

const std::vector<ShellRow>& ShellRows() {
  static std::string sDeep;
  for (int iTmp = 0; iTmp < 200; ++iTmp) {
    sDeep += "/q";
  }
  static const std::vector<ShellRow> kRows = {
      // A relative base and relative operands start at the current directory.
      {kP, kRel, kCwd, ".", "/tmp/fx/a", "a"},
      {kP, kRel, kCwd, ".", "a", "a"},
      {kP, kRel, kCwd, "..", "a/b", "fx/a/b"},
      {kP, kRel, kCwd, "sub/../x", "/tmp/fx/x/y", "y"},
      {kP, kRel, kCwd, nullptr, "../b", "../b"},
      {kP, kRel, kCwd, "/srv", "q", "../tmp/fx/q"},
      // The same place is ".".
      {kP, kRel, kCwd, "/tmp/fx", "/tmp/fx", "."},
      {kP, kRel, kCwd, "/tmp/fx/", ".", "."},
      {kP, kRel, kCwd, "/", "//", "."},
      {kP, kRel, kCwd, "/a/b/..", "/a", "."},
      // "." and ".." in either input, separator runs.
      {kP, kRel, kCwd, "/a/./b", "/a/b/c", "c"},
      {kP, kRel, kCwd, "/a//b/", "/a/b/../c/./d/", "../c/d"},
      {kP, kRel, kCwd, "/a/b/../../..", "/x", "x"},
      {kP, kRel, kCwd, "/", "/../x", "x"},
      {kP, kRel, kCwd, "/a/b", "/", "../.."},
      {kP, kRel, kCwd, "/a", "/a/..b/c..", "..b/c.."},
      // abs: absolute operands stand, relative ones go from the base.
      {kP, kAbs, kCwd, "/a/b", "/x/y", "/x/y"},
      {kP, kAbs, kCwd, "/a/b", "/x/../../y/", "/y"},
      {kP, kAbs, kCwd, "/a/b", "../c", "/a/c"},
      {kP, kAbs, kCwd, "/a/b", ".", "/a/b"},
      {kP, kAbs, kCwd, "/a/b", "..//c", "/a/c"},
      {kP, kAbs, kCwd, "/a/b", "c/./d/../e/", "/a/b/c/e"},
      {kP, kAbs, kCwd, "/a/b", "x/../../../..", "/"},
      {kP, kAbs, kCwd, "/a/./b/", "c", "/a/b/c"},
      {kP, kAbs, kCwd, "x", "y", "/tmp/fx/x/y"},
      {kP, kAbs, kCwd, nullptr, "..", "/tmp"},
      // What no path is.
      {kP, kRel, kCwd, "/a", "", "", Failure::kEmpty},
      {kP, kAbs, kCwd, "/a", "", "", Failure::kEmpty},
      {kP, kRel, kCwd, "/a", std::string("/a/b\0c", 6), "", Failure::kHasNul},
      {kP, kRel, kCwd, "/a", std::string(500, 'x'), "", Failure::kTooLong},
      {kP, kRel, "", "/a", "x", "", Failure::kNoCurrentDir},
      {kP, kRel, kCwd, "/a", std::string(499, 'x'), "", Failure::kAbsoluteTooLong},
      // 200 parent steps and the path: 902 bytes.
      {kP, kRel, kCwd, sDeep.c_str(), "/z/" + std::string(300, 'z'), "", Failure::kResultTooLong},

      // win32: a drive makes a path absolute; "\x" is on the base's drive.
      {kW, kRel, kWinCwd, ".", "Z:\\tmp\\fx\\a", "a"},
      {kW, kRel, kWinCwd, "..", "a", "fx\\a"},
      {kW, kRel, kWinCwd, "D:\\src\\work", "C:\\temp", "..\\..\\..\\C:\\temp"},
      {kW, kRel, kWinCwd, "D:\\src\\work", "\\temp", "..\\..\\temp"},
      {kW, kRel, kWinCwd, "D:\\src", "a\\b", "..\\..\\Z:\\tmp\\fx\\a\\b"},
      {kW, kRel, kWinCwd, "\\src", "Z:\\src\\x", "x"},
      {kW, kRel, kWinCwd, "d:\\src", "D:\\src\\a", "a"},
      {kW, kRel, kWinCwd, "D:\\a\\.\\b", "D:\\a\\b\\c\\", "c"},
      {kW, kRel, kWinCwd, "D:\\src", "D:\\src", "."},
      {kW, kRel, kWinCwd, "D:\\src", "D:", ".."},
      // Only the backslash separates.
      {kW, kRel, kWinCwd, "D:\\src", "D:\\src\\a/..\\b", "a/..\\b"},
      {kW, kRel, kWinCwd, "D:\\src", "D:\\..\\x", "", Failure::kNoDrive},
      {kW, kRel, kWinCwd, "D:\\src", "C:x", "", Failure::kDriveRelative},
      {kW, kRel, kWinCwd, "D:\\src", "C:/x", "", Failure::kDriveRelative},
      {kW, kRel, kWinCwd, "D:\\src", "\\\\srv\\share", "", Failure::kUnc},
      {kW, kAbs, kWinCwd, "D:\\src\\work", "..\\..\\..\\C:\\temp", "C:\\temp"},
      // A drive named by a relative path prints in upper case too.
      {kW, kAbs, kWinCwd, "D:\\a\\b", "..\\..\\..\\c:\\x", "C:\\x"},
      {kW, kAbs, kWinCwd, "D:\\a\\b", "..\\..\\..\\c:", "C:\\"},
      {kW, kAbs, kWinCwd, "D:\\src\\work", "..\\..", "D:\\"},
      {kW, kAbs, kWinCwd, "D:\\src\\work", "..\\..\\..", "", Failure::kNoDrive},
      {kW, kAbs, kWinCwd, "D:\\src\\work", "..\\..\\..\\x", "", Failure::kNoDrive},
      {kW, kAbs, kWinCwd, "D:\\src", "c:\\x\\..\\y", "C:\\y"},
      {kW, kAbs, kWinCwd, "D:\\src", "\\temp\\.", "D:\\temp"},
      {kW, kAbs, kWinCwd, "D:\\src", "D:", "D:\\"},
      {kW, kAbs, kWinCwd, "D:\\src", ".\\a\\\\b\\", "D:\\src\\a\\b"},
      {kW, kAbs, kWinCwd, "D:\\src", "C:\\..\\..", "", Failure::kNoDrive},
      {kW, kAbs, kWinCwd, nullptr, "q", "Z:\\tmp\\fx\\q"},
  };
  return kRows;
}

std::string RowName(const ShellRow& tmpRow) {
  return std::string(tmpRow.eStyle == kW ? "win32 " : "posix ") +
         (tmpRow.eCommand == kRel ? "rel" : "abs") + " in '" + tmpRow.pcCurrentDir + "' -b '" +
         (tmpRow.pcBase != nullptr ? tmpRow.pcBase : "(none)") + "' '" +
         tmpRow.sPath.substr(0, 40) + "'";
}

TEST(CliShellReading, FromTheCurrentDirectoryNormalised) {
  for (const ShellRow& tmpRow : ShellRows()) {
    SCOPED_TRACE(RowName(tmpRow));
    BaseFailure eBase = BaseFailure::kNone;
    std::string sText;
    const auto tmpResult = ConvertRow(tmpRow, false, eBase, sText);
    EXPECT_EQ(eBase, BaseFailure::kNone);
    EXPECT_EQ(static_cast<int>(tmpResult.eFailure), static_cast<int>(tmpRow.eFailure));
    EXPECT_EQ(sText, tmpRow.sWant);
  }
}

TEST(CliShellReading, BasesThatCannotBeUsed) {
  struct Row {
    Style eStyle;
    const char* pcCurrentDir;
    const char* pcBase;
    BaseFailure eWant;
  };
  const std::string sLong(500, 'b');
  const std::string sDeep = "/" + std::string(480, 'd');
  const std::vector<Row> kRows = {
      {kP, "", nullptr, BaseFailure::kNoCurrentDir},
      {kP, "", "rel", BaseFailure::kNoCurrentDir},
      {kP, "", "/abs", BaseFailure::kNone},
      {kP, kCwd, sLong.c_str(), BaseFailure::kTooLong},
      {kP, sDeep.c_str(), "xxxxxxxxxxxxxxxxxxxxxxxxx", BaseFailure::kTooLong},
      {kW, kWinCwd, "D:\\..", BaseFailure::kNoDrive},
      {kW, kWinCwd, "C:x", BaseFailure::kDriveRelative},
      {kW, kWinCwd, "\\\\srv\\share", BaseFailure::kUnc},
      {kW, "", "\\src", BaseFailure::kNoCurrentDir},
      {kW, kWinCwd, "\\src", BaseFailure::kNone},
  };
  for (const Row& tmpRow : kRows) {
    SCOPED_TRACE(std::string(tmpRow.pcBase != nullptr ? tmpRow.pcBase : "(none)").substr(0, 30));
    const ShellRow tmpShell{tmpRow.eStyle, kRel, tmpRow.pcCurrentDir, tmpRow.pcBase, "/x", ""};
    BaseFailure eBase = BaseFailure::kNone;
    std::string sText;
    ConvertRow(tmpShell, false, eBase, sText);
    EXPECT_EQ(static_cast<int>(eBase), static_cast<int>(tmpRow.eWant));
  }
}

// --literal is the library's length form on the bytes given, the current
// directory as GetCurrentDir gives it standing in for a missing base.
template <class P>
std::string Library(const ShellRow& tmpRow, std::ptrdiff_t& iLen) {
  char acOut[2000];
  const std::string_view sBase = tmpRow.pcBase != nullptr ? tmpRow.pcBase : tmpRow.pcCurrentDir;
  iLen = tmpRow.eCommand == kRel ? hopwise::Abs2Rel<P>(tmpRow.sPath, acOut, sizeof acOut, sBase)
                                 : hopwise::Rel2Abs<P>(tmpRow.sPath, acOut, sizeof acOut, sBase);
  return iLen >= 0 ? std::string(acOut, static_cast<std::size_t>(iLen)) : std::string();
}

TEST(CliLiteralReading, EqualsTheLibrary) {
  for (const ShellRow& tmpRow : ShellRows()) {
    if (tmpRow.pcBase == nullptr && tmpRow.pcCurrentDir[0] == '\0') {
      continue;  // no base at all
    }
    SCOPED_TRACE(RowName(tmpRow));
    BaseFailure eBase = BaseFailure::kNone;
    std::string sText;
    const auto tmpResult = ConvertRow(tmpRow, true, eBase, sText);
    std::ptrdiff_t iLen = 0;
    const std::string sWant = tmpRow.eStyle == kW ? Library<hopwise::Win32>(tmpRow, iLen)
                                                  : Library<hopwise::Posix>(tmpRow, iLen);
    const std::size_t iCapacity =
        tmpRow.eStyle == kW ? hopwise::Win32::kCapacity : hopwise::Posix::kCapacity;
    Failure eWant = Failure::kNone;
    if (iLen == hopwise::kInputTooLong) {
      eWant = Failure::kTooLong;
    } else if (iLen == hopwise::kInputHasNul) {
      eWant = Failure::kHasNul;
    } else if (static_cast<std::size_t>(iLen) >= iCapacity) {
      eWant = Failure::kResultTooLong;
    }
    EXPECT_EQ(static_cast<int>(tmpResult.eFailure), static_cast<int>(eWant));
    EXPECT_EQ(sText, eWant == Failure::kNone ? sWant : "");
  }
}

// A path the fast check calls normal is one the builder leaves as it is
// and that holds no NUL byte (that takes the long way, to be reported);
// and one the builder leaves is called normal unless a name begins with
// "." (the check is cautious there). Wherever in an 8-byte word the fault
// falls (eight-byte words, sixteen-byte blocks, the overlapping last one).
template <class P>
void ExpectNormalCheckAgreesWithBuilder(const std::string& sPrefix) {
  constexpr char kSep = P::kSeparator;
  const std::string kFaults[] = {std::string(1, kSep) + kSep, std::string(1, kSep) + ".",
                                 std::string(1, kSep) + "..", std::string(1, '\0'),
                                 std::string(1, kSep)};
  for (std::size_t iLen = sPrefix.size() + 1; iLen <= 40; ++iLen) {
    for (std::size_t iAt = sPrefix.size(); iAt < iLen; ++iAt) {
      for (const std::string& sFault : kFaults) {
        std::string sPath = sPrefix;
        while (sPath.size() < iLen) {
          sPath += sPath.size() % 3 == 0 ? kSep : 'n';
        }
        sPath.replace(iAt, sFault.size(), sFault);
        sPath.resize(iLen, 'e');
        const auto eKind = hopwise::cli::Classify<P>(sPath);
        if (eKind != hopwise::cli::PathKind::kAbsolute) {
          continue;
        }
        hopwise::cli::PathBuilder<P> tmpBuilder;
        tmpBuilder.Apply(sPath);
        SCOPED_TRACE(std::string(P::kName) + " '" + sPath + "' (" + std::to_string(iLen) + ")");
        const bool bKept = tmpBuilder.View() == sPath && sPath.find('\0') == std::string::npos;
        const bool bDotName = sPath.find(std::string(1, kSep) + '.') != std::string::npos;
        EXPECT_EQ(hopwise::cli::IsNormal<P>(sPath, eKind), bKept && !bDotName);
      }
    }
  }
}

TEST(CliShellReading, NormalPathsAreRecognisedInEveryPosition) {
  ExpectNormalCheckAgreesWithBuilder<hopwise::Posix>("/");
  ExpectNormalCheckAgreesWithBuilder<hopwise::Win32>("D:\\");
  EXPECT_FALSE(
      hopwise::cli::IsNormal<hopwise::Win32>("d:\\abcdefgh", hopwise::cli::PathKind::kAbsolute));
  EXPECT_FALSE(hopwise::cli::IsNormal<hopwise::Posix>(".git/x", hopwise::cli::PathKind::kRelative));
}

// Leading ".." components of a relative path are normal; anything that
// normalising changes after them is not.
TEST(CliShellReading, RelativePathsKeepTheirLeadingParents) {
  const std::vector<std::pair<std::string, bool>> kRows = {
      {"a", true},      {"../x", true},  {"../../x/y", true},
      {"..", true},     {"../..", true}, {"../../abcdefghijklmnopq", true},
      {"..//x", false}, {"../", false},  {"../x/../y", false},
      {"../.", false},  {"x/..", false}, {"../../abcdefghijklmnop/./q", false},
      {"./x", false},   {"..x", false},  {std::string("../a\0b", 6), false},
  };
  for (const auto& [sPath, bWant] : kRows) {
    SCOPED_TRACE(sPath);
    EXPECT_EQ(hopwise::cli::IsNormalRelative<hopwise::Posix>(sPath), bWant);
    if (bWant) {
      hopwise::cli::PathBuilder<hopwise::Posix> tmpBuilder(true);
      tmpBuilder.Apply(sPath);
      EXPECT_EQ(tmpBuilder.View(), sPath);
    }
  }
}

// Splits sInput given in blocks of iBlock bytes; a too-long record shows
// as "<too long>".
std::vector<std::string> Split(const std::string& sInput, std::size_t iBlock, char cDelim,
                               std::size_t iMax, bool bStripCr) {
  RecordSplitter tmpSplitter(cDelim, iMax, bStripCr);
  std::vector<std::string> sRecords;
  std::size_t iAt = 0;
  RecordSplitter::Record tmpRecord;
  for (;;) {
    if (tmpSplitter.Next(tmpRecord)) {
      sRecords.push_back(tmpRecord.bTooLong ? "<too long>" : std::string(tmpRecord.sText));
      continue;
    }
    if (tmpSplitter.Ended()) {
      return sRecords;
    }
    const RecordSplitter::Span tmpSpace = tmpSplitter.Space();
    EXPECT_GE(tmpSpace.iSize, iBlock);
    const std::size_t iTake = std::min(iBlock, sInput.size() - iAt);
    if (iTake == 0) {
      tmpSplitter.Finish();
    } else {
      sInput.copy(tmpSpace.pcData, iTake, iAt);
      tmpSplitter.Commit(iTake);
      iAt += iTake;
    }
  }
}

TEST(CliSplitter, RecordsWhereverTheBlocksEnd) {
  const std::string sMax(9, 'm');
  const std::string sInput = "a\n\nbc\n" + sMax + "\n" + sMax + "x\nlong" + std::string(40, 'L') +
                             "\nd\r\n" + sMax + "\r\n" + sMax + "x\r\nlast";
  const std::vector<std::string> kLines = {"a",          "",  "bc", sMax,         "<too long>",
                                           "<too long>", "d", sMax, "<too long>", "last"};
  std::vector<std::string> kRaw = kLines;
  kRaw[6] = "d\r";
  kRaw[7] = "<too long>";  // without stripping, the CR makes it one byte too many
  for (std::size_t iBlock = 1; iBlock <= sInput.size(); ++iBlock) {
    SCOPED_TRACE("blocks of " + std::to_string(iBlock));
    EXPECT_EQ(Split(sInput, iBlock, '\n', 9, true), kLines);
    EXPECT_EQ(Split(sInput, iBlock, '\n', 9, false), kRaw);
  }
  EXPECT_EQ(Split(std::string("x\0\0y\n\0", 6), 2, '\0', 9, false),
            (std::vector<std::string>{"x", "", "y\n"}));
  EXPECT_EQ(Split("", 4, '\n', 9, false), std::vector<std::string>{});
  EXPECT_EQ(Split("only", 4, '\n', 9, false), std::vector<std::string>{"only"});
  EXPECT_EQ(Split(std::string(30, 'z'), 4, '\n', 9, false), std::vector<std::string>{"<too long>"});
}

TEST(CliSplitter, CrLfLineOfTheLimitAcrossABlock) {
  // A 499-byte CR LF line whose CR ends a 64 KiB block.
  const std::string sLine(499, 'p');
  std::string sInput(RecordSplitter::kBlock - 501, 'f');
  sInput += "\n" + sLine + "\r\n" + sLine + "\r\n";
  ASSERT_EQ(sInput[RecordSplitter::kBlock - 1], '\r');
  EXPECT_EQ(Split(sInput, RecordSplitter::kBlock, '\n', 499, true),
            (std::vector<std::string>{"<too long>", sLine, sLine}));
}

}  // namespace
