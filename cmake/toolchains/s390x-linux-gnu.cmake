# Cross-build for IBM Z Linux, big-endian (g++-s390x-linux-gnu), run under
# qemu-s390x (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(_hopwise_triple s390x-linux-gnu)
set(_hopwise_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
