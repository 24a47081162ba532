#include "hopwise/hopwise.h"

#include "fast.h"

namespace hopwise {

template <class P>
std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  return fast::Abs2Rel<P>(pcAbsPath, pcRelPath, iOutSize, pcCurrDir);
}

template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  return fast::Rel2Abs<P>(pcRelPath, pcAbsPath, iOutSize, pcCurrDir);
}

// The three-pointer forms trust their output to be a buffer of the working
// capacity, as every caller of them provides.
template <class P>
char* Abs2Rel(char* pcAbsPath, char* pcRelPath, char* pcCurrDir) {
  Abs2Rel<P>(pcAbsPath, pcRelPath, P::kCapacity, pcCurrDir);
  return pcRelPath;
}

template <class P>
char* Rel2Abs(char* pcRelPath, char* pcAbsPath, char* pcCurrDir) {
  Rel2Abs<P>(pcRelPath, pcAbsPath, P::kCapacity, pcCurrDir);
  return pcAbsPath;
}

#define HOPWISE_INSTANTIATE_PROFILE(P)                                              \
  template char* Abs2Rel<P>(char*, char*, char*);                                   \
  template std::ptrdiff_t Abs2Rel<P>(const char*, char*, std::size_t, const char*); \
  template char* Rel2Abs<P>(char*, char*, char*);                                   \
  template std::ptrdiff_t Rel2Abs<P>(const char*, char*, std::size_t, const char*);
HOPWISE_INSTANTIATE_PROFILE(Posix)
HOPWISE_INSTANTIATE_PROFILE(Win32)
#undef HOPWISE_INSTANTIATE_PROFILE

}  // namespace hopwise
