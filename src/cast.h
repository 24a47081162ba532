// A conversion that is a cast on some targets and none on others: size_t,
// uint64_t, unsigned long and DWORD are the same type on some targets and
// not on others, and a static_cast between one type and itself is a
// warning (-Wuseless-cast).
#ifndef HOPWISE_CAST_H
#define HOPWISE_CAST_H

#include <type_traits>

namespace hopwise {

template <class To, class From>
constexpr To CastTo(From iValue) {
  if constexpr (std::is_same_v<To, From>) {
    return iValue;
  } else {
    return static_cast<To>(iValue);
  }
}

}  // namespace hopwise

#endif
