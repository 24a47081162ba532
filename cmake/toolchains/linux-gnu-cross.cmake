# Shared by the Linux cross toolchains: Debian's cross compilers for
# _hopwise_triple (g++-<triple>), and qemu-user to run what they build, so
# that the tests run as they do natively. Programs are linked statically:
# qemu then needs no sysroot for the dynamic loader, and a test that starts
# a program only has to put the emulator before it.
set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_C_COMPILER NAMES ${_hopwise_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_hopwise_triple}-g++ REQUIRED)
find_program(HOPWISE_QEMU NAMES ${_hopwise_qemu} ${_hopwise_qemu}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HOPWISE_QEMU})

set(CMAKE_FIND_ROOT_PATH /usr/${_hopwise_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
