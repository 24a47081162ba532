/*
 * Checks Abs2Rel and Rel2Abs against results written out by hand or built from known names, for
 * the POSIX and the Win32 profile. Rows of a table go through ExpectConversion, which repeats each
 * one in the sized, the three-pointer and the view forms and expects one answer from them. The
 * typed Limits tests then work at the edges: inputs around the capacity, outputs that are too
 * small, results longer than the capacity, and an output that is also an input. Sentinel buffers
 * show which bytes a conversion wrote. The last tests convert generated paths there and back and
 * check which profile the plain functions use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/test_support.h"

namespace {

using hopwise::Posix;
using hopwise::Win32;
using hopwise::test::Convert;
using hopwise::test::Form;
using hopwise::test::Op;
using hopwise::test::SentinelBuffer;

// One row of the table. The profile is a run-time flag here because rows of both profiles share
// one array; the test body turns it into a template argument. pcExpected is the exact text, and
// its length is also the expected return value.
struct Case {
  bool bWin32;
  Op op;
  const char* pcBase;
  const char* pcPath;
  const char* pcExpected;
};

// Runs one case through every form: same result, inputs unchanged, nothing
// written past the terminator.
template <class P>
void ExpectConversion(const Case& tmpCase) {
  const Op op = tmpCase.op;
  SCOPED_TRACE(std::string(hopwise::test::OpName(op)) + "<" + P::kName + ">(\"" + tmpCase.pcPath +
               "\", base \"" + tmpCase.pcBase + "\")");
  const std::string sBase = tmpCase.pcBase;
  const std::string sPath = tmpCase.pcPath;
  // Writable copies, terminator included. They are compared with sBase and sPath after the sized
  // and three-pointer calls to show that neither call changed its inputs.
  std::vector<char> acBase(sBase.c_str(), sBase.c_str() + sBase.size() + 1);
  std::vector<char> acPath(sPath.c_str(), sPath.c_str() + sPath.size() + 1);
  const std::size_t iLen = std::strlen(tmpCase.pcExpected);

  // The result and its terminator take iLen + 1 bytes, so the first byte that must still be
  // untouched is at index iLen + 1. For "../c" that is index 5.
  SentinelBuffer tmpOut(P::kCapacity);
  EXPECT_EQ(Convert<P>(op, acPath.data(), tmpOut.Data(), P::kCapacity, acBase.data()),
            static_cast<std::ptrdiff_t>(iLen));
  EXPECT_STREQ(tmpOut.Data(), tmpCase.pcExpected);
  EXPECT_EQ(tmpOut.FirstTouchedFrom(iLen + 1), -1);

  char acOut[P::kCapacity];
  // This form is given no size and returns the output pointer instead of a length, so only the
  // text can be compared.
  EXPECT_EQ(Convert<P>(op, acPath.data(), acOut, acBase.data()), acOut);
  EXPECT_STREQ(acOut, tmpCase.pcExpected);

  EXPECT_STREQ(acBase.data(), sBase.c_str());
  EXPECT_STREQ(acPath.data(), sPath.c_str());

  // These forms get strings that carry their length. The form's name goes into the message because
  // SCOPED_TRACE names only the conversion and its inputs.
  for (Form eForm : {Form::kLengths, Form::kPrepared}) {
    SentinelBuffer tmpView(P::kCapacity);
    EXPECT_EQ(Convert<P>(op, eForm, sPath, tmpView.Data(), P::kCapacity, sBase),
              static_cast<std::ptrdiff_t>(iLen))
        << FormName(eForm);
    EXPECT_STREQ(tmpView.Data(), tmpCase.pcExpected) << FormName(eForm);
    EXPECT_EQ(tmpView.FirstTouchedFrom(iLen + 1), -1) << FormName(eForm);
  }
}

// Names are compared byte for byte. From D:\x to d:\x\y even the drives differ, so both base names
// are climbed and the whole path follows: ..\..\d:\x\y. A ".." inside the base is a name like any
// other: /a/b/.. to /a/c climbs two names and gives ../../c. In Rel2Abs the ".." of the relative
// path does remove a name, and steps beyond the last one have no effect, so ../../x on /a gives
// /x. Under Win32 a forward slash is part of a name.
TEST(Conversion, Table) {
  constexpr bool kP = false;
  constexpr bool kW = true;
  constexpr Op kA = Op::kAbs2Rel;
  constexpr Op kR = Op::kRel2Abs;
  // Profile, conversion, base, path, result.
  const Case kCases[] = {
      {kP, kA, "/a/b", "/a/b", ""},
      {kP, kA, "/a/b/c", "/a", "../.."},
      {kP, kA, "/a", "/a/b/c", "b/c"},
      {kP, kA, "/", "/x/y", "x/y"},
      {kP, kA, "/x/y", "/", "../.."},
      {kP, kA, "/", "/", ""},
      {kP, kA, "", "", ""},
      {kP, kA, "/a//b/", "/a/b/c", "c"},
      {kP, kA, "/a/b", "/a/b//", ""},
      // An equal name below the first difference is not common.
      {kP, kA, "/home/u1/src", "/home/u2/src/file", "../../u2/src/file"},
      {kP, kA, "/a/X/c/Y", "/a/P/c/Q", "../../../P/c/Q"},
      {kP, kA, "/cygdrive/d/src/work", "/cygdrive/d/vesk/../temp.txt", "../../vesk/../temp.txt"},
      {kP, kA, "/cygdrive/d/src/work", "/cygdrive/d/temp", "../../temp"},
      {kP, kA, "/a/b/..", "/a/c", "../../c"},
      // A relative input reads as if it began with the separator.
      {kP, kA, "/a", "a/b", "b"},
      {kP, kA, "a/b", "/a/c", "../c"},
      {kP, kA, "/a", "/a/C:\\temp", "C:\\temp"},
      {kP, kA, "/A", "/a", "../a"},
      // Full stops inside names, and ".." as a name of the path.
      {kP, kA, "/a/mod..ule", "/a/mod..ule/../x", "../x"},
      {kP, kA, "/a/file...cpp", "/a/file..cpp", "../file..cpp"},
      {kW, kA, "D:\\src\\work", "D:\\vesk\\dravo\\vesk.txt", "..\\..\\vesk\\dravo\\vesk.txt"},
      {kW, kA, "D:\\src\\work", "C:\\temp", "..\\..\\..\\C:\\temp"},
      {kW, kA, "D:\\x", "d:\\x\\y", "..\\..\\d:\\x\\y"},
      {kW, kA, "D:\\a", "D:\\a", ""},
      {kW, kA, "D:\\a", "D:\\a/b\\c", "..\\a/b\\c"},
      {kW, kA, "C:\\", "C:\\temp\\", "temp"},
      {kP, kR, "/a//b/", "", "/a/b"},
      {kP, kR, "/a/b", "../c", "/a/c"},
      {kP, kR, "/a", "./b", "/a/./b"},
      {kP, kR, "/a", "../../x", "/x"},
      // No component left: the root.
      {kP, kR, "/a", "..", "/"},
      {kP, kR, "/", "", "/"},
      {kP, kR, "", "", "/"},
      {kP, kR, "/a/b/..", "", "/a/b/.."},
      {kP, kR, "/a/b/..", "..", "/a/b"},
      {kP, kR, "/a", ".../x", "/a/.../x"},
      {kP, kR, "/a", "/b", "/a/b"},
      {kP, kR, "/a", "b//c/", "/a/b/c"},
      {kP, kR, "/cygdrive/d/src/work", "../../vesk/../temp.txt", "/cygdrive/d/temp.txt"},
      {kP, kR, "/a", "src/mod..ule/file...cpp", "/a/src/mod..ule/file...cpp"},
      {kP, kR, "/a", "b//c/../d//e/..", "/a/b/d"},
      {kP, kR, "/a/b", "c/../../..x/..", "/a"},
      {kW, kR, "D:\\src\\work", "..\\..\\..\\C:\\temp", "C:\\temp"},
      // No drive left: nothing to name.
      {kW, kR, "D:\\src\\work", "..\\..\\..\\..", ""},
      {kW, kR, "D:\\src\\work", "a/b", "D:\\src\\work\\a/b"},
      {kW, kR, "D:\\src\\work", "..\\..\\vesk\\dravo\\vesk.txt", "D:\\vesk\\dravo\\vesk.txt"},
      {kW, kR, "D:\\", "", "D:"},
  };
  // The profile is a template parameter, so the flag has to select between two instantiations.
  for (const auto& tmpCase : kCases) {
    if (tmpCase.bWin32) {
      ExpectConversion<Win32>(tmpCase);
    } else {
      ExpectConversion<Posix>(tmpCase);
    }
  }
}

// Limits, for both profiles and both conversions.
template <class P>
class Limits : public ::testing::Test {};
using Profiles = ::testing::Types<Posix, Win32>;
// This has to come before the first TYPED_TEST of the suite. Each of those tests then runs once
// per profile, with the profile as TypeParam.
TYPED_TEST_SUITE(Limits, Profiles);

// A path of exactly iLen bytes, as many components as fit: one-byte names
// with one separator between them ("a/a/a").
std::string PathOfLength(std::size_t iLen, char cSep, char cName = 'a') {
  // Even positions get a name and odd ones a separator. Length 5 gives a/a/a, while length 4 gives
  // a/a/ with a separator at the end, so a caller that needs the path to end in a name must ask
  // for an odd length.
  std::string sPath;
  while (sPath.size() < iLen) {
    sPath += sPath.size() % 2 == 0 ? cName : cSep;
  }
  return sPath;
}

TYPED_TEST(Limits, InputsUpToCapacityMinusOneFit) {
  using P = TypeParam;
  // One byte below the capacity is the longest input accepted, since the terminator takes the last
  // one. Each conversion gets it once as the path and once as the base, with a lone separator as
  // the other input.
  const std::string sLongest = PathOfLength(P::kCapacity - 1, P::kSeparator);
  const std::string sSep(1, P::kSeparator);
  for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
    std::vector<char> acOut(4 * P::kCapacity);
    EXPECT_GE(Convert<P>(op, sLongest.c_str(), acOut.data(), acOut.size(), sSep.c_str()), 0);
    EXPECT_GE(Convert<P>(op, sSep.c_str(), acOut.data(), acOut.size(), sLongest.c_str()), 0);
  }
}

TYPED_TEST(Limits, InputsOfCapacityBytesAreRejected) {
  using P = TypeParam;
  const std::string sTooLong = PathOfLength(P::kCapacity, P::kSeparator);
  const std::string sShort = hopwise::test::WithSeparator<P>("/a");
  for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
    // Only one of the two inputs is too long in each pass, so both length checks are exercised
    // separately.
    for (bool bBaseTooLong : {false, true}) {
      const char* pcIn = bBaseTooLong ? sShort.c_str() : sTooLong.c_str();
      const char* pcBase = bBaseTooLong ? sTooLong.c_str() : sShort.c_str();
      SentinelBuffer tmpOut(P::kCapacity);
      EXPECT_EQ(Convert<P>(op, pcIn, tmpOut.Data(), P::kCapacity, pcBase), hopwise::kInputTooLong);
      // A rejected input still leaves a valid empty string: the terminator at index 0 is the one
      // byte written.
      EXPECT_EQ(tmpOut.Data()[0], '\0');
      EXPECT_EQ(tmpOut.FirstTouchedFrom(1), -1);
    }
  }
}

TYPED_TEST(Limits, UnterminatedInputIsNotReadPastTheCapacity) {
  using P = TypeParam;
  // Exactly the capacity, no terminator: the sanitizer builds catch any read
  // of the byte after it.
  std::vector<char> acUnterminated(P::kCapacity, 'a');
  const std::string sBase(1, P::kSeparator);
  char acOut[P::kCapacity];
  for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
    // With no terminator among the first capacity bytes the input already counts as too long, so
    // the search for its end must stop there. The second call puts the same buffer in the base's
    // place.
    EXPECT_EQ(Convert<P>(op, acUnterminated.data(), acOut, sizeof acOut, sBase.c_str()),
              hopwise::kInputTooLong);
    EXPECT_EQ(Convert<P>(op, sBase.c_str(), acOut, sizeof acOut, acUnterminated.data()),
              hopwise::kInputTooLong);
  }
}

TYPED_TEST(Limits, TooSmallOutputGetsTheEmptyStringAndTheNeededLength) {
  using P = TypeParam;
  const std::string sBase = hopwise::test::WithSeparator<P>("/a/b/c");
  const std::string sPath = hopwise::test::WithSeparator<P>("/a/x/y");
  const std::string sRel = hopwise::test::WithSeparator<P>("../../x/y");
  // The profiles differ in the root: POSIX writes a leading separator, whereas Win32 starts with
  // the first name and gives a\x\y.
  const std::string sAbs = hopwise::test::WithSeparator<P>(P::kRooted ? "/a/x/y" : "a/x/y");
  for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
    const std::string& sIn = op == Op::kAbs2Rel ? sPath : sRel;
    const std::string& sExpected = op == Op::kAbs2Rel ? sRel : sAbs;
    const std::size_t iLen = sExpected.size();
    // Nothing, room for a terminator only, one byte short, and an exact fit. ../../x/y has 9
    // bytes, so sizes 0, 1 and 9 are too small and 10 is enough.
    for (std::size_t iOutSize : {std::size_t{0}, std::size_t{1}, iLen, iLen + 1}) {
      SCOPED_TRACE(std::string(hopwise::test::OpName(op)) + " size " + std::to_string(iOutSize));
      SentinelBuffer tmpOut(iOutSize);
      const std::ptrdiff_t iRet =
          Convert<P>(op, sIn.c_str(), tmpOut.Data(), iOutSize, sBase.c_str());
      // The length needed is returned whether or not the text was written, so a caller detects a
      // short buffer by a return value that is not below the size it passed.
      EXPECT_EQ(iRet, static_cast<std::ptrdiff_t>(iLen));
      if (iOutSize == 0) {
        // With size 0 there is no room even for a terminator, so not a single byte may be written.
        EXPECT_EQ(tmpOut.FirstTouchedFrom(0), -1);
      } else if (iOutSize <= iLen) {
        EXPECT_EQ(tmpOut.Data()[0], '\0');
        EXPECT_EQ(tmpOut.FirstTouchedFrom(1), -1);
      } else {
        EXPECT_EQ(std::string(tmpOut.Data()), sExpected);
        EXPECT_EQ(tmpOut.FirstTouchedFrom(iLen + 1), -1);
      }
    }
  }
}

TYPED_TEST(Limits, ResultsLongerThanTheCapacity) {
  using P = TypeParam;
  // The deepest base there is, and a path beside it: one parent step per
  // base component, three times the base's length in all.
  const std::string sBase = PathOfLength(P::kCapacity - 1, P::kSeparator);
  const std::string sPath = hopwise::test::WithSeparator<P>("/b");
  std::string sExpected;
  // A base of capacity - 1 bytes has capacity / 2 one-byte names, and none of them equals b. If
  // the capacity were 8, the base would be a/a/a/a and the result four steps of 3 bytes plus b, 13
  // bytes in all.
  for (std::size_t iTmp = 0; iTmp < P::kCapacity / 2; ++iTmp) {
    sExpected += std::string("..") + P::kSeparator;
  }
  sExpected += "b";

  std::vector<char> acBig(4 * P::kCapacity);
  EXPECT_EQ(hopwise::Abs2Rel<P>(sPath.c_str(), acBig.data(), acBig.size(), sBase.c_str()),
            static_cast<std::ptrdiff_t>(sExpected.size()));
  EXPECT_EQ(std::string(acBig.data()), sExpected);

  // The three-pointer form holds the working capacity: the empty string.
  SentinelBuffer tmpOut(P::kCapacity);
  std::vector<char> acBase(sBase.c_str(), sBase.c_str() + sBase.size() + 1);
  std::vector<char> acPath(sPath.c_str(), sPath.c_str() + sPath.size() + 1);
  // No length comes back here, so the empty string is the only sign that the result did not fit.
  // Equal paths give the same empty string; only the sized form tells the two cases apart.
  EXPECT_EQ(hopwise::Abs2Rel<P>(acPath.data(), tmpOut.Data(), acBase.data()), tmpOut.Data());
  EXPECT_EQ(tmpOut.Data()[0], '\0');
  EXPECT_EQ(tmpOut.FirstTouchedFrom(1), -1);

  // Rel2Abs: a full base and a full relative path make nearly twice the
  // capacity.
  const std::string sRel = PathOfLength(P::kCapacity - 1, P::kSeparator, 'r');
  const std::ptrdiff_t iAbsLen =
      hopwise::Rel2Abs<P>(sRel.c_str(), acBig.data(), acBig.size(), sBase.c_str());
  // Every name of the base, then every name of the relative path.
  const std::string sAbs =
      (P::kRooted ? std::string(1, P::kSeparator) : std::string()) + sBase + P::kSeparator + sRel;
  // If the capacity were 8, the POSIX result would be /a/a/a/a/r/r/r/r, 16 bytes; Win32 has no
  // leading separator and needs 15. Both fit acBig, which is four times the capacity.
  EXPECT_EQ(iAbsLen, static_cast<std::ptrdiff_t>(sAbs.size()));
  EXPECT_EQ(std::string(acBig.data()), sAbs);
  std::vector<char> acRel(sRel.c_str(), sRel.c_str() + sRel.size() + 1);
  SentinelBuffer tmpAbs(P::kCapacity);
  hopwise::Rel2Abs<P>(acRel.data(), tmpAbs.Data(), acBase.data());
  EXPECT_EQ(tmpAbs.Data()[0], '\0');
  EXPECT_EQ(tmpAbs.FirstTouchedFrom(1), -1);
}

// The array's size is deduced from the argument, so a plain pointer does not compile. The strict
// comparison keeps a byte for the terminator. A failed ASSERT leaves only this function, not the
// test that called it.
template <std::size_t kSize>
void CopyInto(char (&acBuffer)[kSize], const std::string& sText) {
  ASSERT_LT(sText.size(), kSize);
  std::memcpy(acBuffer, sText.c_str(), sText.size() + 1);
}

TYPED_TEST(Limits, ThreePointerOutputMayBeAnInput) {
  using P = TypeParam;
  const std::string sBase = hopwise::test::WithSeparator<P>("/a/b/c");
  const std::string sPath = hopwise::test::WithSeparator<P>("/a/x");
  const std::string sRel = hopwise::test::WithSeparator<P>("../../x");
  char acBase[P::kCapacity];
  char acIn[P::kCapacity];

  CopyInto(acBase, sBase);
  CopyInto(acIn, sPath);
  EXPECT_EQ(std::string(hopwise::Abs2Rel<P>(acIn, acIn, acBase)), sRel);
  // The call before wrote its result over acIn, so the path has to be copied in again. acBase is
  // still intact and becomes the output next.
  CopyInto(acIn, sPath);
  EXPECT_EQ(std::string(hopwise::Abs2Rel<P>(acIn, acBase, acBase)), sRel);

  // By now acBase holds a result as well, so both buffers are filled again before the other
  // conversion.
  CopyInto(acBase, sBase);
  CopyInto(acIn, sRel);
  const std::string sBack = hopwise::test::WithSeparator<P>(P::kRooted ? "/a/x" : "a/x");
  EXPECT_EQ(std::string(hopwise::Rel2Abs<P>(acIn, acIn, acBase)), sBack);
  CopyInto(acIn, sRel);
  EXPECT_EQ(std::string(hopwise::Rel2Abs<P>(acIn, acBase, acBase)), sBack);
}

// The round trip gives the path back without repeated or trailing
// separators, for paths with no "..".
template <class P>
void CheckRoundTrip(unsigned iSeed) {
  hopwise::test::PathGenerator tmpGen(iSeed);
  for (int iTmp = 0; iTmp < 20000; ++iTmp) {
    const auto sPathNames = tmpGen.Components(12);
    const auto sBaseNames = tmpGen.Sibling(sPathNames, 12);
    const std::string sPath = tmpGen.Join(sPathNames, P::kSeparator, P::kRooted);
    const std::string sBase = tmpGen.Join(sBaseNames, P::kSeparator, P::kRooted);
    // Built from the names and not from sPath, because the text handed to the conversion may hold
    // extra separators that the result must not have. The names a and b give /a/b for POSIX and
    // a\b for Win32; no names at all give / and the empty string.
    std::string sExpected = P::kRooted ? std::string(1, P::kSeparator) : std::string();
    for (std::size_t iName = 0; iName < sPathNames.size(); ++iName) {
      sExpected += (iName > 0 ? std::string(1, P::kSeparator) : std::string()) + sPathNames[iName];
    }
    char acRel[P::kCapacity];
    char acAbs[P::kCapacity];
    // ASSERT leaves the function at the first failure, so one bad pair does not repeat its message
    // thousands of times. The second profile is still checked, as only this call ends.
    ASSERT_GE(hopwise::Abs2Rel<P>(sPath.c_str(), acRel, sizeof acRel, sBase.c_str()), 0);
    ASSERT_GE(hopwise::Rel2Abs<P>(acRel, acAbs, sizeof acAbs, sBase.c_str()), 0);
    ASSERT_EQ(std::string(acAbs), sExpected)
        << "path " << sPath << ", base " << sBase << ", relative " << acRel;
  }
}

TEST(RoundTrip, GivesThePathBack) {
  CheckRoundTrip<Posix>(1);
  CheckRoundTrip<Win32>(2);
}

TEST(FreeFunctions, BindToTheBuildProfile) {
  // The calls below name no profile and their expected results use forward slashes, so a build
  // with another profile is stopped at compile time.
  static_assert(std::is_same_v<hopwise::BuildProfile, Posix>, "tests build the POSIX profile");
  char acAbs[] = "/a/b";
  char acBase[] = "/a/c";
  char acOut[hopwise::kCapacity];
  EXPECT_STREQ(hopwise::Abs2Rel(acAbs, acOut, acBase), "../b");
  EXPECT_EQ(hopwise::Rel2Abs("../b", acOut, sizeof acOut, "/a/c"), 4);
  EXPECT_STREQ(acOut, "/a/b");
}

}  // namespace
