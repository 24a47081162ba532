/* The C interface as a C program calls it: styles given as any int, the
 * capacities, and the library's version against the header's. Built in C99
 * with the project's warnings; the strict-enums preset builds it with clang
 * -fstrict-enums -fsanitize=undefined. */
#include <hopwise/hopwise_c.h>
#include <hopwise/version.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>

static int iFailures = 0;

static void Expect(int bOk, const char* pcWhat, int iValue) {
  if (!bOk) {
    fprintf(stderr, "FAIL: %s (%d)\n", pcWhat, iValue);
    ++iFailures;
  }
}

/* A path of iLen bytes: the style's absolute start, then names. */
static void FillPath(char* pcPath, size_t iLen, int bWin32) {
  memset(pcPath, 'x', iLen);
  if (bWin32) {
    memcpy(pcPath, "C:\\", 3);
  } else {
    pcPath[0] = '/';
  }
  pcPath[iLen] = '\0';
}

int main(void) {
  /* Values a caller may pass that name no style, the enumeration's
   * neighbours and the ends of int among them. */
  static const int kNoStyle[] = {2, 3, 7, 255, 256, 65536, INT_MAX, -1, INT_MIN};
  char acOut[HOPWISE_POSIX_CAPACITY];
  char acPath[HOPWISE_POSIX_CAPACITY + 1];
  HopwiseChar16 acUnits[4];
  size_t iTmp;

  for (iTmp = 0; iTmp < sizeof kNoStyle / sizeof kNoStyle[0]; ++iTmp) {
    const int iStyle = kNoStyle[iTmp];
    const HopwiseStyle eStyle = (HopwiseStyle)iStyle;
    memset(acOut, '#', sizeof acOut);
    Expect(HopwiseAbs2Rel(eStyle, "/a/c", acOut, sizeof acOut, "/a/b") == HOPWISE_UNKNOWN_STYLE &&
               acOut[0] == '\0',
           "Abs2Rel of a style that is neither", iStyle);
    memset(acOut, '#', sizeof acOut);
    Expect(HopwiseRel2Abs(eStyle, "../c", acOut, sizeof acOut, "/a/b") == HOPWISE_UNKNOWN_STYLE &&
               acOut[0] == '\0',
           "Rel2Abs of a style that is neither", iStyle);
    memset(acOut, '#', sizeof acOut);
    Expect(HopwiseGetCurrentDir(eStyle, acOut, sizeof acOut) == HOPWISE_UNKNOWN_STYLE &&
               acOut[0] == '\0',
           "GetCurrentDir of a style that is neither", iStyle);
    memset(acOut, '#', sizeof acOut);
    Expect(HopwiseGetCurrentDirUtf8(eStyle, acOut, sizeof acOut) == HOPWISE_UNKNOWN_STYLE &&
               acOut[0] == '\0',
           "GetCurrentDirUtf8 of a style that is neither", iStyle);
    memset(acUnits, 0xFF, sizeof acUnits);
    Expect(HopwiseGetCurrentDirUtf16(eStyle, acUnits, 4) == HOPWISE_UNKNOWN_STYLE &&
               acUnits[0] == 0 && acUnits[1] == 0xFFFF,
           "GetCurrentDirUtf16 of a style that is neither", iStyle);
  }
  /* The UTF-16 form in C: 16-bit units, no more than the directory's
   * bytes, terminated. */
  {
    const ptrdiff_t iBytes = HopwiseGetCurrentDir(HOPWISE_POSIX, acOut, sizeof acOut);
    HopwiseChar16 acDir[HOPWISE_POSIX_CAPACITY];
    const ptrdiff_t iUnits =
        HopwiseGetCurrentDirUtf16(HOPWISE_POSIX, acDir, HOPWISE_POSIX_CAPACITY);
    Expect(sizeof(HopwiseChar16) == 2 && iUnits > 0 && iUnits <= iBytes &&
               acDir[0] == (HopwiseChar16)acOut[0] && acDir[iUnits] == 0,
           "GetCurrentDirUtf16 in C", (int)iUnits);
  }
  Expect(HopwiseAbs2Rel(HOPWISE_POSIX, "/a/c", acOut, sizeof acOut, "/a/b") == 4 &&
             strcmp(acOut, "../c") == 0,
         "posix after them", 0);
  Expect(HopwiseAbs2Rel(HOPWISE_WIN32, "C:\\a\\c", acOut, sizeof acOut, "C:\\a\\b") == 4 &&
             strcmp(acOut, "..\\c") == 0,
         "win32 after them", 1);

  /* The longest input a style takes is its capacity - 1 bytes; one byte
   * more is too long. (Against itself, a path is the same place: 0.) */
  FillPath(acPath, HOPWISE_POSIX_CAPACITY - 1, 0);
  Expect(HopwiseAbs2Rel(HOPWISE_POSIX, acPath, acOut, sizeof acOut, acPath) == 0,
         "posix: capacity - 1 bytes are taken", HOPWISE_POSIX_CAPACITY);
  FillPath(acPath, HOPWISE_POSIX_CAPACITY, 0);
  Expect(HopwiseAbs2Rel(HOPWISE_POSIX, acPath, acOut, sizeof acOut, "/") == HOPWISE_INPUT_TOO_LONG,
         "posix: capacity bytes are too long", HOPWISE_POSIX_CAPACITY);
  FillPath(acPath, HOPWISE_WIN32_CAPACITY - 1, 1);
  Expect(HopwiseAbs2Rel(HOPWISE_WIN32, acPath, acOut, sizeof acOut, acPath) == 0,
         "win32: capacity - 1 bytes are taken", HOPWISE_WIN32_CAPACITY);
  FillPath(acPath, HOPWISE_WIN32_CAPACITY, 1);
  Expect(HopwiseAbs2Rel(HOPWISE_WIN32, acPath, acOut, sizeof acOut, "C:") == HOPWISE_INPUT_TOO_LONG,
         "win32: capacity bytes are too long", HOPWISE_WIN32_CAPACITY);

  Expect(strcmp(HopwiseVersion(), HOPWISE_VERSION) == 0, "HopwiseVersion is HOPWISE_VERSION", 0);

  if (iFailures == 0) {
    printf("ok: %d styles refused, capacities %d and %d, version %s\n",
           (int)(sizeof kNoStyle / sizeof kNoStyle[0]), HOPWISE_POSIX_CAPACITY,
           HOPWISE_WIN32_CAPACITY, HopwiseVersion());
  }
  return iFailures == 0 ? 0 : 1;
}
