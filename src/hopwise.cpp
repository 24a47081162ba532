#include "hopwise/hopwise.h"

#include <cstring>

#include "fast.h"

namespace hopwise {
namespace {

std::ptrdiff_t Reject(char* pcOut, std::size_t iOutSize, std::ptrdiff_t iResult) {
  if (iOutSize > 0) {
    pcOut[0] = '\0';
  }
  return iResult;
}

// 0 when a view can be a path string of profile P, or why it cannot.
template <class P>
std::ptrdiff_t Check(std::string_view sView) {
  if (sView.size() >= P::kCapacity) {
    return kInputTooLong;
  }
  if (std::memchr(sView.data(), '\0', sView.size()) != nullptr) {
    return kInputHasNul;
  }
  return 0;
}

// A checked view as a terminated string in acOut.
template <class P>
const char* Terminate(std::string_view sView, char (&acOut)[P::kCapacity]) {
  std::memcpy(acOut, sView.data(), sView.size());
  acOut[sView.size()] = '\0';
  return acOut;
}

}  // namespace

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

template <class P>
std::ptrdiff_t Abs2Rel(std::string_view sAbsPath, char* pcRelPath, std::size_t iOutSize,
                       std::string_view sCurrDir) {
  return BaseDir<P>(sCurrDir).Abs2Rel(sAbsPath, pcRelPath, iOutSize);
}

template <class P>
std::ptrdiff_t Rel2Abs(std::string_view sRelPath, char* pcAbsPath, std::size_t iOutSize,
                       std::string_view sCurrDir) {
  return BaseDir<P>(sCurrDir).Rel2Abs(sRelPath, pcAbsPath, iOutSize);
}

template <class P>
BaseDir<P>::BaseDir(std::string_view sCurrDir) noexcept : acBase(), iStatus(Check<P>(sCurrDir)) {
  if (iStatus == 0) {
    iLen = sCurrDir.size();
    Terminate<P>(sCurrDir, acBase);
  }
}

template <class P>
std::ptrdiff_t BaseDir<P>::Abs2Rel(std::string_view sAbsPath, char* pcRelPath,
                                   std::size_t iOutSize) const noexcept {
  std::ptrdiff_t iCheck = iStatus != 0 ? iStatus : Check<P>(sAbsPath);
  if (iCheck != 0) {
    return Reject(pcRelPath, iOutSize, iCheck);
  }
  char acPath[P::kCapacity];
  return fast::Abs2Rel<P>(Terminate<P>(sAbsPath, acPath), pcRelPath, iOutSize, acBase);
}

template <class P>
std::ptrdiff_t BaseDir<P>::Rel2Abs(std::string_view sRelPath, char* pcAbsPath,
                                   std::size_t iOutSize) const noexcept {
  std::ptrdiff_t iCheck = iStatus != 0 ? iStatus : Check<P>(sRelPath);
  if (iCheck != 0) {
    return Reject(pcAbsPath, iOutSize, iCheck);
  }
  char acPath[P::kCapacity];
  return fast::Rel2Abs<P>(Terminate<P>(sRelPath, acPath), pcAbsPath, iOutSize, acBase);
}

#define HOPWISE_INSTANTIATE_PROFILE(P)                                                        \
  template char* Abs2Rel<P>(char*, char*, char*);                                             \
  template std::ptrdiff_t Abs2Rel<P>(const char*, char*, std::size_t, const char*);           \
  template std::ptrdiff_t Abs2Rel<P>(std::string_view, char*, std::size_t, std::string_view); \
  template char* Rel2Abs<P>(char*, char*, char*);                                             \
  template std::ptrdiff_t Rel2Abs<P>(const char*, char*, std::size_t, const char*);           \
  template std::ptrdiff_t Rel2Abs<P>(std::string_view, char*, std::size_t, std::string_view); \
  template class BaseDir<P>;
HOPWISE_INSTANTIATE_PROFILE(Posix)
HOPWISE_INSTANTIATE_PROFILE(Win32)
#undef HOPWISE_INSTANTIATE_PROFILE

}  // namespace hopwise
