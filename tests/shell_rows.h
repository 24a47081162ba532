// The command's default reading, one table for both ways of running it: in
// process against a current directory of "/tmp/fx" (win32 "Z:\tmp\fx"), and
// as a process in a directory of the test's making, which then stands in
// for "/tmp/fx" wherever the rows name it.
#ifndef HOPWISE_TESTS_SHELL_ROWS_H
#define HOPWISE_TESTS_SHELL_ROWS_H

#include <cstddef>
#include <string>
#include <vector>

#include "converter.h"
#include "hopwise/hopwise.h"

namespace hopwise::test {

struct ShellRow {
  bool bWin32;
  bool bRel;               // rel, or abs
  const char* pcBase;      // nullptr: the current directory
  const char* pcRelative;  // --relative-base, or nullptr
  std::string sPath;
  std::string sWant;           // when iStatus is 0
  std::ptrdiff_t iStatus = 0;  // the library's or the command's status otherwise
};

inline const std::vector<ShellRow>& ShellRows() {
  static const std::vector<ShellRow> kRows = [] {
    const std::string sLong = "/" + std::string(4094, 'x');
    // 700 components: 2101 bytes of parent steps.
    std::string sDeep;
    std::string sUp;
    for (int iTmp = 0; iTmp < 700; ++iTmp) {
      sDeep += "/q";
      sUp += "../";
    }
    const bool kP = false;
    const bool kW = true;
    // Kept alive with the rows, which point into them.
    static const std::string sKeptDeep = sDeep;
    return std::vector<ShellRow>{
        // A relative base and relative rel operands start at the current
        // directory.
        {kP, true, ".", nullptr, "/tmp/fx/a", "a"},
        {kP, true, ".", nullptr, "a", "a"},
        {kP, true, "..", nullptr, "a/b", "fx/a/b"},
        {kP, true, "sub/../x", nullptr, "/tmp/fx/x/y", "y"},
        {kP, true, nullptr, nullptr, "../b", "../b"},
        {kP, true, "/srv", nullptr, "q", "../tmp/fx/q"},
        // The same place is ".".
        {kP, true, "/tmp/fx", nullptr, "/tmp/fx", "."},
        {kP, true, "/tmp/fx/", nullptr, ".", "."},
        {kP, true, "/", nullptr, "//", "."},
        {kP, true, "/a/b/..", nullptr, "/a", "."},
        // "." and ".." in either input, separator runs, "\" is a name.
        {kP, true, "/a/./b", nullptr, "/a/b/c", "c"},
        {kP, true, "/a//b/", nullptr, "/a/b/../c/./d/", "../c/d"},
        {kP, true, "/a/b/../../..", nullptr, "/x", "x"},
        {kP, true, "/", nullptr, "/../x", "x"},
        {kP, true, "/a/b", nullptr, "/", "../.."},
        {kP, true, "/a", nullptr, "/a/..b/c..\\d", "..b/c..\\d"},
        // abs: absolute operands stand, relative ones go from the base.
        {kP, false, "/a/b", nullptr, "/x/y", "/x/y"},
        {kP, false, "/a/b", nullptr, "/x/../../y/", "/y"},
        {kP, false, "/a/b", nullptr, "../c", "/a/c"},
        {kP, false, "/a/b", nullptr, ".", "/a/b"},
        {kP, false, "/a/b", nullptr, "c/./d/../e/", "/a/b/c/e"},
        {kP, false, "/a/b", nullptr, "x/../../../..", "/"},
        {kP, false, "x", nullptr, "y", "/tmp/fx/x/y"},
        {kP, false, nullptr, nullptr, "..", "/tmp"},
        {kP, false, "//a", nullptr, "//b/c", "/b/c"},
        // --relative-base: under it relative (to the base, default it),
        // otherwise absolute; all absolute when the base is not under it.
        {kP, true, nullptr, "/usr", "/usr/bin/x", "bin/x"},
        {kP, true, nullptr, "/usr", "/etc/y", "/etc/y"},
        {kP, true, nullptr, "/usr", "/usr", "."},
        {kP, true, "/usr/bin", "/usr", "/usr/lib/x", "../lib/x"},
        {kP, true, "/etc", "/usr", "/usr/lib/x", "/usr/lib/x"},
        {kP, true, nullptr, "..", "a", "fx/a"},
        // Posix: "..\x" is a name under the base, no step up.
        {kP, true, nullptr, "/tmp/fx", "/tmp/fx/..\\foo", "..\\foo"},
        {kP, true, "/tmp/fx/..\\d", "/tmp/fx", "/tmp/fx/x", "../x"},
        // Long paths: up to 4095 bytes in, any length out.
        {kP, true, "/", nullptr, sLong, sLong.substr(1)},
        {kP, true, "/", nullptr, sLong + "x", "", hopwise::kInputTooLong},
        {kP, true, sKeptDeep.c_str(), nullptr, "/z", sUp + "z"},
        // What no path is.
        {kP, true, "/a", nullptr, "", "", hopwise::kEmptyPath},
        {kP, false, "/a", nullptr, "", "", hopwise::kEmptyPath},
        {kP, true, "/a", nullptr, std::string("/a/b\0c", 6), "", hopwise::kInputHasNul},

        // win32: "\" and "/" separate; names, drives and shares compare
        // without case; results keep the bytes as given.
        {kW, true, ".", nullptr, "Z:\\tmp\\fx\\a", "a"},
        {kW, true, "..", nullptr, "a", "fx\\a"},
        {kW, true, "C:\\Users\\Me", nullptr, "c:/users/me/x", "x"},
        {kW, true, "C:\\Users\\Me", nullptr, "C:/Users/you", "..\\you"},
        {kW, true, "D:\\src\\work", nullptr, "\\temp", "", hopwise::kDifferentRoots},
        {kW, true, "Z:\\src\\work", nullptr, "\\temp", "..\\..\\temp"},
        {kW, true, "D:\\src\\work", nullptr, "C:\\temp", "", hopwise::kDifferentRoots},
        {kW, true, "\\\\srv\\share\\a", nullptr, "\\\\SRV\\Share\\b\\c", "..\\b\\c"},
        {kW, true, "\\\\srv\\share\\a", nullptr, "\\\\srv\\other\\a", "", hopwise::kDifferentRoots},
        {kW, true, "D:\\src", nullptr, "D:\\src", "."},
        {kW, true, "D:\\src", nullptr, "D:\\..\\..\\x", "..\\x"},
        // C:x is taken from the current directory, which is on Z:.
        {kW, true, "D:\\src", nullptr, "C:x", "", hopwise::cli::kDriveNotCurrent},
        {kW, true, "Z:\\src", nullptr, "z:x", "..\\tmp\\fx\\x"},
        {kW, false, "D:\\src\\work", nullptr, "..\\..\\..\\x", "D:\\x"},
        {kW, false, "D:\\src", nullptr, "c:\\x\\..\\y", "c:\\y"},
        {kW, false, "D:\\src", nullptr, "\\temp\\.", "D:\\temp"},
        {kW, false, "D:\\src", nullptr, "d:", "d:\\src"},
        {kW, false, "D:\\src", nullptr, "d:x/y", "d:\\src\\x\\y"},
        {kW, false, "D:\\src", nullptr, "C:x", "", hopwise::kDriveRelative},
        {kW, false, "D:\\src", nullptr, ".\\a\\\\b\\", "D:\\src\\a\\b"},
        {kW, false, "\\\\srv\\share", nullptr, "..\\x", "\\\\srv\\share\\x"},
        {kW, false, nullptr, nullptr, "q", "Z:\\tmp\\fx\\q"},
    };
  }();
  return kRows;
}

}  // namespace hopwise::test

#endif  // HOPWISE_TESTS_SHELL_ROWS_H
