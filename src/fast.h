// The conversions behind the public API: each public form checks what it
// can before reading (a view's length, a prepared base's status) and calls
// one of these, which find the inputs' ends and NUL bytes as they scan.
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

// One input: a terminated string, which is too long when it has no NUL
// byte before iLimit (the capacity), or iLimit bytes given with their
// length, below the capacity, which must hold no NUL byte.
struct Input {
  const char* pc;
  std::size_t iLimit;
  bool bTerminated;
};

// A base measured once (what BaseDir keeps): its components joined by
// single separators after one leading separator, then a terminator; the
// end of the first k components for every k, and for every offset of that
// text how many components start before it.
struct Prepared {
  const char* pcNorm;
  std::size_t iNormLen;
  std::size_t iComponents;
  const unsigned short* aiEnd;
  const unsigned char* aiBefore;
};

// When both inputs are refused, the base's reason is returned. Any input
// that shares bytes with the output is read in full before anything is
// written.
template <class P>
std::ptrdiff_t Abs2Rel(const Input& tmpPath, const Input& tmpBase, char* pcOut,
                       std::size_t iOutSize);
template <class P>
std::ptrdiff_t Abs2Rel(const Input& tmpPath, const Prepared& tmpBase, char* pcOut,
                       std::size_t iOutSize);
template <class P>
std::ptrdiff_t Rel2Abs(const Input& tmpPath, const Input& tmpBase, char* pcOut,
                       std::size_t iOutSize);
template <class P>
std::ptrdiff_t Rel2Abs(const Input& tmpPath, const Prepared& tmpBase, char* pcOut,
                       std::size_t iOutSize);

}  // namespace hopwise::fast

#endif  // HOPWISE_FAST_H
