// Symbol visibility of the public API: with a shared build only what this
// macro marks is exported.
#ifndef HOPWISE_EXPORT_H
#define HOPWISE_EXPORT_H

#if defined(HOPWISE_SHARED)
#if defined(_WIN32)
#if defined(HOPWISE_BUILDING)
#define HOPWISE_API __declspec(dllexport)
#else
#define HOPWISE_API __declspec(dllimport)
#endif
#else
#define HOPWISE_API __attribute__((visibility("default")))
#endif
#else
#define HOPWISE_API
#endif

#endif  // HOPWISE_EXPORT_H
