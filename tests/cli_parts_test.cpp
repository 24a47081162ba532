// The hopwise command's pieces in-process: the option parser, the shell
// reading of paths (against a known current directory), the literal
// reading, and the record splitter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter.h"
#include "hopwise/hopwise.h"
#include "options.h"
#include "shell_rows.h"
#include "splitter.h"

namespace {

using hopwise::cli::Command;
using hopwise::cli::Converter;
using hopwise::cli::ParseOutcome;
using hopwise::cli::RecordSplitter;
using hopwise::cli::Style;
using hopwise::test::ShellRow;
using Action = ParseOutcome::Action;

// Builds an argument vector as main receives it: the program name first, a closing null pointer,
// and a count that leaves that null out. The outcome holds pointers into the static copy below, so
// each call invalidates the pcBase and pcPaths of the outcome before it.
ParseOutcome ParseWords(std::vector<std::string> sWords) {
  sWords.insert(sWords.begin(), "hopwise");
  std::vector<char*> pcArgv;
  for (auto& sWord : sWords) {
    // Taken only after the insert above, which moves the strings; a short string keeps its
    // characters inside the object, so an earlier pointer would be left behind.
    pcArgv.push_back(sWord.data());
  }
  pcArgv.push_back(nullptr);
  static std::vector<std::string> sKeep;  // the options point into the words
  // Moving the vector hands over its buffer, so the string objects stay where they are and the
  // pointers in pcArgv remain good. A copy would leave them pointing into sWords, which dies on
  // return.
  sKeep = std::move(sWords);
  return hopwise::cli::Parse(static_cast<int>(pcArgv.size() - 1), pcArgv.data(), Style::kPosix);
}

TEST(CliParse, OptionsAndOperandsInAnyOrder) {
  // In "-zlb/a" the flags z and l are followed by b, which takes the rest of the word, "/a", as
  // its argument. After "--" even "-y" is a path, which leaves three paths: "x", "-y" and "-".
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

  // Long options may be shortened as long as they stay unambiguous, and of two bases the later one
  // counts: "-b /c" replaces the "/b" of "--ba=/b".
  tmpOutcome = ParseWords({"rel", "--ba=/b", "--lit", "-S", "posix", "-b", "/c"});
  ASSERT_EQ(tmpOutcome.eAction, Action::kRun) << tmpOutcome.sError;
  EXPECT_STREQ(tmpOutcome.tmpOptions.pcBase, "/c");
  EXPECT_TRUE(tmpOutcome.tmpOptions.bLiteral);
  EXPECT_EQ(tmpOutcome.tmpOptions.eStyle, Style::kPosix);
  EXPECT_TRUE(tmpOutcome.tmpOptions.pcPaths.empty());
}

// realpath's spellings: --relative-to is the base of rel, -m, -s and
// their long forms change nothing, and -s takes no argument, so the word
// after it is a path; the style is -S.
TEST(CliParse, RealpathOptions) {
  struct Row {
    std::vector<std::string> sWords;
    const char* pcBase;
    Style eStyle;
    std::vector<std::string> sPaths;
  };
  // A null pcBase means that no base was given. The two rows with both -b and --relative-to show
  // that they set the same option, the later one winning in either order. "-mSwin32" ends a
  // cluster with an option whose argument is attached.
  const std::vector<Row> kRows = {
      {{"rel", "--relative-to=/a", "x"}, "/a", Style::kPosix, {"x"}},
      {{"rel", "--relative-to", "/a", "x"}, "/a", Style::kPosix, {"x"}},
      {{"rel", "--relative-t=/a"}, "/a", Style::kPosix, {}},
      {{"rel", "-b", "/a", "--relative-to=/b"}, "/b", Style::kPosix, {}},
      {{"rel", "--relative-to=/b", "-b/a"}, "/a", Style::kPosix, {}},
      {{"rel", "-m", "-s", "--strip", "--no-symlinks", "--canonicalize-missing", "x"},
       nullptr,
       Style::kPosix,
       {"x"}},
      {{"rel", "-msz", "x"}, nullptr, Style::kPosix, {"x"}},
      {{"rel", "-s", "win32", "x"}, nullptr, Style::kPosix, {"win32", "x"}},
      {{"rel", "-S", "win32", "x"}, nullptr, Style::kWin32, {"x"}},
      {{"rel", "-mSwin32"}, nullptr, Style::kWin32, {}},
      {{"abs", "-m", "-s", "-b", "/a", "x"}, "/a", Style::kPosix, {"x"}},
  };
  for (const Row& tmpRow : kRows) {
    std::string sName;
    for (const auto& sWord : tmpRow.sWords) {
      sName += " " + sWord;
    }
    SCOPED_TRACE(sName);
    const ParseOutcome tmpOutcome = ParseWords(tmpRow.sWords);
    ASSERT_EQ(tmpOutcome.eAction, Action::kRun) << tmpOutcome.sError;
    const auto& tmpOpts = tmpOutcome.tmpOptions;
    EXPECT_EQ(tmpOpts.eStyle, tmpRow.eStyle);
    if (tmpRow.pcBase == nullptr) {
      EXPECT_EQ(tmpOpts.pcBase, nullptr);
    } else {
      ASSERT_NE(tmpOpts.pcBase, nullptr);
      EXPECT_STREQ(tmpOpts.pcBase, tmpRow.pcBase);
    }
    // Holds for every row: neither -s nor -m nor their long forms may turn on the literal reading.
    EXPECT_FALSE(tmpOpts.bLiteral);
    // Fatal on purpose: the loop below indexes pcPaths by the expected count and would run past
    // its end if fewer paths came back.
    ASSERT_EQ(tmpOpts.pcPaths.size(), tmpRow.sPaths.size());
    for (std::size_t iTmp = 0; iTmp < tmpRow.sPaths.size(); ++iTmp) {
      // The std::string on the right makes this a comparison of characters, not of pointers.
      EXPECT_EQ(tmpOpts.pcPaths[iTmp], tmpRow.sPaths[iTmp]);
    }
  }
}

TEST(CliParse, HelpVersionAndUsageErrors) {
  struct Row {
    std::vector<std::string> sWords;
    Action eAction;
    std::string sError;
  };
  // Help and version are accepted before the command or after it, but another option before the
  // command is an error. "--relative" fits both --relative-to and --relative-base, and "--st" both
  // --style and --strip, so they are refused. In "-s=x" the s takes no argument, so the "=" is
  // read as the next option letter.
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
      {{"rel", "-S", "dos"}, Action::kUsageError, "unknown style 'dos': posix or win32"},
      {{"rel", "--style=dos"}, Action::kUsageError, "unknown style 'dos': posix or win32"},
      {{"abs", "--relative-to=/a"},
       Action::kUsageError,
       "option '--relative-to' is for rel; abs takes --base"},
      {{"rel", "--relative=/a"}, Action::kUsageError, "option '--relative' is ambiguous"},
      {{"rel", "--st=posix"}, Action::kUsageError, "option '--st' is ambiguous"},
      {{"rel", "-s=x"}, Action::kUsageError, "option '-=' is not recognised"},
      {{"rel", "--strip=x"}, Action::kUsageError, "option '--strip' takes no argument"},
  };
  for (const Row& tmpRow : kRows) {
    std::string sName;
    for (const auto& sWord : tmpRow.sWords) {
      sName += " " + sWord;
    }
    const ParseOutcome tmpOutcome = ParseWords(tmpRow.sWords);
    EXPECT_EQ(tmpOutcome.eAction, tmpRow.eAction) << sName;
    // Checked for help and version too, where sError must be empty.
    EXPECT_EQ(tmpOutcome.sError, tmpRow.sError) << sName;
  }
}

// A row of the shared table through the command's converter, against a
// current directory of "/tmp/fx" (win32 "Z:\tmp\fx").
template <class P>
std::ptrdiff_t ConvertRow(const ShellRow& tmpRow, bool bLiteral, std::ptrdiff_t& iBase,
                          std::string& sText) {
  hopwise::cli::Options tmpOpts;
  tmpOpts.eCommand = tmpRow.bRel ? Command::kRel : Command::kAbs;
  tmpOpts.bLiteral = bLiteral;
  tmpOpts.pcBase = tmpRow.pcBase;
  // The literal rows are compared with Library(), which knows only one base, so a relative base is
  // left out there.
  tmpOpts.pcRelativeBase = bLiteral ? nullptr : tmpRow.pcRelative;
  auto pcConv = std::make_unique<Converter<P>>(tmpOpts, tmpRow.bWin32 ? "Z:\\tmp\\fx" : "/tmp/fx");
  // A base that cannot be used shows up on construction, before any path is converted. It goes to
  // the caller in iBase, with a return value of 0 and sText untouched, so iBase has to be looked
  // at before the other two.
  iBase = pcConv->Status();
  if (iBase != 0) {
    return 0;
  }
  std::vector<char> acOut(Converter<P>::kResultRoom);
  // A result of zero or more is the length of the text in acOut; a negative one is a status, and
  // sText is then emptied.
  const std::ptrdiff_t iLen = pcConv->Convert(tmpRow.sPath, acOut.data());
  sText = iLen >= 0 ? std::string(acOut.data(), static_cast<std::size_t>(iLen)) : "";
  return iLen;
}

// Turns the row's bWin32 into the template argument. The explicit <hopwise::Win32> or
// <hopwise::Posix> selects the template above, so this overload does not call itself.
std::ptrdiff_t ConvertRow(const ShellRow& tmpRow, bool bLiteral, std::ptrdiff_t& iBase,
                          std::string& sText) {
  return tmpRow.bWin32 ? ConvertRow<hopwise::Win32>(tmpRow, bLiteral, iBase, sText)
                       : ConvertRow<hopwise::Posix>(tmpRow, bLiteral, iBase, sText);
}

// Labels a row in failure messages. The path is cut to 40 bytes, since the table may hold very
// long ones, and a null base is shown as "(none)".
std::string RowName(const ShellRow& tmpRow) {
  return std::string(tmpRow.bWin32 ? "win32 " : "posix ") + (tmpRow.bRel ? "rel" : "abs") +
         " -b '" + (tmpRow.pcBase != nullptr ? tmpRow.pcBase : "(none)") + "' '" +
         tmpRow.sPath.substr(0, 40) + "'";
}

TEST(CliShellReading, FromTheCurrentDirectoryNormalised) {
  for (const ShellRow& tmpRow : hopwise::test::ShellRows()) {
    SCOPED_TRACE(RowName(tmpRow));
    std::ptrdiff_t iBase = 0;
    std::string sText;
    const std::ptrdiff_t iLen = ConvertRow(tmpRow, false, iBase, sText);
    EXPECT_EQ(iBase, 0);
    // Any length is folded to 0 so that it can be compared with the status: a row that converts
    // has iStatus 0, and a failing one has the negative status itself and an empty sWant.
    EXPECT_EQ(iLen < 0 ? iLen : 0, tmpRow.iStatus);
    EXPECT_EQ(sText, tmpRow.sWant);
  }
}

TEST(CliShellReading, BasesThatCannotBeUsed) {
  struct Row {
    bool bWin32;
    const char* pcCurrentDir;
    const char* pcBase;
    const char* pcRelative;
    std::ptrdiff_t iWant;
  };
  // One byte more than the 4095 the posix style takes. The row below keeps only a pointer to it,
  // so it must outlive kRows.
  const std::string sLong(4096, 'b');
  // An empty current directory matters only when the base depends on it: "/abs" still gives 0,
  // while no base, "rel" and the win32 "\src", which lacks a drive, give kNoCurrentDir. "C:x"
  // needs the current directory of C:, but the current one is on Z:. A server without a share,
  // "\\srv", is not absolute; with a share it is.
  const std::vector<Row> kRows = {
      {false, "", nullptr, nullptr, hopwise::kNoCurrentDir},
      {false, "", "rel", nullptr, hopwise::kNoCurrentDir},
      {false, "", "/abs", nullptr, 0},
      {false, "/tmp/fx", "", nullptr, hopwise::kEmptyPath},
      {false, "/tmp/fx", "/a", "", hopwise::kEmptyPath},
      {false, "/tmp/fx", sLong.c_str(), nullptr, hopwise::kInputTooLong},
      {true, "Z:\\tmp", "C:x", nullptr, hopwise::cli::kDriveNotCurrent},
      {true, "Z:\\tmp", "\\\\srv", nullptr, hopwise::kNotAbsolute},
      {true, "Z:\\tmp", "\\\\srv\\share", nullptr, 0},
      {true, "", "\\src", nullptr, hopwise::kNoCurrentDir},
      {true, "Z:\\tmp", "\\src", nullptr, 0},
  };
  for (const Row& tmpRow : kRows) {
    SCOPED_TRACE(std::string(tmpRow.pcBase != nullptr ? tmpRow.pcBase : "(none)").substr(0, 30));
    hopwise::cli::Options tmpOpts;
    tmpOpts.pcBase = tmpRow.pcBase;
    tmpOpts.pcRelativeBase = tmpRow.pcRelative;
    const std::ptrdiff_t iStatus =
        tmpRow.bWin32
            ? std::make_unique<Converter<hopwise::Win32>>(tmpOpts, tmpRow.pcCurrentDir)->Status()
            : std::make_unique<Converter<hopwise::Posix>>(tmpOpts, tmpRow.pcCurrentDir)->Status();
    EXPECT_EQ(iStatus, tmpRow.iWant);
  }
}

// A relative rel operand or base joined to "/tmp/fx" must fit the 4095
// bytes of the normalised reading once normalised; abs takes the operand
// as it is.
TEST(CliShellReading, RelativePathsJoinedToTheCurrentDirectory) {
  struct Row {
    bool bRel;
    const char* pcBase;
    std::string sPath;
    std::ptrdiff_t iWant;  // the result's length, or the status
  };
  const std::string sFits(4087, 'j');  // "/tmp/fx/" and 4087 bytes: 4095
  const std::string sLonger = sFits + "j";
  // From base "/" the result loses its leading separator, so 4095 joined bytes give 4094. "../"
  // removes "fx": "/tmp/" and 4088 bytes make 4093, which fits although the raw joined text has
  // 4099. The abs row is "/" and 4088 bytes, 4089. In the last row the base lies one name below
  // "/tmp/fx", so the result is "..".
  const std::vector<Row> kRows = {
      {true, "/", sFits, 4094},
      {true, "/", sLonger, hopwise::cli::kJoinedTooLong},
      {true, "/", "../" + sLonger, 4092},  // "tmp/" and the name
      {false, "/", sLonger, 4089},
      {true, sLonger.c_str(), "/x", hopwise::cli::kJoinedTooLong},
      {true, sFits.c_str(), "/tmp/fx", 2},
  };
  for (const Row& tmpRow : kRows) {
    SCOPED_TRACE(std::string(tmpRow.pcBase).substr(0, 10) + " " + tmpRow.sPath.substr(0, 10) +
                 " (" + std::to_string(tmpRow.sPath.size()) + " bytes)");
    hopwise::cli::Options tmpOpts;
    tmpOpts.eCommand = tmpRow.bRel ? Command::kRel : Command::kAbs;
    tmpOpts.pcBase = tmpRow.pcBase;
    auto pcConv = std::make_unique<Converter<hopwise::Posix>>(tmpOpts, "/tmp/fx");
    std::vector<char> acOut(Converter<hopwise::Posix>::kResultRoom);
    // Convert is reached only with a usable base, so iGot is the base's status, the operand's
    // status or the result's length.
    const std::ptrdiff_t iGot =
        pcConv->Status() != 0 ? pcConv->Status() : pcConv->Convert(tmpRow.sPath, acOut.data());
    EXPECT_EQ(iGot, tmpRow.iWant);
  }
}

// --literal is the library's length form on the bytes given, the current
// directory standing in for a missing base.
template <class P>
std::string Library(const ShellRow& tmpRow, std::ptrdiff_t& iLen) {
  // Much larger than a style's capacity, so that a result too long for the command still comes
  // back with its length and the caller can tell that case apart.
  std::vector<char> acOut(20000);
  const std::string_view sBase =
      tmpRow.pcBase != nullptr ? tmpRow.pcBase : (tmpRow.bWin32 ? "Z:\\tmp\\fx" : "/tmp/fx");
  iLen = tmpRow.bRel ? hopwise::Abs2Rel<P>(tmpRow.sPath, acOut.data(), acOut.size(), sBase)
                     : hopwise::Rel2Abs<P>(tmpRow.sPath, acOut.data(), acOut.size(), sBase);
  return iLen >= 0 ? std::string(acOut.data(), static_cast<std::size_t>(iLen)) : std::string();
}

TEST(CliLiteralReading, EqualsTheLibrary) {
  for (const ShellRow& tmpRow : hopwise::test::ShellRows()) {
    SCOPED_TRACE(RowName(tmpRow));
    std::ptrdiff_t iBase = 0;
    std::string sText;
    const std::ptrdiff_t iGot = ConvertRow(tmpRow, true, iBase, sText);
    std::ptrdiff_t iLen = 0;
    const std::string sWant = tmpRow.bWin32 ? Library<hopwise::Win32>(tmpRow, iLen)
                                            : Library<hopwise::Posix>(tmpRow, iLen);
    // The command finds a bad base on construction, while the library reports it from its one
    // call; the two statuses must agree. No path was converted, so there is no text to compare.
    if (iBase != 0) {
      EXPECT_EQ(iBase, iLen);  // a base the literal reading cannot take
      continue;
    }
    const std::size_t iCapacity =
        tmpRow.bWin32 ? hopwise::Win32::kCapacity : hopwise::Posix::kCapacity;
    // The capacity includes the terminating NUL, so a length equal to it is already too long: with
    // 500 bytes, 499 characters fit and 500 do not.
    if (iLen >= 0 && static_cast<std::size_t>(iLen) >= iCapacity) {
      EXPECT_EQ(iGot, hopwise::cli::kResultTooLong);
    } else {
      EXPECT_EQ(iGot, iLen);
      EXPECT_EQ(sText, sWant);
    }
  }
}

// A reference normaliser over a vector of names, for the test below.
std::string Reference(const std::string& sPath, char cSep) {
  std::vector<std::string> sNames;
  std::size_t iAt = 1;
  // iAt may equal the size after a final separator; substr then gives an empty name, which is
  // dropped, and the next step ends the loop.
  while (iAt <= sPath.size()) {
    std::size_t iEnd = sPath.find(cSep, iAt);
    if (iEnd == std::string::npos) {
      iEnd = sPath.size();
    }
    const std::string sName = sPath.substr(iAt, iEnd - iAt);
    if (sName == "..") {
      // At the root ".." has nothing to remove and is ignored, so "/../e" becomes "/e".
      if (!sNames.empty()) {
        sNames.pop_back();
      }
    } else if (!sName.empty() && sName != ".") {
      sNames.push_back(sName);
    }
    iAt = iEnd + 1;
  }
  std::string sOut(1, cSep);
  for (std::size_t iTmp = 0; iTmp < sNames.size(); ++iTmp) {
    sOut += (iTmp > 0 ? std::string(1, cSep) : "") + sNames[iTmp];
  }
  return sOut;
}

// The library's check for text that needs no resolving looks at blocks;
// wherever in a block a fault falls (a separator run, "." or "..", a
// final separator), Normalize must see it.
TEST(CliShellReading, FaultsAreSeenInEveryPosition) {
  const std::string kFaults[] = {"//", "/.", "/..", "/./", "/../", "/"};
  for (std::size_t iLen = 2; iLen <= 40; ++iLen) {
    for (std::size_t iAt = 1; iAt < iLen; ++iAt) {
      for (const std::string& sFault : kFaults) {
        std::string sPath = "/";
        while (sPath.size() < iLen) {
          // Puts a separator at every index divisible by 3, giving "/nn/nn/nn", a path that needs
          // no resolving until the fault is written into it.
          sPath += sPath.size() % 3 == 0 ? '/' : 'n';
        }
        sPath.replace(iAt, sFault.size(), sFault);
        // A fault near the end makes the path longer than iLen and is cut here, so parts of faults
        // are tried as well: "/../" at index 3 of "/nn/" leaves "/nn/", a final separator.
        sPath.resize(iLen, 'e');
        SCOPED_TRACE("'" + sPath + "'");
        char acOut[64];
        const std::ptrdiff_t iGot = hopwise::Normalize<hopwise::Posix>(sPath, acOut, sizeof acOut);
        // Must stop the test on a negative status, which the cast below would turn into a huge
        // length.
        ASSERT_GE(iGot, 0);
        EXPECT_EQ(std::string(acOut, static_cast<std::size_t>(iGot)), Reference(sPath, '/'));
      }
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
    // Asked only once Next returns false, so a last record without a delimiter, available only
    // after Finish, is still collected.
    if (tmpSplitter.Ended()) {
      return sRecords;
    }
    const RecordSplitter::Span tmpSpace = tmpSplitter.Space();
    // EXPECT, because a fatal assertion cannot be used in a function that returns a value. The
    // space must hold a whole block, as the copy below writes up to iBlock bytes into it.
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
  // With a limit of 9, sMax just fits and sMax plus "x" is one byte over. The same pair comes
  // again with CR LF, and the last line has no line break.
  const std::string sInput = "a\n\nbc\n" + sMax + "\n" + sMax + "x\nlong" + std::string(40, 'L') +
                             "\nd\r\n" + sMax + "\r\n" + sMax + "x\r\nlast";
  const std::vector<std::string> kLines = {"a",          "",  "bc", sMax,         "<too long>",
                                           "<too long>", "d", sMax, "<too long>", "last"};
  std::vector<std::string> kRaw = kLines;
  kRaw[6] = "d\r";
  kRaw[7] = "<too long>";  // without stripping, the CR makes it one byte too many
  // Block sizes from one byte to the whole input put a block's end at every position, including
  // between a CR and its LF, and the records must not change.
  for (std::size_t iBlock = 1; iBlock <= sInput.size(); ++iBlock) {
    SCOPED_TRACE("blocks of " + std::to_string(iBlock));
    EXPECT_EQ(Split(sInput, iBlock, '\n', 9, true), kLines);
    EXPECT_EQ(Split(sInput, iBlock, '\n', 9, false), kRaw);
  }
  // The length 6 is needed because the literal contains NULs and would otherwise end at the first.
  // The final delimiter closes "y\n" and starts no further empty record.
  EXPECT_EQ(Split(std::string("x\0\0y\n\0", 6), 2, '\0', 9, false),
            (std::vector<std::string>{"x", "", "y\n"}));
  EXPECT_EQ(Split("", 4, '\n', 9, false), std::vector<std::string>{});
  EXPECT_EQ(Split("only", 4, '\n', 9, false), std::vector<std::string>{"only"});
  // Thirty bytes without a delimiter arrive in eight blocks, yet the record is reported as too
  // long just once.
  EXPECT_EQ(Split(std::string(30, 'z'), 4, '\n', 9, false), std::vector<std::string>{"<too long>"});
}

TEST(CliSplitter, CrLfLineOfTheLimitAcrossABlock) {
  // A 499-byte CR LF line whose CR ends a 64 KiB block.
  const std::string sLine(499, 'p');
  // The filler, its line break and the 499-byte line take up kBlock - 501 + 1 + 499 = kBlock - 1
  // bytes, so the CR is the block's last byte and its LF opens the next one.
  std::string sInput(RecordSplitter::kBlock - 501, 'f');
  sInput += "\n" + sLine + "\r\n" + sLine + "\r\n";
  ASSERT_EQ(sInput[RecordSplitter::kBlock - 1], '\r');
  // When the first block ends, 500 bytes of the line are pending, one over the limit. It must not
  // be given up yet, since the LF that follows makes the CR part of the line ending. The filler,
  // far over 499 bytes, is the one too-long record.
  EXPECT_EQ(Split(sInput, RecordSplitter::kBlock, '\n', 499, true),
            (std::vector<std::string>{"<too long>", sLine, sLine}));
}

}  // namespace
