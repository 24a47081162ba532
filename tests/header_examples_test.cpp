// The examples of hopwise.h and hopwise_c.h, exactly as the headers give
// them, so the documentation cannot drift from the code. A result example
// holds for every form; a sized example for the forms with an output size.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "hopwise/hopwise.h"
#include "hopwise/hopwise_c.h"

namespace {

using hopwise::Posix;
using hopwise::Win32;
// Each helper below tests only for kAbs2Rel and treats any other value as kRel2Abs, so a third
// operation would need its own branch in all of them.
enum class Op { kAbs2Rel, kRel2Abs };

// One row runs through every form that can take it. iReturn is the full length of the result even
// when iOutSize is too small to hold it, and sOutput is then "".
struct Example {
  bool bWin32;
  Op eOp;
  std::string_view sBase;
  std::string_view sPath;
  std::size_t iOutSize;  // 0: a result example, shown with room to spare
  std::ptrdiff_t iReturn;
  std::string_view sOutput;
};

using namespace std::string_view_literals;
constexpr Op kA = Op::kAbs2Rel;
constexpr Op kR = Op::kRel2Abs;

// The path of the example where both inputs are refused.
const std::string kLongPath(700, 'a');

// The views point into kLongPath, so that string has to stay defined above the table. Inputs
// holding a NUL need the sv suffix, since a plain literal would end at its first NUL. For a Win32
// base on another drive the drive counts as a step too: from D:\src\work three "..\" make 9
// characters, and C:\temp adds 7, which gives 16.
const Example kExamples[] = {
    // hopwise.h, Abs2Rel
    {false, kA, "/a/b", "/a/b", 0, 0, ""},
    {false, kA, "/a/b/c", "/a", 0, 5, "../.."},
    {false, kA, "/a", "/a/b/c", 0, 3, "b/c"},
    {false, kA, "/", "/x/y", 0, 3, "x/y"},
    {false, kA, "/x/y", "/", 0, 5, "../.."},
    {false, kA, "/home/u1/src", "/home/u2/f", 0, 10, "../../u2/f"},
    {true, kA, "D:\\src\\work", "C:\\temp", 0, 16, "..\\..\\..\\C:\\temp"},
    {false, kA, "/", "/a/bc", 64, 4, "a/bc"},
    {false, kA, "/", "/a/bc", 4, 4, ""},
    // hopwise.h, Rel2Abs
    {false, kR, "/a/b", "../c", 0, 4, "/a/c"},
    {false, kR, "/a//b/", "", 0, 4, "/a/b"},
    {false, kR, "/a", "./b", 0, 6, "/a/./b"},
    {false, kR, "/a", "../../x", 0, 2, "/x"},
    {false, kR, "/a", "..", 0, 1, "/"},
    {false, kR, "/a/b/..", "..", 0, 4, "/a/b"},
    {true, kR, "D:\\src\\work", "..\\..\\..\\C:\\temp", 0, 7, "C:\\temp"},
    {true, kR, "D:\\src\\work", "..\\..\\..\\..", 0, 0, ""},
    {false, kR, "/a", "b", 64, 4, "/a/b"},
    {false, kR, "/a", "b", 4, 4, ""},
    // hopwise.h, length forms
    {false, kA, "/a", "/a/b", 0, 1, "b"},
    {false, kA, "/a", "b\0c"sv, 64, hopwise::kInputHasNul, ""},
    {false, kA, "x\0"sv, kLongPath, 64, hopwise::kInputHasNul, ""},
    {false, kR, "x\0"sv, kLongPath, 64, hopwise::kInputHasNul, ""},
    // hopwise_c.h
    {false, kA, "/a/b", "/a/c", 0, 4, "../c"},
    {false, kR, "/a", "..", 0, 1, "/"},
};

// This form takes terminated strings, and a string_view need not end in a NUL, hence the copies.
// c_str() also means that an input holding a NUL would be cut short there, so Check keeps such
// rows away.
template <class P>
std::ptrdiff_t Sized(Op eOp, std::string_view sPath, char* pcOut, std::size_t iSize,
                     std::string_view sBase) {
  const std::string sPathCopy(sPath);
  const std::string sBaseCopy(sBase);
  return eOp == kA ? hopwise::Abs2Rel<P>(sPathCopy.c_str(), pcOut, iSize, sBaseCopy.c_str())
                   : hopwise::Rel2Abs<P>(sPathCopy.c_str(), pcOut, iSize, sBaseCopy.c_str());
}

// Passes the views on with their lengths, so a NUL inside an input reaches the library and can be
// answered with kInputHasNul.
template <class P>
std::ptrdiff_t Length(Op eOp, std::string_view sPath, char* pcOut, std::size_t iSize,
                      std::string_view sBase) {
  return eOp == kA ? hopwise::Abs2Rel<P>(sPath, pcOut, iSize, sBase)
                   : hopwise::Rel2Abs<P>(sPath, pcOut, iSize, sBase);
}

// The base goes in through the constructor and the path through the call. A row whose base is
// refused must therefore still give its status from the later conversion.
template <class P>
std::ptrdiff_t Prepared(Op eOp, std::string_view sPath, char* pcOut, std::size_t iSize,
                        std::string_view sBase) {
  const hopwise::BaseDir<P> tmpBase(sBase);
  return eOp == kA ? tmpBase.Abs2Rel(sPath, pcOut, iSize) : tmpBase.Rel2Abs(sPath, pcOut, iSize);
}

template <class P>
std::string ThreePointer(Op eOp, std::string_view sPath, std::string_view sBase) {
  // copy() adds no terminator; the zeroed arrays supply it, provided each input is shorter than
  // P::kCapacity.
  char acPath[P::kCapacity] = {};
  char acBase[P::kCapacity] = {};
  char acOut[P::kCapacity];
  sPath.copy(acPath, sPath.size());
  sBase.copy(acBase, sBase.size());
  // The result becomes a std::string before acOut goes out of scope, so the caller never holds a
  // pointer into this frame.
  return eOp == kA ? hopwise::Abs2Rel<P>(acPath, acOut, acBase)
                   : hopwise::Rel2Abs<P>(acPath, acOut, acBase);
}

// The C interface takes the style as a run-time value where the C++ forms take a template
// argument, so bWin32 is mapped here and the inputs are copied to get terminators.
std::ptrdiff_t C(bool bWin32, Op eOp, std::string_view sPath, char* pcOut, std::size_t iSize,
                 std::string_view sBase) {
  const std::string sPathCopy(sPath);
  const std::string sBaseCopy(sBase);
  const HopwiseStyle eStyle = bWin32 ? HOPWISE_WIN32 : HOPWISE_POSIX;
  return eOp == kA ? HopwiseAbs2Rel(eStyle, sPathCopy.c_str(), pcOut, iSize, sBaseCopy.c_str())
                   : HopwiseRel2Abs(eStyle, sPathCopy.c_str(), pcOut, iSize, sBaseCopy.c_str());
}

template <class P>
void Check(const Example& tmpEx) {
  // No row may ask for more than the 64 bytes of acOut. The rows that do give a size use 64 or 4.
  const std::size_t iSize = tmpEx.iOutSize == 0 ? 64 : tmpEx.iOutSize;
  char acOut[64];
  EXPECT_EQ(Length<P>(tmpEx.eOp, tmpEx.sPath, acOut, iSize, tmpEx.sBase), tmpEx.iReturn);
  // acOut is compared as a C string, so the output has to be terminated even when the call returns
  // a status.
  EXPECT_EQ(acOut, tmpEx.sOutput) << "length form";
  EXPECT_EQ(Prepared<P>(tmpEx.eOp, tmpEx.sPath, acOut, iSize, tmpEx.sBase), tmpEx.iReturn);
  EXPECT_EQ(acOut, tmpEx.sOutput) << "prepared base";
  if (tmpEx.sPath.find('\0') != std::string_view::npos ||
      tmpEx.sBase.find('\0') != std::string_view::npos) {
    return;  // only the forms that take lengths can be given a NUL
  }
  EXPECT_EQ(Sized<P>(tmpEx.eOp, tmpEx.sPath, acOut, iSize, tmpEx.sBase), tmpEx.iReturn);
  EXPECT_EQ(acOut, tmpEx.sOutput) << "sized form";
  EXPECT_EQ(C(tmpEx.bWin32, tmpEx.eOp, tmpEx.sPath, acOut, iSize, tmpEx.sBase), tmpEx.iReturn);
  EXPECT_EQ(acOut, tmpEx.sOutput) << "C interface";
  // The three-pointer form is told no size, so it cannot show the "" that a short output gives.
  if (tmpEx.iOutSize == 0) {
    EXPECT_EQ(ThreePointer<P>(tmpEx.eOp, tmpEx.sPath, tmpEx.sBase), tmpEx.sOutput)
        << "three-pointer form";
  }
}

TEST(HeaderExamples, HoldInEveryForm) {
  for (const Example& tmpEx : kExamples) {
    SCOPED_TRACE(std::string(tmpEx.eOp == kA ? "Abs2Rel" : "Rel2Abs") + " of '" +
                 std::string(tmpEx.sPath) + "' from '" + std::string(tmpEx.sBase) + "'");
    if (tmpEx.bWin32) {
      Check<Win32>(tmpEx);
    } else {
      Check<Posix>(tmpEx);
    }
  }
}

// Two conversions in a row use one BaseDir, which shows that a call leaves the base as it was: "c"
// still lands under /a/b after the Abs2Rel call.
TEST(HeaderExamples, PreparedBase) {
  const hopwise::BaseDir<Posix> tmpBase("/a/b");
  char acOut[64];
  EXPECT_EQ(tmpBase.Status(), 0);
  EXPECT_EQ(tmpBase.Abs2Rel("/a/c", acOut, sizeof acOut), 4);
  EXPECT_STREQ(acOut, "../c");
  EXPECT_EQ(tmpBase.Rel2Abs("c", acOut, sizeof acOut), 6);
  EXPECT_STREQ(acOut, "/a/b/c");
}

TEST(HeaderExamples, CInterface) {
  char acOut[64];
  EXPECT_EQ(HopwiseAbs2Rel(HOPWISE_POSIX, "/a/b", acOut, sizeof acOut, "/a/b"), 0);
  EXPECT_STREQ(acOut, "");
  EXPECT_EQ(HopwiseAbs2Rel(HOPWISE_WIN32, "C:\\temp", acOut, sizeof acOut, "D:\\src\\work"), 16);
  EXPECT_STREQ(acOut, "..\\..\\..\\C:\\temp");
  // The size passed is 4 although the buffer is larger: a/bc has 4 characters and needs a fifth
  // byte for the terminator, so the length comes back with an empty output.
  EXPECT_EQ(HopwiseAbs2Rel(HOPWISE_POSIX, "/a/bc", acOut, 4, "/"), 4);
  EXPECT_STREQ(acOut, "");
  EXPECT_EQ(HopwiseRel2Abs(HOPWISE_POSIX, "../c", acOut, sizeof acOut, "/a/b"), 4);
  EXPECT_STREQ(acOut, "/a/c");
  EXPECT_EQ(
      HopwiseRel2Abs(HOPWISE_WIN32, "..\\..\\..\\C:\\temp", acOut, sizeof acOut, "D:\\src\\work"),
      7);
  EXPECT_STREQ(acOut, "C:\\temp");
}

}  // namespace
