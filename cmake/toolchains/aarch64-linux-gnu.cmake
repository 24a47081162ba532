# Cross-build for 64-bit Arm Linux (g++-aarch64-linux-gnu), run under
# qemu-aarch64 (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(_hopwise_triple aarch64-linux-gnu)
set(_hopwise_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
