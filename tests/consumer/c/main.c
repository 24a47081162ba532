/* A C11 program on the installed C interface: both styles, a result that
 * does not fit, an input that is too long, a style that is neither, and the
 * library's version against the header's. */
#include <hopwise/hopwise_c.h>
#include <hopwise/version.h>

#include <stdio.h>
#include <string.h>

static int iFailures = 0;

/* A failed check is printed and counted but does not stop the run, so one run shows every check
   that fails. main turns the count into the exit code. */
static void Expect(int bOk, const char* pcWhat) {
  if (!bOk) {
    fprintf(stderr, "FAIL: %s\n", pcWhat);
    ++iFailures;
  }
}

int main(void) {
  char acOut[64];
  char acLong[HOPWISE_POSIX_CAPACITY + 100];
  ptrdiff_t iLen;

  /* The inputs share cygdrive and d. Two names of the base are left over, which makes two parent
     steps, then vesk/dravo/vesk.txt: 6 + 19 = 25 bytes, the terminator not counted. */
  iLen = HopwiseAbs2Rel(HOPWISE_POSIX, "/cygdrive/d/vesk/dravo/vesk.txt", acOut, sizeof acOut,
                        "/cygdrive/d/src/work");
  Expect(iLen == 25 && strcmp(acOut, "../../vesk/dravo/vesk.txt") == 0, "posix Abs2Rel");
  printf("%s\n", acOut);

  /* The drive counts as a component: three steps up remove work, src and D:, and C:\temp is left
     as the whole result. */
  iLen =
      HopwiseRel2Abs(HOPWISE_WIN32, "..\\..\\..\\C:\\temp", acOut, sizeof acOut, "D:\\src\\work");
  Expect(iLen == 7 && strcmp(acOut, "C:\\temp") == 0, "win32 Rel2Abs");
  printf("%s %d\n", acOut, (int)iLen);

  /* The result a/bc has 4 bytes and needs 5 with its terminator, one more than the size passed. */
  iLen = HopwiseAbs2Rel(HOPWISE_POSIX, "/a/bc", acOut, 4, "/");
  Expect(iLen == 4 && acOut[0] == '\0', "a result that does not fit is reported, not cut");

  memset(acLong, 'x', sizeof acLong - 1);
  acLong[sizeof acLong - 1] = '\0';
  iLen = HopwiseRel2Abs(HOPWISE_POSIX, acLong, acOut, sizeof acOut, "/");
  Expect(iLen == HOPWISE_INPUT_TOO_LONG && acOut[0] == '\0', "an input that is too long");

  iLen = HopwiseAbs2Rel((HopwiseStyle)7, "/a", acOut, sizeof acOut, "/");
  Expect(iLen == HOPWISE_UNKNOWN_STYLE && acOut[0] == '\0', "a style that is neither");

  /* The normalised reading. */
  iLen = HopwiseRelative(HOPWISE_WIN32, "c:/users/me/x", "C:\\Users\\Me", acOut, sizeof acOut);
  /* Letter case and the kind of slash do not matter in this reading, so c:/users/me equals the
     base and only x remains. */
  Expect(iLen == 1 && strcmp(acOut, "x") == 0, "win32 HopwiseRelative");
  iLen = HopwiseAbsolute(HOPWISE_POSIX, "../c", "/a/./b", acOut, sizeof acOut);
  Expect(iLen == 4 && strcmp(acOut, "/a/c") == 0, "posix HopwiseAbsolute");
  iLen = HopwiseNormalize(HOPWISE_POSIX, "a/../../b", acOut, sizeof acOut);
  Expect(iLen == 4 && strcmp(acOut, "../b") == 0, "posix HopwiseNormalize");
  iLen = HopwiseRelative(HOPWISE_WIN32, "D:\\a", "C:\\a", acOut, sizeof acOut);
  Expect(iLen == HOPWISE_DIFFERENT_ROOTS && acOut[0] == '\0' &&
             strcmp(HopwiseStatusText(iLen),
                    "the path is on another drive or share than the base") == 0,
         "a status and its text");

  iLen = HopwiseGetCurrentDir(HOPWISE_POSIX, acLong, sizeof acLong);
  Expect(iLen > 0 && acLong[0] == '/' && (size_t)iLen == strlen(acLong), "the current directory");

  /* The macro is fixed when this program is compiled, while the function answers from the linked
     library, so a mismatched pair fails here. */
  Expect(strcmp(HopwiseVersion(), HOPWISE_VERSION) == 0, "the library is the header's version");
  printf("hopwise %s\n", HopwiseVersion());
  return iFailures == 0 ? 0 : 1;
}
