// The examples of path.h and of the normalised part of hopwise_c.h, exactly
// as the headers give them, through every form that takes them: the C++
// function, a NormalBaseDir, and the C interface.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hopwise/hopwise_c.h"
#include "hopwise/path.h"

namespace {

using hopwise::Posix;
using hopwise::Win32;
// The form-independent operation of a row. Each helper below turns it into a call of its own
// interface, so a new value needs a branch in Cpp, Prepared and C.
enum class Op { kNormalize, kRelative, kAbsolute };
constexpr Op kN = Op::kNormalize;
constexpr Op kR = Op::kRelative;
constexpr Op kA = Op::kAbsolute;

// One row of the table. iReturn is what the call must return: the output's length in bytes without
// its terminator, or a negative status, which goes with an empty sOutput. Normalize takes no base,
// so its rows leave sBase empty.
struct Example {
  bool bWin32;
  Op eOp;
  std::string_view sBase;
  std::string_view sPath;
  std::ptrdiff_t iReturn;
  std::string_view sOutput;
};

// The lengths are counts of bytes in sOutput. For the path "/a/c/d" from the base "/a/b", the
// shared "/a" drops out, "b" costs one "..", and "c/d" follows, which makes "../c/d" and 6.
const Example kExamples[] = {
    // Normalize
    {false, kN, "", "/a//b/./c/", 6, "/a/b/c"},
    {false, kN, "", "a/../../b", 4, "../b"},
    {false, kN, "", "//a/..", 1, "/"},
    {false, kN, "", "", 1, "."},
    {true, kN, "", "C:/x\\..\\Y", 4, "C:\\Y"},
    {true, kN, "", "c:a\\..\\..", 4, "c:.."},
    {true, kN, "", "\\\\srv\\share\\..\\x", 13, "\\\\srv\\share\\x"},
    {true, kN, "", "a\\..\\b:c", 5, ".\\b:c"},
    // Relative
    {false, kR, "/a/b", "/a/c/d", 6, "../c/d"},
    {false, kR, "/a/b/", "//a/./b", 1, "."},
    {false, kR, "/", "/a/b", 3, "a/b"},
    {false, kR, "/a", "b", hopwise::kNotAbsolute, ""},
    {false, kR, "/a", "", hopwise::kEmptyPath, ""},
    {true, kR, "C:\\Users\\Me", "c:/users/me/x", 1, "x"},
    {true, kR, "C:\\a\\b", "\\a\\c", 4, "..\\c"},
    {true, kR, "C:\\a", "D:\\a", hopwise::kDifferentRoots, ""},
    {true, kR, "C:\\a", "C:\\a\\b:c", 5, ".\\b:c"},
    {true, kR, "\\\\srv\\s\\a", "\\\\SRV\\S\\b", 4, "..\\b"},
    {true, kR, "c:\\users\\été", "C:\\Users\\ÉTÉ\\x", 1, "x"},
    {true, kR, "D:\\a", "C:x", hopwise::kDriveRelative, ""},
    // Absolute
    {false, kA, "/a/b", "../c", 4, "/a/c"},
    {false, kA, "/a", "/x/./y", 4, "/x/y"},
    {false, kA, "/a", "", 2, "/a"},
    {false, kA, "/a", "../../..", 1, "/"},
    {false, kA, "a", "b", hopwise::kNotAbsolute, ""},
    {true, kA, "C:\\a", "..\\..\\b", 4, "C:\\b"},
    {true, kA, "C:\\a", "\\x", 4, "C:\\x"},
    {true, kA, "C:\\a", "c:y", 6, "c:\\a\\y"},
    {true, kA, "C:\\a", "D:y", hopwise::kDriveRelative, ""},
    {true, kA, "\\\\?\\UNC", "\\x", hopwise::kNotAbsolute, ""},
    {true, kA, "\\\\s\\h\\a", "//s/h", 5, "\\\\s\\h"},
    {true, kA, "\\\\?\\C:\\a", "\\\\?\\C:", 6, "\\\\?\\C:"},
    // hopwise_c.h
    {false, kR, "/a/b", "/a/c/d", 6, "../c/d"},
    {true, kR, "C:\\a", "D:\\a", HOPWISE_DIFFERENT_ROOTS, ""},
    {false, kA, "/a/b", "../c", 4, "/a/c"},
    {true, kA, "C:\\a", "\\x", 4, "C:\\x"},
};

// The rows list the base first, but the functions take the path first. kA leaves the switch for
// the return below it, so each way through the function returns a value without a default case.
template <class P>
std::ptrdiff_t Cpp(const Example& tmpEx, char* pcOut, std::size_t iSize) {
  switch (tmpEx.eOp) {
    case kN:
      return hopwise::Normalize<P>(tmpEx.sPath, pcOut, iSize);
    case kR:
      return hopwise::Relative<P>(tmpEx.sPath, tmpEx.sBase, pcOut, iSize);
    case kA:
      break;
  }
  return hopwise::Absolute<P>(tmpEx.sPath, tmpEx.sBase, pcOut, iSize);
}

// Takes Relative and Absolute rows alone: a Normalize row would fall through to Absolute here, so
// Check keeps those away. The base is built anew for each call and released on return, when the
// result is already in pcOut.
template <class P>
std::ptrdiff_t Prepared(const Example& tmpEx, char* pcOut, std::size_t iSize) {
  const auto pcBase = std::make_unique<hopwise::NormalBaseDir<P>>(tmpEx.sBase);
  return tmpEx.eOp == kR ? pcBase->Relative(tmpEx.sPath, pcOut, iSize)
                         : pcBase->Absolute(tmpEx.sPath, pcOut, iSize);
}

// The C functions find the end of a path by its terminator, which a string_view does not promise.
// The two strings supply it and must live until the call has returned.
std::ptrdiff_t C(const Example& tmpEx, char* pcOut, std::size_t iSize) {
  const std::string sPath(tmpEx.sPath);
  const std::string sBase(tmpEx.sBase);
  const HopwiseStyle eStyle = tmpEx.bWin32 ? HOPWISE_WIN32 : HOPWISE_POSIX;
  switch (tmpEx.eOp) {
    case kN:
      return HopwiseNormalize(eStyle, sPath.c_str(), pcOut, iSize);
    case kR:
      return HopwiseRelative(eStyle, sPath.c_str(), sBase.c_str(), pcOut, iSize);
    case kA:
      break;
  }
  return HopwiseAbsolute(eStyle, sPath.c_str(), sBase.c_str(), pcOut, iSize);
}

// Runs one row through each form, all writing to the same buffer. The comparisons read acOut up to
// its terminator, so a call must terminate its output even when it returns a status: the buffer
// starts uninitialised and later holds the previous form's result. 64 bytes must hold the longest
// sOutput of the table and its terminator.
template <class P>
void Check(const Example& tmpEx) {
  char acOut[64];
  EXPECT_EQ(Cpp<P>(tmpEx, acOut, sizeof acOut), tmpEx.iReturn);
  EXPECT_EQ(acOut, tmpEx.sOutput) << "C++";
  EXPECT_EQ(C(tmpEx, acOut, sizeof acOut), tmpEx.iReturn);
  EXPECT_EQ(acOut, tmpEx.sOutput) << "C";
  if (tmpEx.eOp != kN) {
    EXPECT_EQ(Prepared<P>(tmpEx, acOut, sizeof acOut), tmpEx.iReturn);
    EXPECT_EQ(acOut, tmpEx.sOutput) << "NormalBaseDir";
  }
  // The sized contract: with one byte too few, "" and the same length.
  if (tmpEx.iReturn > 0) {
    // The returned length leaves out the terminator, so a buffer of just that many bytes is one
    // short: "../c/d" returns 6 and needs 7. For a result of length 1 the single byte left holds
    // the terminator of "".
    const auto iShort = static_cast<std::size_t>(tmpEx.iReturn);
    EXPECT_EQ(Cpp<P>(tmpEx, acOut, iShort), tmpEx.iReturn);
    EXPECT_STREQ(acOut, "") << "output of " << iShort << " bytes";
  }
}

TEST(PathExamples, HoldInEveryForm) {
  for (const Example& tmpEx : kExamples) {
    // Check reports the same source lines for each row, so the trace is what tells which row
    // failed.
    SCOPED_TRACE(std::string(tmpEx.bWin32 ? "win32 " : "posix ") + "'" + std::string(tmpEx.sPath) +
                 "' from '" + std::string(tmpEx.sBase) + "'");
    // The style is a template parameter in C++, so the row's flag has to pick between two
    // instantiations.
    if (tmpEx.bWin32) {
      Check<Win32>(tmpEx);
    } else {
      Check<Posix>(tmpEx);
    }
  }
}

// On Win32 a path is absolute with both a drive and a root: "\x" lacks the drive and "C:x" the
// root, while a share alone is enough.
TEST(PathExamples, IsAbsoluteStatusTextAndPreparedBase) {
  EXPECT_TRUE(hopwise::IsAbsolute<Posix>("/a"));
  EXPECT_FALSE(hopwise::IsAbsolute<Posix>("a/b"));
  EXPECT_TRUE(hopwise::IsAbsolute<Win32>("C:\\x"));
  EXPECT_FALSE(hopwise::IsAbsolute<Win32>("\\x"));
  EXPECT_FALSE(hopwise::IsAbsolute<Win32>("C:x"));
  EXPECT_TRUE(hopwise::IsAbsolute<Win32>("\\\\srv\\share"));

  EXPECT_STREQ(hopwise::StatusText(hopwise::kDifferentRoots),
               "the path is on another drive or share than the base");
  // A returned value can be passed on unchecked: a length, here 4, reads as success.
  EXPECT_STREQ(hopwise::StatusText(4), "success");
  EXPECT_STREQ(HopwiseStatusText(HOPWISE_EMPTY_PATH), "the path is empty");
  // Each status from -1 to -8 must have a text of its own kind. The bound is written out, so a
  // status numbered below -8 is tested here only once the bound is moved.
  for (std::ptrdiff_t iStatus = -1; iStatus >= -8; --iStatus) {
    EXPECT_STRNE(hopwise::StatusText(iStatus), "unknown status") << iStatus;
  }

  // The constructor normalises the base, so View gives "/a/b" for "/a/./b/". Both calls below use
  // this one object, so the first must leave the base as it was.
  const auto pcBase = std::make_unique<hopwise::NormalBaseDir<Posix>>("/a/./b/");
  char acOut[64];
  EXPECT_EQ(pcBase->Status(), 0);
  EXPECT_EQ(pcBase->View(), "/a/b");
  EXPECT_EQ(pcBase->Relative("/a/c", acOut, sizeof acOut), 4);
  EXPECT_STREQ(acOut, "../c");
  // "c/.." cancels itself out, which leaves the base alone.
  EXPECT_EQ(pcBase->Absolute("c/..", acOut, sizeof acOut), 4);
  EXPECT_STREQ(acOut, "/a/b");
}

// The base's status comes first, then the path's; an output that is one of
// the inputs is read before it is written.
TEST(PathExamples, StatusOrderAndOverlap) {
  char acOut[64];
  const std::string sLong(4096, 'x');
  // Each of these paths would give a status of its own behind an absolute base: kEmptyPath for ""
  // and kInputTooLong for sLong. Getting kNotAbsolute shows that the base was judged first.
  EXPECT_EQ(hopwise::Relative<Posix>("", "rel", acOut, sizeof acOut), hopwise::kNotAbsolute);
  EXPECT_EQ(hopwise::Relative<Posix>(sLong, "rel", acOut, sizeof acOut), hopwise::kNotAbsolute);
  EXPECT_EQ(hopwise::Absolute<Posix>(sLong, "/", acOut, sizeof acOut), hopwise::kInputTooLong);
  // "D:" has a drive but no root, so it is no absolute base. Behind "D:\a" the same path gives
  // kDriveRelative, as in the table above.
  EXPECT_EQ(hopwise::Relative<Win32>("C:x", "D:", acOut, sizeof acOut), hopwise::kNotAbsolute);
  // The C interface reads terminated inputs, and orders their statuses the
  // same way: a path too long behind a base that is not absolute.
  const std::string sLongWin32(Win32::kNormalCapacity, 'x');
  // The rows hold pointers into sLong and sLongWin32, so both strings must stay unchanged and
  // alive while the table is in use. In the last two rows the base is too long and also relative;
  // the length is what must be reported.
  const struct {
    HopwiseStyle eStyle;
    bool bRelative;
    const char* pcPath;
    const char* pcBase;
    std::ptrdiff_t iWant;
  } kC[] = {
      {HOPWISE_POSIX, true, sLong.c_str(), "rel", HOPWISE_NOT_ABSOLUTE},
      {HOPWISE_POSIX, false, sLong.c_str(), "rel", HOPWISE_NOT_ABSOLUTE},
      {HOPWISE_WIN32, true, sLongWin32.c_str(), "C:x", HOPWISE_NOT_ABSOLUTE},
      {HOPWISE_WIN32, false, sLongWin32.c_str(), "rel", HOPWISE_NOT_ABSOLUTE},
      {HOPWISE_POSIX, true, sLong.c_str(), "/", HOPWISE_INPUT_TOO_LONG},
      {HOPWISE_POSIX, true, "rel", sLong.c_str(), HOPWISE_INPUT_TOO_LONG},
      {HOPWISE_WIN32, false, "", sLongWin32.c_str(), HOPWISE_INPUT_TOO_LONG},
  };
  for (const auto& tmpRow : kC) {
    const std::ptrdiff_t iGot =
        tmpRow.bRelative
            ? HopwiseRelative(tmpRow.eStyle, tmpRow.pcPath, tmpRow.pcBase, acOut, sizeof acOut)
            : HopwiseAbsolute(tmpRow.eStyle, tmpRow.pcPath, tmpRow.pcBase, acOut, sizeof acOut);
    // Cut to 8 characters, as some of these paths run to thousands.
    EXPECT_EQ(iGot, tmpRow.iWant) << std::string(tmpRow.pcPath).substr(0, 8) << " from "
                                  << std::string(tmpRow.pcBase).substr(0, 8);
  }
  // A view with no bytes may have no data either.
  EXPECT_EQ(hopwise::Normalize<Win32>(std::string_view(), acOut, sizeof acOut), 1);
  EXPECT_STREQ(acOut, ".");
  EXPECT_EQ(hopwise::Relative<Win32>("C:\\a", std::string_view(), acOut, sizeof acOut),
            hopwise::kNotAbsolute);
  // A constructor has no return value, so a base that cannot be used is reported by Status.
  EXPECT_EQ(std::make_unique<hopwise::NormalBaseDir<Win32>>(std::string_view())->Status(),
            hopwise::kNotAbsolute);

  char acPath[32] = "/a/./b//../c/";
  EXPECT_EQ(hopwise::Normalize<Posix>(acPath, acPath, sizeof acPath), 4);
  EXPECT_STREQ(acPath, "/a/c");
  // In place, or into the same buffer a few bytes earlier: the ".." kept at
  // the front are written over names not read yet unless the path is copied.
  const struct {
    bool bWin32;
    const char* pcPath;
    const char* pcExpected;
  } kInPlace[] = {
      {false, "a/../../b", "../b"},          {false, "x/../../../b/c", "../../b/c"},
      {false, "a/b/../../../c/d", "../c/d"}, {false, "abcdefgh/../../../x", "../../x"},
      {false, "a/./b/../c", "a/c"},          {true, "a\\..\\..\\b", "..\\b"},
      {true, "a\\..\\b:c", ".\\b:c"},
  };
  for (const auto& tmpRow : kInPlace) {
    for (const std::size_t iBefore : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
      SCOPED_TRACE(std::string(tmpRow.pcPath) + ", output " + std::to_string(iBefore) +
                   " bytes before the input");
      // Filled anew for each offset, because the call before may have overwritten its own input.
      char acBuffer[64] = {};
      const std::size_t iLen = std::strlen(tmpRow.pcPath);
      std::memcpy(acBuffer + 3, tmpRow.pcPath, iLen);
      const std::string_view sIn(acBuffer + 3, iLen);
      char* pcTo = acBuffer + 3 - iBefore;
      // The bytes from pcTo to the end of the buffer. The input starts at 3, so an output 3 bytes
      // earlier starts at 0 and has 64, while one in place has 61.
      const auto iSize = sizeof acBuffer - (3 - iBefore);
      const std::ptrdiff_t iGot = tmpRow.bWin32 ? hopwise::Normalize<Win32>(sIn, pcTo, iSize)
                                                : hopwise::Normalize<Posix>(sIn, pcTo, iSize);
      EXPECT_EQ(iGot, static_cast<std::ptrdiff_t>(std::strlen(tmpRow.pcExpected)));
      EXPECT_STREQ(pcTo, tmpRow.pcExpected);
    }
    char acC[64] = {};
    std::strcpy(acC, tmpRow.pcPath);
    // Input and output are the same pointer here, so the input's length must be taken from its
    // terminator before anything is written.
    EXPECT_EQ(HopwiseNormalize(tmpRow.bWin32 ? HOPWISE_WIN32 : HOPWISE_POSIX, acC, acC, sizeof acC),
              static_cast<std::ptrdiff_t>(std::strlen(tmpRow.pcExpected)));
    EXPECT_STREQ(acC, tmpRow.pcExpected) << "C, in place";
  }

  char acJoin[32] = "x/../y";
  // The result is longer than the path it replaces, 11 bytes against 6, so the base's bytes land
  // on the whole of the input.
  EXPECT_EQ(hopwise::Absolute<Posix>(acJoin, "/base/dir", acJoin, sizeof acJoin), 11);
  EXPECT_STREQ(acJoin, "/base/dir/y");
  char acRel[32] = "/a/b/c";
  // Path, base and output all share one buffer, so neither input may be needed after the first
  // write.
  EXPECT_EQ(hopwise::Relative<Posix>(acRel, acRel + 0, acRel, sizeof acRel), 1);
  EXPECT_STREQ(acRel, ".");
}

}  // namespace

namespace {

// Bases as long as each style takes, of one-byte names: every parent step
// is counted, in every form (the C++ function, a NormalBaseDir, the C
// interface).
template <class P>
void ExpectParentStepsOfLongBase(const std::string& sRoot, std::size_t iNames) {
  const std::string sSep(1, P::kSeparator);
  std::string sBase = sRoot;
  for (std::size_t iTmp = 0; iTmp < iNames; ++iTmp) {
    sBase += sSep + "a";
  }
  // A base of kNormalCapacity bytes or more is refused as too long, which would make the
  // expectations below meaningless, so the function stops here.
  ASSERT_LT(sBase.size(), P::kNormalCapacity);
  std::string sExpected;
  for (std::size_t iTmp = 0; iTmp < iNames; ++iTmp) {
    sExpected += ".." + sSep;
  }
  sExpected += "b";
  // The base has only names "a", so "b" shares nothing but the root with it and each name costs a
  // "..".
  const std::string sPath = sRoot + sSep + "b";
  // Exactly the result and its terminator, so there is no slack for a step too many.
  std::vector<char> acOut(sExpected.size() + 1);
  SCOPED_TRACE(std::string(P::kName) + ", " + std::to_string(iNames) + " names");
  EXPECT_EQ(hopwise::Relative<P>(sPath, sBase, acOut.data(), acOut.size()),
            static_cast<std::ptrdiff_t>(sExpected.size()));
  EXPECT_EQ(acOut.data(), sExpected);
  const auto pcBase = std::make_unique<hopwise::NormalBaseDir<P>>(sBase);
  EXPECT_EQ(pcBase->Relative(sPath, acOut.data(), acOut.size()),
            static_cast<std::ptrdiff_t>(sExpected.size()));
  EXPECT_EQ(acOut.data(), sExpected);
  // The C interface takes the style as a value, so it is derived from the separator of P.
  const HopwiseStyle eStyle = P::kSeparator == '/' ? HOPWISE_POSIX : HOPWISE_WIN32;
  EXPECT_EQ(HopwiseRelative(eStyle, sPath.c_str(), sBase.c_str(), acOut.data(), acOut.size()),
            static_cast<std::ptrdiff_t>(sExpected.size()));
  EXPECT_EQ(acOut.data(), sExpected);
}

// Each name adds 2 bytes to the base and 3 to the result. Posix: 4094 bytes of base, 6142 of
// result. Win32, with "C:" in front: 32766 and 49147. Raising a count by one would add 2 bytes to
// the base and may reach the capacity.
TEST(PathExamples, EveryParentStepOfALongBase) {
  ExpectParentStepsOfLongBase<Posix>("", 2047);
  ExpectParentStepsOfLongBase<Win32>("C:", 16382);
}

}  // namespace

namespace {

// The drive and the root as they stand in the path, separator runs included. The rest is not
// stored, since it is what follows the two: in "\\srv\share\\x" the drive takes 11 bytes and the
// root 2, which leaves "x".
struct RootExample {
  bool bWin32;
  std::string_view sPath;
  std::string_view sDrive;
  std::string_view sRoot;
};

// path.h's SplitRoot table and hopwise_c.h's HopwiseSplitRoot examples.
const RootExample kRoots[] = {
    {false, "/a/b", "", "/"},
    {false, "//a", "", "//"},
    {false, "a/b", "", ""},
    {true, "C:\\x", "C:", "\\"},
    {true, "c:x", "c:", ""},
    {true, "\\\\srv\\share\\\\x", "\\\\srv\\share", "\\\\"},
    {true, "\\\\?\\UNC\\s\\h\\x", "\\\\?\\UNC\\s\\h", "\\"},
    {true, "\\\\srv", "\\\\srv", ""},
    {true, "\\x", "", "\\"},
    {true, "\\:\\x", "", "\\"},
    {true, "\\\\srv\\share\\x", "\\\\srv\\share", "\\"},
    {false, "", "", ""},
    {true, "", "", ""},
};

}  // namespace

TEST(PathExamples, SplitRootCutsEveryForm) {
  for (const RootExample& tmpEx : kRoots) {
    SCOPED_TRACE(std::string(tmpEx.bWin32 ? "win32 '" : "posix '") + std::string(tmpEx.sPath) +
                 "'");
    const hopwise::PathRoot tmpRoot = tmpEx.bWin32 ? hopwise::SplitRoot<Win32>(tmpEx.sPath)
                                                   : hopwise::SplitRoot<Posix>(tmpEx.sPath);
    EXPECT_EQ(tmpRoot.sDrive, tmpEx.sDrive);
    EXPECT_EQ(tmpRoot.sRoot, tmpEx.sRoot);
    // Views of the path, end to end.
    EXPECT_EQ(tmpRoot.sDrive.data(), tmpEx.sPath.data());
    // Pointers are compared, not text, so a copy would fail. An empty root must still point to
    // where the drive ends, as at offset 2 in "c:x".
    EXPECT_EQ(tmpRoot.sRoot.data(), tmpEx.sPath.data() + tmpEx.sDrive.size());
    EXPECT_EQ(tmpRoot.sRest, tmpEx.sPath.substr(tmpEx.sDrive.size() + tmpEx.sRoot.size()));
    // No row has a part of 99 bytes, so a length that the call fails to write shows up.
    std::size_t iDrive = 99;
    std::size_t iRoot = 99;
    const std::string sPath(tmpEx.sPath);
    EXPECT_EQ(HopwiseSplitRoot(tmpEx.bWin32 ? HOPWISE_WIN32 : HOPWISE_POSIX, sPath.c_str(), &iDrive,
                               &iRoot),
              0);
    EXPECT_EQ(iDrive, tmpEx.sDrive.size());
    EXPECT_EQ(iRoot, tmpEx.sRoot.size());
  }
  std::size_t iDrive = 99;
  std::size_t iRoot = 99;
  EXPECT_EQ(HopwiseSplitRoot(static_cast<HopwiseStyle>(7), "/a", &iDrive, &iRoot),
            HOPWISE_UNKNOWN_STYLE);
  // Both lengths must be set to 0 on an unknown style too, over the 99 put there before.
  EXPECT_EQ(iDrive + iRoot, 0u);
}
