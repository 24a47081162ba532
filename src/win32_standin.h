// A stand-in for the Windows current-directory service on hosts without the
// Windows API, with GetCurrentDirectoryA's contract. It shows the POSIX
// current directory the way Windows-on-Linux layers do: the root is drive
// Z:, and "\" separates components ("/home/u" is "Z:\home\u").
#ifndef HOPWISE_WIN32_STANDIN_H
#define HOPWISE_WIN32_STANDIN_H

namespace hopwise::standin {

// Returns the length written (terminator not counted); the size needed,
// terminator included, when nBufferLength is too small (nothing is written
// then); 0 when the directory cannot be obtained.
unsigned long GetCurrentDirectoryA(unsigned long nBufferLength, char* lpBuffer);

}  // namespace hopwise::standin

#endif  // HOPWISE_WIN32_STANDIN_H
