// The bytes of the module's results: one result, or a batch's results end
// to end, grown as the library's sized functions ask.
#ifndef HOPWISE_PYTHON_SINK_H
#define HOPWISE_PYTHON_SINK_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hopwise::python {

// Statuses of the module, besides the library's (-1 to -8): -200 to -205,
// a range that no other part of hopwise uses (the command's is -100 to
// -102).
constexpr std::ptrdiff_t kNoPath = -200;      // relpath of an empty path
constexpr std::ptrdiff_t kOtherMount = -201;  // ntpath: the drives differ, named in the Context
constexpr std::ptrdiff_t kNoMemory = -202;
constexpr std::ptrdiff_t kNoLower = -203;   // a lowered name was needed and not given
constexpr std::ptrdiff_t kInternal = -204;  // a C++ exception other than bad_alloc
constexpr std::ptrdiff_t kNoCwd =
    -205;  // the current directory cannot be read; errno in the Context

// Bytes that grow as needed: one result, or a batch's results end to end.
class Sink {
 public:
  Sink() = default;
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() {
    if (pcData != acInline) {
      std::free(pcData);
    }
  }

  const char* Data() const { return pcData; }
  std::size_t Size() const { return iSize; }
  std::string_view View() const { return {pcData, iSize}; }
  void Truncate(std::size_t iNewSize) { iSize = iNewSize; }

  // Room for iMore bytes past the end.
  bool Reserve(std::size_t iMore) {
    if (iCap - iSize >= iMore) {
      return true;
    }
    std::size_t iNewCap = iCap * 2;
    if (iNewCap < iSize + iMore) {
      iNewCap = iSize + iMore;
    }
    char* pcNew = nullptr;
    if (pcData == acInline) {
      pcNew = static_cast<char*>(std::malloc(iNewCap));
      if (pcNew != nullptr) {
        std::memcpy(pcNew, acInline, iSize);
      }
    } else {
      pcNew = static_cast<char*>(std::realloc(pcData, iNewCap));
    }
    if (pcNew == nullptr) {
      return false;
    }
    pcData = pcNew;
    iCap = iNewCap;
    return true;
  }

  bool Append(std::string_view sBytes) {
    if (!Reserve(sBytes.size())) {
      return false;
    }
    if (!sBytes.empty()) {
      std::memcpy(pcData + iSize, sBytes.data(), sBytes.size());
    }
    iSize += sBytes.size();
    return true;
  }

  // Appends what fnSized writes under the library's sized contract
  // (fnSized(pcOut, iOutSize) returns the length or a status), growing
  // once when the result does not fit.
  template <class F>
  std::ptrdiff_t Emit(F&& fnSized) {
    if (!Reserve(kRoom)) {
      return kNoMemory;
    }
    std::ptrdiff_t iLen = fnSized(pcData + iSize, iCap - iSize);
    if (iLen >= 0 && static_cast<std::size_t>(iLen) >= iCap - iSize) {
      if (!Reserve(static_cast<std::size_t>(iLen) + 1)) {
        return kNoMemory;
      }
      iLen = fnSized(pcData + iSize, iCap - iSize);
    }
    if (iLen >= 0) {
      iSize += static_cast<std::size_t>(iLen);
    }
    return iLen;
  }

 private:
  static constexpr std::size_t kRoom = 256;
  char acInline[512];
  char* pcData = acInline;
  std::size_t iSize = 0;
  std::size_t iCap = sizeof acInline;
};

}  // namespace hopwise::python

#endif  // HOPWISE_PYTHON_SINK_H
