// Inputs from users, archives and file lists: any bytes, any length. Each
// row gives the expected result or the expected failure value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/test_support.h"

namespace {

using hopwise::kInputTooLong;
using hopwise::Posix;
using hopwise::Win32;
using hopwise::test::Op;
using hopwise::test::SentinelBuffer;

// Zero repetitions give the empty string, as the loop body never runs.
std::string Repeat(const std::string& sPart, std::size_t iTimes) {
  std::string sOut;
  for (std::size_t iTmp = 0; iTmp < iTimes; ++iTmp) {
    sOut += sPart;
  }
  return sOut;
}

// iCount one-byte names joined by cSep: 2 * iCount - 1 bytes.
std::string Names(std::size_t iCount, char cSep) {
  // Each name brings its own separator and the last one is then dropped: three names make
  // "a/a/a/", then "a/a/a", 5 bytes. iCount must be at least 1, because pop_back on an empty
  // string is undefined.
  std::string sOut = Repeat(std::string("a") + cSep, iCount);
  sOut.pop_back();
  return sOut;
}

// One call in the form that takes C strings and an output size. The inputs are std::string so that
// a row can hold a NUL byte, but they are passed through c_str(), so the conversion sees nothing
// after it.
struct Row {
  const char* pcWhat;
  bool bWin32;
  Op op;
  std::string sPath;
  std::string sBase;
  std::size_t iOutSize;
  // For a result that does not fit this is still its full length, terminator not counted, so it
  // can exceed iOutSize; sExpected is then "". A refused input has its negative reason here.
  std::ptrdiff_t iExpected;  // return value
  std::string sExpected;     // what the buffer holds (ignored for size 0)
};

template <class P>
void CheckRow(const Row& tmpRow) {
  SCOPED_TRACE(tmpRow.pcWhat);
  // The slack after iOutSize keeps Data() non-null even for a 0-byte row, so a stray write lands
  // in sentinel bytes and is seen.
  SentinelBuffer tmpOut(tmpRow.iOutSize);
  // The conversion gets these copies, so comparing them with the row afterwards shows whether it
  // changed an input.
  const std::string sPath = tmpRow.sPath;
  const std::string sBase = tmpRow.sBase;
  EXPECT_EQ(hopwise::test::Convert<P>(tmpRow.op, sPath.c_str(), tmpOut.Data(), tmpRow.iOutSize,
                                      sBase.c_str()),
            tmpRow.iExpected);
  // With no room there is not even a terminator, so the buffer must not be read as a string. The
  // return value has been checked already: "/a/b" from "/a" still reports 1.
  if (tmpRow.iOutSize == 0) {
    EXPECT_EQ(tmpOut.FirstTouchedFrom(0), -1) << "nothing may be written to a 0-byte buffer";
    return;
  }
  EXPECT_EQ(std::string(tmpOut.Data()), tmpRow.sExpected);
  // The terminator sits at index size(), so checking starts one past it. When the result did not
  // fit, only byte 0 may have changed.
  EXPECT_EQ(tmpOut.FirstTouchedFrom(tmpRow.sExpected.size() + 1), -1);
  EXPECT_EQ(sPath, tmpRow.sPath);
  EXPECT_EQ(sBase, tmpRow.sBase);
}

TEST(BadInput, Table) {
  constexpr Op kA = Op::kAbs2Rel;
  constexpr Op kR = Op::kRel2Abs;
  constexpr std::size_t kP = Posix::kCapacity;
  constexpr std::size_t kW = Win32::kCapacity;
  // 2 * 250 - 1 = 499 is the longest input accepted, one byte being left for the terminator.
  const std::string s250 = Names(250, '/');          // 499 bytes, as deep as POSIX gets
  const std::string s130 = Names(130, '\\');         // 259 bytes, as deep as Win32 gets
  // Every step ends in a separator. A result made of steps alone drops the last one, which is why
  // the row for "/" expects 749 bytes and not 750.
  const std::string sSteps250 = Repeat("../", 250);  // 750 bytes
  // Sizes around the limits are worked out by hand. "/" and the 499 bytes of s250 make 500, so
  // with the terminator 501 are needed: kP fails with "" and kP + 1 succeeds. Two full Win32
  // inputs joined by a separator give 259 + 1 + 259 = 519. Rows with four times the capacity leave
  // room for such results.
  const std::vector<Row> kRows = {
      {"empty path and base", false, kA, "", "", kP, 0, ""},
      {"empty: the POSIX root", false, kR, "", "", kP, 1, "/"},
      {"empty: no drive, nothing", true, kR, "", "", kW, 0, ""},
      {"separators only", false, kA, "////", "/", kP, 0, ""},
      {"separators only, resolved", false, kR, "///", "///", kP, 1, "/"},
      {"separators only, Win32", true, kR, "\\\\", "\\", kW, 0, ""},
      {"250 one-byte components", false, kA, s250, "/", kP, 499, s250},
      {"250 under the root need 501 bytes", false, kR, s250, "/", kP, 500, ""},
      {"250 under the root, room for them", false, kR, s250, "/", kP + 1, 500, "/" + s250},
      {"capacity - 1 bytes", false, kA, std::string(kP - 1, 'x'), "/", kP, 499,
       std::string(kP - 1, 'x')},
      {"capacity bytes", false, kA, std::string(kP, 'x'), "/", kP, kInputTooLong, ""},
      {"capacity bytes of base", false, kR, "a", std::string(kP, 'x'), kP, kInputTooLong, ""},
      {"capacity bytes, Win32", true, kA, std::string(kW, 'x'), "C:", kW, kInputTooLong, ""},
      {"too long and a 0-byte output", false, kA, std::string(kP, 'x'), "/", 0, kInputTooLong, ""},
      {"output size 0", false, kA, "/a/b", "/a", 0, 1, ""},
      {"output size 1, empty result", false, kA, "/a", "/a", 1, 0, ""},
      {"output size 1, result of 1 byte", false, kA, "/a/b", "/a", 1, 1, ""},
      {"output size 2, result of 1 byte", false, kA, "/a/b", "/a", 2, 1, "b"},
      {"Win32 separator in a POSIX name", false, kA, "/a\\b/c", "/a\\b", kP, 1, "c"},
      {"POSIX separator in a Win32 name", true, kA, "D:\\a/b\\c", "D:\\a", kW, 8, "..\\a/b\\c"},
      {"POSIX separator is a name in Win32", true, kR, "../x", "D:\\a", kW, 9, "D:\\a\\../x"},
      {"bytes 0x80 to 0xFF", false, kA, "/\x80\xff/\xc3\xa9", "/\x80\xff/\xc3", kP, 5,
       "../\xc3\xa9"},
      {"control bytes", false, kR, "\x01\t\n/\x7f", "/\x1b", kP, 8, "/\x1b/\x01\t\n/\x7f"},
      {"a NUL ends the path", false, kA, std::string("/a\0/b", 5), "/", kP, 1, "a"},
      {"base as deep as it gets: 750 bytes", false, kA, "/", s250, 4 * kP, 749,
       sSteps250.substr(0, 749)},
      {"base as deep as it gets, capacity output", false, kA, "/", s250, kP, 749, ""},
      {"path as deep as it gets", false, kA, s250, "/a", kP, 497, s250.substr(2)},
      {"both as deep as they get, sharing all", false, kA, s250, s250, kP, 0, ""},
      {"both as deep, differing at the top", false, kA, "b" + s250.substr(1), s250, 4 * kP,
       750 + 499, sSteps250 + "b" + s250.substr(1)},
      {"Win32 base as deep as it gets", true, kA, "C:", s130, 4 * kW, 3 * 130 + 2,
       Repeat("..\\", 130) + "C:"},
      {"Win32 both full, resolved", true, kR, s130, s130, 4 * kW, 519, s130 + "\\" + s130},
  };
  for (const auto& tmpRow : kRows) {
    // The profile is a template argument, so the flag read at run time has to pick between two
    // instantiations.
    if (tmpRow.bWin32) {
      CheckRow<Win32>(tmpRow);
    } else {
      CheckRow<Posix>(tmpRow);
    }
  }
}

// The sized form makes the same promise as the three-pointer form: inputs
// that share bytes with the output are read before anything is written, so
// the output may be either input. When the result does not fit, the output,
// and so that input, holds the empty string.
template <class P>
void CheckSizedAliasing() {
  const std::string sBase = hopwise::test::WithSeparator<P>("/a/b/c");
  const std::string sPath = hopwise::test::WithSeparator<P>("/a/x/y");
  // Only "a" is shared: two steps leave "c" and "b", then "x/y" follows, 9 bytes in all. That is
  // longer than either 6-byte input, so writing the result early would overwrite input still to be
  // read.
  const std::string sRel = hopwise::test::WithSeparator<P>("../../x/y");
  for (bool bIntoBase : {false, true}) {
    // Both buffers have the full capacity because either one may serve as the output, which is
    // announced with that size.
    std::vector<char> acPath(P::kCapacity, '\x5A');
    std::vector<char> acBase(P::kCapacity, '\x5A');
    std::memcpy(acPath.data(), sPath.c_str(), sPath.size() + 1);
    std::memcpy(acBase.data(), sBase.c_str(), sBase.size() + 1);
    char* pcOut = bIntoBase ? acBase.data() : acPath.data();
    EXPECT_EQ(hopwise::Abs2Rel<P>(acPath.data(), pcOut, P::kCapacity, acBase.data()),
              static_cast<std::ptrdiff_t>(sRel.size()));
    EXPECT_EQ(std::string(pcOut), sRel);

    // Too small: the shared buffer receives the empty string, nothing else.
    std::memcpy(acPath.data(), sPath.c_str(), sPath.size() + 1);
    // Both inputs are set up again, since the first conversion replaced one of them with its
    // result.
    std::memcpy(acBase.data(), sBase.c_str(), sBase.size() + 1);
    // The snapshot is taken after the refill because the shared buffer no longer holds only
    // sentinels past its input: the 7 bytes copied back leave the end of the 10-byte earlier
    // result behind them.
    const std::vector<char> acBefore = bIntoBase ? acBase : acPath;
    // 9 bytes and a terminator do not fit in 4, yet the full length is still returned.
    EXPECT_EQ(hopwise::Abs2Rel<P>(acPath.data(), pcOut, 4, acBase.data()),
              static_cast<std::ptrdiff_t>(sRel.size()));
    EXPECT_EQ(pcOut[0], '\0');
    // Byte 0 is left out, as the terminator of the empty string has replaced it.
    EXPECT_TRUE(std::equal(pcOut + 1, pcOut + P::kCapacity, acBefore.begin() + 1));
  }
}

TEST(BadInput, SizedOutputMayBeAnInput) {
  CheckSizedAliasing<Posix>();
  CheckSizedAliasing<Win32>();
}

// The forms that take views refuse an input longer than capacity - 1 bytes
// or holding a NUL byte, with the reason and "": when both are refused, the
// base's reason, as a prepared base, which looks at itself when it is
// built, refuses every conversion with its reason.
TEST(BadInput, ViewsTable) {
  using hopwise::kInputHasNul;
  using hopwise::test::Form;
  using namespace std::string_literals;
  constexpr Form kL = Form::kLengths;
  constexpr Form kB = Form::kPrepared;
  // The shortest length that is refused; sLongest, one byte less, is the longest accepted.
  const std::string sLong(Posix::kCapacity, 'a');
  const std::string sLongest(Posix::kCapacity - 1, 'a');
  // A negative iExpected is compared exactly, while any other value only means that the inputs are
  // accepted. The s suffix in the rows keeps NUL bytes as part of the length, so "/a\0"s has 3
  // bytes.
  struct ViewRow {
    const char* pcWhat;
    Form eForm;
    std::string sPath;
    std::string sBase;
    std::ptrdiff_t iExpected;
  };
  const std::vector<ViewRow> kRows = {
      {"NUL in the path", kL, "/a\0b"s, "/a", kInputHasNul},
      {"NUL in the base", kL, "/a/b", "/a\0"s, kInputHasNul},
      {"NUL as the whole path", kL, "\0"s, "/", kInputHasNul},
      {"path too long and base with NUL: the base first", kL, sLong, "/\0"s, kInputHasNul},
      {"path with NUL and base too long: the base first", kL, "\0"s, sLong, kInputTooLong},
      {"a 600-byte base, the path with NUL", kL, "a\0b"s, std::string(600, 'a'), kInputTooLong},
      {"the same, prepared", kB, "a\0b"s, std::string(600, 'a'), kInputTooLong},
      {"a base with NUL, a 700-byte path", kL, std::string(700, 'a'), "x\0"s, kInputHasNul},
      {"the same, prepared", kB, std::string(700, 'a'), "x\0"s, kInputHasNul},
      {"capacity - 1 bytes fit", kL, sLongest, "/", static_cast<std::ptrdiff_t>(sLongest.size())},
      {"a prepared base with NUL", kB, "/a", "/a\0b"s, kInputHasNul},
      {"a prepared base too long, the path with NUL", kB, "\0"s, sLong, kInputTooLong},
      {"a good prepared base, the path with NUL", kB, "/x\0"s, "/a", kInputHasNul},
      {"a good prepared base, the path too long", kB, sLong, "/a", kInputTooLong},
  };
  for (const auto& tmpRow : kRows) {
    SCOPED_TRACE(tmpRow.pcWhat);
    // A refusal does not depend on the direction, so one expected value serves both operations.
    for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
      SentinelBuffer tmpOut(Posix::kCapacity);
      const std::ptrdiff_t iRet = hopwise::test::Convert<Posix>(
          op, tmpRow.eForm, tmpRow.sPath, tmpOut.Data(), Posix::kCapacity, tmpRow.sBase);
      // The lengths of accepted inputs do differ by direction: sLongest against "/" gives 499 for
      // Abs2Rel but 500 for Rel2Abs, where the leading separator is added. Only the absence of a
      // failure value is checked.
      if (tmpRow.iExpected >= 0) {
        EXPECT_GE(iRet, 0);
        continue;
      }
      EXPECT_EQ(iRet, tmpRow.iExpected);
      EXPECT_EQ(tmpOut.Data()[0], '\0');
      // Byte 0 holds the terminator; no part of the input may have been written after it before
      // the refusal.
      EXPECT_EQ(tmpOut.FirstTouchedFrom(1), -1);
    }
  }

  // What a refused base reports of itself.
  const hopwise::BaseDir<Posix> tmpNul("/a\0b"s);
  // Building a base from bad input does not fail by itself: the reason is kept in Status(), and
  // View() is empty.
  EXPECT_EQ(tmpNul.Status(), kInputHasNul);
  EXPECT_EQ(tmpNul.View(), "");
  const hopwise::BaseDir<Win32> tmpLong(std::string(Win32::kCapacity, 'a'));
  EXPECT_EQ(tmpLong.Status(), kInputTooLong);
  EXPECT_EQ(tmpLong.View(), "");
  const hopwise::BaseDir<Posix> tmpGood("/a//b/");
  EXPECT_EQ(tmpGood.Status(), 0);
  // An accepted base is shown as it was given, with its doubled and trailing separators.
  EXPECT_EQ(tmpGood.View(), "/a//b/");
}

}  // namespace
