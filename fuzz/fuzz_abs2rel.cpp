// Abs2Rel, sized form, both profiles: see fuzz_sized.h for what is checked.
#include "fuzz_sized.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pcData, std::size_t iSize) {
  return hopwise::fuzz::RunSizedInput(hopwise::fuzz::Op::kAbs2Rel, pcData, iSize);
}
