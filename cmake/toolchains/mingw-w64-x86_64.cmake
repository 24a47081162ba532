# Cross-build for 64-bit Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-x86-64). The programs are linked statically so they run
# without the toolchain's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_hopwise_triple x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${_hopwise_triple}-g++-posix ${_hopwise_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_hopwise_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_hopwise_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
