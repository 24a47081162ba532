// The round-trip programs' built-in table: five absolute paths per profile,
// each in a zero-filled row of the profile's capacity.
#ifndef HOPWISE_TEST_TABLE_H
#define HOPWISE_TEST_TABLE_H

#include <cstddef>

#include "hopwise/containers.h"
#include "hopwise/hopwise.h"

namespace hopwise {

constexpr std::size_t kTestRows = 5;

template <class P>
extern char sTestAbsPaths[kTestRows][P::kCapacity];

template <>
inline char sTestAbsPaths<Posix>[kTestRows][Posix::kCapacity] = {
    "/cygdrive/d/vesk/dravo/vesk.txt", "/cygdrive/d/marvune/sdddd_sss/ppp_kkk/vesk.txt",
    "/cygdrive/d/vesk/../temp.txt",    "/cygdrive/d/temp",
    "/cygdrive/d/win_temp/vesk.txt",
};

template <>
inline char sTestAbsPaths<Win32>[kTestRows][Win32::kCapacity] = {
    "D:\\vesk\\dravo\\vesk.txt", "D:\\marvune\\sdddd_sss\\ppp_kkk\\vesk.txt",
    "C:\\vesk\\..\\temp.txt",    "C:\\temp",
    "C:\\win_temp\\vesk.txt",
};

}  // namespace hopwise

#endif  // HOPWISE_TEST_TABLE_H
