// The component containers and the splitter of the literal implementation.
// The round-trip programs and the tests share them; they are not part of the
// installed API.
#ifndef HOPWISE_CONTAINERS_H
#define HOPWISE_CONTAINERS_H

#include <cassert>
#include <cstddef>

namespace hopwise {

// ---------------------------------------------------------------------------
// Component containers. They hold pointers into a conversion's working copies
// and live inside one call. Their storage is fixed so a conversion never
// allocates; a conversion of profile P instantiates them with P::kCapacity
// slots, more than any working copy of that profile can split into.

template <std::size_t kSlots>
class StackPtrChar {
 public:
  void Push(char* pcItem) {
    assert(iSize < kSlots);
    acItems[iSize++] = pcItem;
  }
  void Pop() {
    assert(iSize > 0);
    --iSize;
  }
  char* Top() const {
    assert(iSize > 0);
    return acItems[iSize - 1];
  }
  std::size_t Size() const { return iSize; }
  bool Empty() const { return iSize == 0; }

 private:
  char* acItems[kSlots];
  std::size_t iSize = 0;
};

template <std::size_t kSlots>
class QueuePtrChar {
 public:
  void Push(char* pcItem) {
    assert(iSize < kSlots);
    acItems[(iFront + iSize) % kSlots] = pcItem;
    ++iSize;
  }
  void Pop() {
    assert(iSize > 0);
    iFront = (iFront + 1) % kSlots;
    --iSize;
  }
  char* Front() const {
    assert(iSize > 0);
    return acItems[iFront];
  }
  std::size_t Size() const { return iSize; }
  bool Empty() const { return iSize == 0; }

 private:
  char* acItems[kSlots];
  std::size_t iFront = 0;
  std::size_t iSize = 0;
};

// ---------------------------------------------------------------------------
// Splitting. Behaves like strtok with a one-byte delimiter string, but keeps
// its position in the object, so two splits never disturb each other.
// Separators at either end are skipped, a run of them counts as one, and the
// separator after each component is overwritten with a terminator.

class Splitter {
 public:
  Splitter(char* pcText, char cSeparator) : sNext(pcText), cSep(cSeparator) {}

  // The next component, or nullptr when none is left.
  // The terminator is never passed, even when it is the separator.
  char* Next() {
    while (*sNext != '\0' && *sNext == cSep) {
      ++sNext;
    }
    if (*sNext == '\0') {
      return nullptr;
    }
    char* pcStart = sNext;
    while (*sNext != '\0' && *sNext != cSep) {
      ++sNext;
    }
    if (*sNext != '\0') {
      *sNext++ = '\0';
    }
    return pcStart;
  }

 private:
  char* sNext;
  char cSep;
};

}  // namespace hopwise

#endif  // HOPWISE_CONTAINERS_H
