// Paths with ".", ".." and separator runs, resolved into outputs of every
// size that matters: one with room for any result (resolved in one pass
// where it lies), one of the result's exact size and one a byte short
// (measured first), through the functions and a NormalBaseDir. Every size
// gives the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hopwise/path.h"

namespace {

using hopwise::Posix;
using hopwise::Win32;
enum class Op { kN, kA, kR };
constexpr Op kN = Op::kN;
constexpr Op kA = Op::kA;
constexpr Op kR = Op::kR;

struct Case {
  bool bWin32;
  Op eOp;
  std::string_view sBase;
  std::string_view sPath;
  std::string_view sOutput;
};

// Names taken back across runs and blocks, ".." kept in front, ".\" before
// a name read as a drive and taken back with it, a share joined, noise in
// the path, the base or both.
const Case kCases[] = {
    {false, kN, "", "/a/b/../../..//c/./d/", "/c/d"},
    {false, kN, "", "a/../../b/./c//d", "../b/c/d"},
    {false, kN, "", "./../x/aaaaaaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbb/../c",
     "../x/aaaaaaaaaaaaaaaaaaaaaaaaaaaa/c"},
    {false, kN, "",
     "/aaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/./ccccccccccccccccccccccc/dd/..",
     "/aaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/ccccccccccccccccccccccc"},
    {false, kN, "", "//a//b//c", "/a/b/c"},
    {false, kN, "", "x/y/../../..", ".."},
    {true, kN, "", "b:c\\..\\d", "b:d"},
    {true, kN, "", "b:c\\..\\..\\e", "b:..\\e"},
    {true, kN, "", "a\\..\\b:c\\d\\..", ".\\b:c"},
    {true, kN, "", "C:a/../../b\\c", "C:..\\b\\c"},
    {true, kN, "", "\\\\srv\\share\\x/./y\\\\z\\..", "\\\\srv\\share\\x\\y"},
    {true, kN, "", "C:/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb\\..\\c",
     "C:\\aaaaaaaaaaaaaaaaaaaa\\c"},
    {false, kA, "/base/dir", "../../../x/./y", "/x/y"},
    {false, kA, "/base/./dir", "../x", "/base/x"},
    {false, kA, "/base//dir", "./x/../../y", "/base/y"},
    {false, kA, "/a/b/c", "x/../..//y/", "/a/b/y"},
    {false, kA, "/", "../a/./b", "/a/b"},
    {true, kA, "C:\\a\\b", "c:..\\y", "c:\\a\\y"},
    {true, kA, "C:\\a\\b", "\\x\\..\\y", "C:\\y"},
    {true, kA, "\\\\srv\\share", "x\\.\\y", "\\\\srv\\share\\x\\y"},
    {true, kA, "\\\\srv\\share\\a\\..", "..\\..\\z", "\\\\srv\\share\\z"},
    {true, kA, "C:\\a/b/", ".\\c:d", "C:\\a\\b\\c:d"},
    {false, kR, "/a/b/c", "/a/./b/x", "../x"},
    {false, kR, "/a/./b/c", "/a/b/x", "../x"},
    {false, kR, "/a//b/../c", "/a/c/d/../e", "e"},
    {false, kR, "/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/c",
     "/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/./d/e", "../d/e"},
    {false, kR, "/x/y/z/..", "/x/y/z/..", "."},
    {false, kR, "/x/y/..", "/", ".."},
    {true, kR, "C:\\Users\\Me\\.\\x", "c:/users/me/y/../x", "."},
    {true, kR, "C:\\a\\b", "\\a\\.\\c", "..\\c"},
    {true, kR, "C:\\a", "C:\\a\\x\\..\\b:c", ".\\b:c"},
    {true, kR, "C:\\a\\b:c\\..", "C:\\a\\b:c\\d", ".\\b:c\\d"},
    {true, kR, "\\\\srv\\s\\a\\..", "\\\\SRV\\S\\b\\.\\c", "b\\c"},
    {true, kR, "D:\\a\\b", "d:..\\c", "..\\c"},
    {true, kN, "", "a\\..\\b:c\\..\\d", "d"},
    {true, kN, "", "a\\..\\b:c\\..\\..\\e", "..\\e"},
    {false, kR, "/a/b/c", "/a/b/c/d/../../x/./y", "../x/y"},
    {false, kA, "/a/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/c",
     "../../../..", "/"},
    // A plain front copied whole before the first noise: ".." taking back
    // its last name, or all of it, across blocks; names such as ".x" and
    // "..." in it; the noise a separator run, a "." or a ".." at its end.
    {false, kN, "", "/.x/.../aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbb/../c",
     "/.x/.../aaaaaaaaaaaaaaaaaaaa/c"},
    {false, kN, "", "/aaaaaaaaaaaaaaaaaaaa/b/../../../..//c", "/c"},
    {false, kN, "", "x/yyyyyyyyyyyyyyyyyyyyyyyyy//z/.", "x/yyyyyyyyyyyyyyyyyyyyyyyyy/z"},
    {false, kN, "", "x/y/z/..", "x/y"},
    {true, kN, "", "\\\\srv\\share\\aaaaaaaaaaaaaaaaaaaa\\b\\..\\c",
     "\\\\srv\\share\\aaaaaaaaaaaaaaaaaaaa\\c"},
    {true, kN, "", "C:\\a:b\\c\\..\\..\\d", "C:\\d"},
    {false, kN, "", "../../aaaaaaaaaaaaaaaaaaaa/b/./c", "../../aaaaaaaaaaaaaaaaaaaa/b/c"},
    {false, kN, "", "../aaaaaaaaaaaaaaaaaaaa/../..", "../.."},
    {false, kN, "", "../..//a/../b", "../../b"},
    {false, kA, "/a/b/c", "../../xxxxxxxxxxxxxxxxxxxx/yyyy/../z", "/a/xxxxxxxxxxxxxxxxxxxx/z"},
    {true, kA, "C:\\a\\b", "..\\..\\..\\x\\y\\.\\z", "C:\\x\\y\\z"},
    {false, kA, "/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/c/../d", "e",
     "/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/d/e"},
    {false, kA, "/a/bbbbbbbbbbbbbbbbbbbbbbbbb//c", "../..", "/a"},
    {false, kR, "/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/c/./d",
     "/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/x//y/..", "../../x"},
    {true, kR, "C:\\aaaaaaaaaaaaaaaaaaaa\\b\\..\\c", "c:\\AAAAAAAAAAAAAAAAAAAA\\c\\d", "d"},
    // Win32 names compare without regard to ASCII case, whole words at a
    // time; other bytes as they are.
    {true, kR, "C:\\Users\\SomeoneLong\\Projects\\x", "c:\\users\\someonelong\\projects\\.\\y",
     "..\\y"},
    {true, kR,
     "C:\\ABCDEFGH\\\xC4"
     "bcdefgh",
     "c:\\abcdefgh\\\xE4"
     "bcdefgh\\.",
     "..\\\xE4"
     "bcdefgh"},
    {true, kR, "C:\\ABCDEFGH\\IJKLMNOP\\Q", "C:\\abcdefgh\\ijklmnop\\q\\.\\r", "r"},
    // An absolute path stands as it is, a share alone too, on the base's
    // share or another, in any spelling.
    {true, kA, "\\\\srv\\share\\a\\b", "\\\\srv\\share", "\\\\srv\\share"},
    {true, kA, "\\\\srv\\share\\a\\b", "//srv/share", "\\\\srv\\share"},
    {true, kA, "\\\\srv\\share\\a\\b", "\\\\SRV\\Share", "\\\\SRV\\Share"},
    {true, kA, "\\\\srv\\share\\a\\..\\b", "\\\\srv\\share", "\\\\srv\\share"},
    {true, kA, "C:\\w", "\\\\srv\\share", "\\\\srv\\share"},
    {true, kA, "\\\\?\\C:\\a\\b", "\\\\?\\C:", "\\\\?\\C:"},
    {true, kA, "\\\\?\\UNC\\srv\\share\\a", "\\\\?\\UNC\\srv\\share", "\\\\?\\UNC\\srv\\share"},
};

template <class P>
std::ptrdiff_t Call(const Case& tmpCase, bool bPrepared, char* pcOut, std::size_t iSize) {
  if (bPrepared) {
    const auto pcBase = std::make_unique<hopwise::NormalBaseDir<P>>(tmpCase.sBase);
    return tmpCase.eOp == kA ? pcBase->Absolute(tmpCase.sPath, pcOut, iSize)
                             : pcBase->Relative(tmpCase.sPath, pcOut, iSize);
  }
  switch (tmpCase.eOp) {
    case Op::kN:
      return hopwise::Normalize<P>(tmpCase.sPath, pcOut, iSize);
    case Op::kA:
      return hopwise::Absolute<P>(tmpCase.sPath, tmpCase.sBase, pcOut, iSize);
    default:
      return hopwise::Relative<P>(tmpCase.sPath, tmpCase.sBase, pcOut, iSize);
  }
}

template <class P>
void ExpectEverySize(const Case& tmpCase, bool bPrepared) {
  const auto iLen = static_cast<std::ptrdiff_t>(tmpCase.sOutput.size());
  const std::size_t iExact = tmpCase.sOutput.size() + 1;
  for (const std::size_t iSize : {std::size_t{1} << 16, iExact, iExact - 1}) {
    std::vector<char> acOut(iSize + 1, '#');
    EXPECT_EQ(Call<P>(tmpCase, bPrepared, acOut.data(), iSize), iLen) << iSize;
    EXPECT_EQ(std::string(acOut.data()), iSize > tmpCase.sOutput.size() ? tmpCase.sOutput : "")
        << iSize;
    EXPECT_EQ(acOut[iSize], '#') << "written past the output";
  }
}

TEST(PathResolve, EveryOutputSizeGivesTheSameResult) {
  for (const Case& tmpCase : kCases) {
    SCOPED_TRACE(std::string(tmpCase.sBase) + " | " + std::string(tmpCase.sPath));
    for (const bool bPrepared : {false, true}) {
      if (bPrepared && tmpCase.eOp == kN) {
        continue;
      }
      if (tmpCase.bWin32) {
        ExpectEverySize<Win32>(tmpCase, bPrepared);
      } else {
        ExpectEverySize<Posix>(tmpCase, bPrepared);
      }
    }
  }
}

}  // namespace
