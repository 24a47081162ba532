// The literal implementation of the conversions: working copies, a splitter,
// component stacks and a queue, step by step. It is kept as the oracle that
// every faster implementation is checked against; the contracts are those of
// the sized forms in hopwise.h.
#ifndef HOPWISE_REFERENCE_H
#define HOPWISE_REFERENCE_H

#include <cstddef>

#include "hopwise/containers.h"
#include "hopwise/hopwise.h"

namespace hopwise::reference {

template <class P>
std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                       const char* pcCurrDir);
template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir);

extern template std::ptrdiff_t Abs2Rel<Posix>(const char*, char*, std::size_t, const char*);
extern template std::ptrdiff_t Abs2Rel<Win32>(const char*, char*, std::size_t, const char*);
extern template std::ptrdiff_t Rel2Abs<Posix>(const char*, char*, std::size_t, const char*);
extern template std::ptrdiff_t Rel2Abs<Win32>(const char*, char*, std::size_t, const char*);

}  // namespace hopwise::reference

#endif  // HOPWISE_REFERENCE_H
