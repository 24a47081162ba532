// Symbol visibility of the public API: with a shared build only what this
// macro marks is exported.
//
// HOPWISE_BUILDING is defined only while the library itself is compiled, and
// HOPWISE_SHARED when it is a shared library. On Windows a consumer of the
// DLL defines HOPWISE_SHARED too (the CMake package and the pkg-config file
// do it), so the API is imported. On other platforms consumers need neither:
// the declarations they see have default visibility, which a program built
// with -fvisibility=hidden needs to reach a shared hopwise, and which changes
// nothing when the library is static (its symbols stay hidden in it).
#ifndef HOPWISE_EXPORT_H
#define HOPWISE_EXPORT_H

#if defined(_WIN32)
#if defined(HOPWISE_SHARED) && defined(HOPWISE_BUILDING)
#define HOPWISE_API __declspec(dllexport)
#elif defined(HOPWISE_SHARED)
#define HOPWISE_API __declspec(dllimport)
#else
#define HOPWISE_API
#endif
#elif defined(HOPWISE_BUILDING) && !defined(HOPWISE_SHARED)
#define HOPWISE_API
#else
#define HOPWISE_API __attribute__((visibility("default")))
#endif

#endif  // HOPWISE_EXPORT_H
