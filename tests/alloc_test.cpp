// Heap allocations per conversion, counted by replacing the global operator
// new: exactly zero for the fast and the literal implementation, in every
// form, a prepared base's construction included. A program
// of its own, since the replacement counts for everything linked with it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/reference.h"
#include "hopwise/test_support.h"

namespace {
std::atomic<long> iAllocations{0};
}  // namespace

void* operator new(std::size_t iSize) {
  ++iAllocations;
  if (void* pcTmp = std::malloc(iSize == 0 ? 1 : iSize)) {
    return pcTmp;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t iSize) { return operator new(iSize); }
void operator delete(void* pcTmp) noexcept { std::free(pcTmp); }
void operator delete[](void* pcTmp) noexcept { std::free(pcTmp); }
void operator delete(void* pcTmp, std::size_t) noexcept { std::free(pcTmp); }
void operator delete[](void* pcTmp, std::size_t) noexcept { std::free(pcTmp); }

namespace {

template <class P>
void ExpectNoAllocation(unsigned iSeed) {
  hopwise::test::PathGenerator tmpGen(iSeed);
  std::vector<std::pair<std::string, std::string>> tmpPairs;
  for (int iTmp = 0; iTmp < 2000; ++iTmp) {
    const auto sNames = tmpGen.Components(14);
    tmpPairs.emplace_back(tmpGen.Join(sNames, P::kSeparator, true),
                          tmpGen.Join(tmpGen.Sibling(sNames, 14), P::kSeparator, true));
  }
  // Inputs past the capacity and results past the output take other paths.
  tmpPairs.emplace_back(std::string(P::kCapacity + 10, 'a'), "x");
  tmpPairs.emplace_back("/b", std::string(P::kCapacity - 1, P::kSeparator));
  std::vector<char> acOut(P::kCapacity);
  char acPath[P::kCapacity];
  char acBase[P::kCapacity];

  // A NUL byte inside a view.
  tmpPairs.emplace_back(std::string("/a\0b", 4), "/a");

  const long iBefore = iAllocations.load();
  for (const auto& [sPath, sBase] : tmpPairs) {
    const std::string_view sPathView(sPath);
    const hopwise::BaseDir<P> tmpBase(sBase);
    for (std::size_t iSize : {P::kCapacity, std::size_t{3}}) {
      hopwise::Abs2Rel<P>(sPath.c_str(), acOut.data(), iSize, sBase.c_str());
      hopwise::Rel2Abs<P>(sPath.c_str(), acOut.data(), iSize, sBase.c_str());
      hopwise::Abs2Rel<P>(sPathView, acOut.data(), iSize, std::string_view(sBase));
      hopwise::Rel2Abs<P>(sPathView, acOut.data(), iSize, std::string_view(sBase));
      tmpBase.Abs2Rel(sPathView, acOut.data(), iSize);
      tmpBase.Rel2Abs(sPathView, acOut.data(), iSize);
      hopwise::reference::Abs2Rel<P>(sPath.c_str(), acOut.data(), iSize, sBase.c_str());
      hopwise::reference::Rel2Abs<P>(sPath.c_str(), acOut.data(), iSize, sBase.c_str());
    }
    if (sPath.size() < P::kCapacity && sBase.size() < P::kCapacity) {
      std::copy(sPath.c_str(), sPath.c_str() + sPath.size() + 1, acPath);
      std::copy(sBase.c_str(), sBase.c_str() + sBase.size() + 1, acBase);
      hopwise::Abs2Rel<P>(acPath, acPath, acBase);
      hopwise::Rel2Abs<P>(acPath, acBase, acBase);
    }
  }
  EXPECT_EQ(iAllocations.load() - iBefore, 0) << P::kName;
}

TEST(Allocations, NoneInAnyConversion) {
  // The counter itself works.
  const long iBefore = iAllocations.load();
  auto* pcProbe = new std::string(100, 'x');
  delete pcProbe;
  ASSERT_GT(iAllocations.load(), iBefore);

  ExpectNoAllocation<hopwise::Posix>(21);
  ExpectNoAllocation<hopwise::Win32>(22);
}

}  // namespace
