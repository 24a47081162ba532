// The three-pointer forms of both conversions, both profiles. Flag bits of
// byte 0 (see fuzz_support.h): bit 1 picks Rel2Abs, bits 2-3 where the
// output goes (0 or 3: a buffer of its own; 1: the path's buffer; 2: the
// base's buffer). Every buffer is exactly the working capacity.
// Checked, beyond the sanitizers: the output buffer is returned; it holds
// the sized form's result when that fits the capacity and the empty string
// otherwise, nothing written past its terminator; and the inputs are
// unchanged unless they are the output.
#include "fuzz_support.h"

namespace {

using hopwise::fuzz::Check;
using hopwise::fuzz::Input;
using hopwise::fuzz::OutBuffer;
using hopwise::test::SentinelBuffer;

template <class P>
void Run(const Input& tmpIn) {
  if (tmpIn.sPath.size() >= P::kCapacity || tmpIn.sBase.size() >= P::kCapacity) {
    // Three-pointer inputs live in buffers of the capacity; longer ones are
    // the sized targets' business.
    return;
  }
  const bool bRel2Abs = (tmpIn.iFlags & 1) != 0;
  const unsigned iTarget = (tmpIn.iFlags >> 1) & 3;

  SentinelBuffer tmpPath = OutBuffer(P::kCapacity);
  SentinelBuffer tmpBase = OutBuffer(P::kCapacity);
  SentinelBuffer tmpOwn = OutBuffer(P::kCapacity);
  std::memcpy(tmpPath.Data(), tmpIn.sPath.c_str(), tmpIn.sPath.size() + 1);
  std::memcpy(tmpBase.Data(), tmpIn.sBase.c_str(), tmpIn.sBase.size() + 1);
  SentinelBuffer& tmpOut = iTarget == 1 ? tmpPath : iTarget == 2 ? tmpBase : tmpOwn;

  std::vector<char> acExpected(4 * P::kCapacity);
  const std::ptrdiff_t iLen =
      bRel2Abs ? hopwise::reference::Rel2Abs<P>(tmpIn.sPath.c_str(), acExpected.data(),
                                                acExpected.size(), tmpIn.sBase.c_str())
               : hopwise::reference::Abs2Rel<P>(tmpIn.sPath.c_str(), acExpected.data(),
                                                acExpected.size(), tmpIn.sBase.c_str());
  const bool bFits = iLen >= 0 && static_cast<std::size_t>(iLen) < P::kCapacity;
  const std::string sExpected = bFits ? std::string(acExpected.data()) : std::string();

  // The bytes after the terminators of the inputs, to check later that
  // nothing there was touched.
  const std::vector<char> acPathBefore = tmpPath.Bytes();
  const std::vector<char> acOutBefore = tmpOut.Bytes();

  char* pcRet = bRel2Abs ? hopwise::Rel2Abs<P>(tmpPath.Data(), tmpOut.Data(), tmpBase.Data())
                         : hopwise::Abs2Rel<P>(tmpPath.Data(), tmpOut.Data(), tmpBase.Data());
  Check(pcRet == tmpOut.Data(), "returns the output buffer", tmpIn);
  Check(sExpected == tmpOut.Data(), "the sized form's result, or the empty string", tmpIn);
  for (std::size_t iTmp = sExpected.size() + 1; iTmp < P::kCapacity; ++iTmp) {
    Check(tmpOut.Bytes()[iTmp] == acOutBefore[iTmp], "nothing written past the result", tmpIn);
  }
  if (iTarget != 1) {
    Check(tmpPath.Bytes() == acPathBefore, "the path unchanged", tmpIn);
  }
  if (iTarget != 2) {
    Check(std::string(tmpBase.Data()) == tmpIn.sBase, "the base unchanged", tmpIn);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pcData, std::size_t iSize) {
  const Input tmpIn = hopwise::fuzz::Parse(pcData, iSize);
  if (tmpIn.bWin32) {
    Run<hopwise::Win32>(tmpIn);
  } else {
    Run<hopwise::Posix>(tmpIn);
  }
  return 0;
}
