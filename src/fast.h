// The single-pass conversions behind the public API.
#ifndef HOPWISE_FAST_H
#define HOPWISE_FAST_H

#include <cstddef>

namespace hopwise::fast {

template <class P>
std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                       const char* pcCurrDir);
template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir);

}  // namespace hopwise::fast

#endif  // HOPWISE_FAST_H
