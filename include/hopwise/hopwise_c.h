/* hopwise for C (C99 and later) and for any language that calls C: the
 * sized conversions of hopwise.h with the style chosen per call.
 *
 * Every function here follows the contract of the sized form: it returns
 * the length of the result (terminator not counted) and writes the result
 * only when that length is less than iOutSize; otherwise it writes ""
 * (nothing at all when iOutSize is 0). A truncated path is never written.
 * A negative return is one of the HOPWISE_* values below, with "" written.
 * The output may be one of the inputs. Nothing is allocated and no state is
 * kept: the functions may be called from any number of threads at once. */
#ifndef HOPWISE_HOPWISE_C_H
#define HOPWISE_HOPWISE_C_H

#include <stddef.h>

#include "hopwise/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How paths are written: "/" and 500-byte paths, or "\" and 260-byte
 * paths whose first component is the drive. A C caller may pass any int;
 * in C++ the type is int-wide too, so that such a value is one the
 * functions can read and refuse. */
#ifdef __cplusplus
typedef enum HopwiseStyle : int { HOPWISE_POSIX, HOPWISE_WIN32 } HopwiseStyle;
#else
typedef enum HopwiseStyle { HOPWISE_POSIX, HOPWISE_WIN32 } HopwiseStyle;
#endif

/* The size of a buffer that holds any path of the style, terminator
 * included; an input may be one byte shorter. */
#define HOPWISE_POSIX_CAPACITY 500
#define HOPWISE_WIN32_CAPACITY 260

/* An input is longer than the style's capacity - 1 bytes (499 or 259). */
#define HOPWISE_INPUT_TOO_LONG (-1)
/* eStyle is neither HOPWISE_POSIX nor HOPWISE_WIN32. */
#define HOPWISE_UNKNOWN_STYLE (-3)
/* The current directory cannot be obtained (removed, or too long). */
#define HOPWISE_NO_CURRENT_DIR (-4)

/* The version of the library, as HOPWISE_VERSION of the hopwise/version.h
 * it was built with ("0.1.0"): a program can compare the two. */
HOPWISE_API const char* HopwiseVersion(void);

/* The path from pcCurrDir to pcAbsPath:
 *   HOPWISE_POSIX  "/a/b"  "/a/c"  => 4, "../c"
 *   HOPWISE_POSIX  "/a/b"  "/a/b"  => 0, ""   (the same place)
 *   HOPWISE_WIN32  "D:\src\work"  "C:\temp"  => 16, "..\..\..\C:\temp"
 *   iOutSize 4:    "/"  "/a/bc"  => 4, ""  (needs 5 bytes) */
HOPWISE_API ptrdiff_t HopwiseAbs2Rel(HopwiseStyle eStyle, const char* pcAbsPath, char* pcRelPath,
                                     size_t iOutSize, const char* pcCurrDir);

/* pcRelPath resolved against pcCurrDir:
 *   HOPWISE_POSIX  "/a/b"  "../c"  => 4, "/a/c"
 *   HOPWISE_POSIX  "/a"    ".."    => 1, "/"
 *   HOPWISE_WIN32  "D:\src\work"  "..\..\..\C:\temp"  => 7, "C:\temp" */
HOPWISE_API ptrdiff_t HopwiseRel2Abs(HopwiseStyle eStyle, const char* pcRelPath, char* pcAbsPath,
                                     size_t iOutSize, const char* pcCurrDir);

/* The process's current directory in the style's form (on a host without
 * the Windows API, the win32 style shows it on drive Z:), however long,
 * with the sized contract: its length, written when it is less than
 * iOutSize; or HOPWISE_NO_CURRENT_DIR. A directory longer than the
 * platform's PATH_MAX (4096 bytes on Linux) is given only when it fits:
 * otherwise its length is not told, and the return is
 * HOPWISE_NO_CURRENT_DIR. */
HOPWISE_API ptrdiff_t HopwiseGetCurrentDir(HopwiseStyle eStyle, char* pcTmp, size_t iOutSize);

/* The normalised reading (hopwise/path.h): paths read as the style's
 * platform reads them, ".", ".." and separator runs resolved, inputs of up
 * to HOPWISE_POSIX_NORMAL_MAX or HOPWISE_WIN32_NORMAL_MAX bytes. The output
 * may be the path's own buffer for HopwiseNormalize; for the others it may
 * be an input too, at the cost of a copy on the stack. */
#define HOPWISE_POSIX_NORMAL_MAX 4095
#define HOPWISE_WIN32_NORMAL_MAX 32767

/* Its statuses, besides HOPWISE_INPUT_TOO_LONG and HOPWISE_UNKNOWN_STYLE: */
/* An input holds a NUL byte (C++ inputs with a length only). */
#define HOPWISE_INPUT_HAS_NUL (-2)
/* The base, or HopwiseRelative's path, is not absolute. */
#define HOPWISE_NOT_ABSOLUTE (-5)
/* HopwiseRelative: the path is on another drive or share than the base. */
#define HOPWISE_DIFFERENT_ROOTS (-6)
/* Win32: "D:name" or "D:" where the base is not on drive D. */
#define HOPWISE_DRIVE_RELATIVE (-7)
/* HopwiseRelative: the path is empty. */
#define HOPWISE_EMPTY_PATH (-8)

/* pcPath normalised:
 *   HOPWISE_POSIX  "/a//b/./c/"  => 6, "/a/b/c"
 *   HOPWISE_POSIX  "a/../../b"   => 4, "../b"
 *   HOPWISE_WIN32  "C:/x\..\Y"  => 4, "C:\Y" */
HOPWISE_API ptrdiff_t HopwiseNormalize(HopwiseStyle eStyle, const char* pcPath, char* pcOut,
                                       size_t iOutSize);

/* The path from the absolute pcBase to the absolute pcPath; "." for the
 * same place:
 *   HOPWISE_POSIX  "/a/c/d"  "/a/b"  => 6, "../c/d"
 *   HOPWISE_WIN32  "D:\a"   "C:\a" => HOPWISE_DIFFERENT_ROOTS, "" */
HOPWISE_API ptrdiff_t HopwiseRelative(HopwiseStyle eStyle, const char* pcPath, const char* pcBase,
                                      char* pcOut, size_t iOutSize);

/* pcPath resolved against the absolute pcBase and normalised:
 *   HOPWISE_POSIX  "../c"  "/a/b"  => 4, "/a/c"
 *   HOPWISE_WIN32  "\x"   "C:\a" => 4, "C:\x" */
HOPWISE_API ptrdiff_t HopwiseAbsolute(HopwiseStyle eStyle, const char* pcPath, const char* pcBase,
                                      char* pcOut, size_t iOutSize);

/* The lengths of pcPath's drive and of the separators after it (its root),
 * as SplitRoot of path.h cuts them; the rest follows. 0, or
 * HOPWISE_UNKNOWN_STYLE with both lengths 0:
 *   HOPWISE_WIN32  "\\srv\share\x"  => 0, drive 11, root 1
 *   HOPWISE_POSIX  "//a"           => 0, drive 0, root 2 */
HOPWISE_API ptrdiff_t HopwiseSplitRoot(HopwiseStyle eStyle, const char* pcPath, size_t* piDrive,
                                       size_t* piRoot);

/* One line of English for any status of these functions:
 *   HOPWISE_EMPTY_PATH => "the path is empty" */
HOPWISE_API const char* HopwiseStatusText(ptrdiff_t iStatus);

#ifdef __cplusplus
}
#endif

#endif /* HOPWISE_HOPWISE_C_H */
