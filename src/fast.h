// The conversions behind the public API, on inputs with known lengths.
#ifndef HOPWISE_FAST_H
#define HOPWISE_FAST_H

#include <cstddef>

namespace hopwise::fast {

// What every form returns when it writes no result: the empty string when
// the output has room for it, and iResult.
inline std::ptrdiff_t Reject(char* pcOut, std::size_t iOutSize, std::ptrdiff_t iResult) {
  if (iOutSize > 0) {
    pcOut[0] = '\0';
  }
  return iResult;
}

// iLen bytes at pc; no terminator needed.
struct Text {
  const char* pc;
  std::size_t iLen;
};

// A base measured once (what BaseDir keeps): its components joined by
// single separators after one leading separator, the end of the first k
// components for every k, and for every offset of that text how many
// components start before it.
struct Prepared {
  Text tmpNorm;
  std::size_t iComponents;
  const unsigned short* aiEnd;
  const unsigned char* aiBefore;
};

// The callers check the inputs (shorter than the capacity, no NUL byte) and
// copy any input that shares bytes with the output first; then these read
// everything they need before writing anything.
template <class P>
std::ptrdiff_t Abs2Rel(Text tmpPath, Text tmpBase, char* pcOut, std::size_t iOutSize);
template <class P>
std::ptrdiff_t Abs2Rel(Text tmpPath, const Prepared& tmpBase, char* pcOut, std::size_t iOutSize);
template <class P>
std::ptrdiff_t Rel2Abs(Text tmpPath, Text tmpBase, char* pcOut, std::size_t iOutSize);
template <class P>
std::ptrdiff_t Rel2Abs(Text tmpPath, const Prepared& tmpBase, char* pcOut, std::size_t iOutSize);

}  // namespace hopwise::fast

#endif  // HOPWISE_FAST_H
