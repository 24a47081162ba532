#include "hopwise/reference.h"

#include <cstring>

namespace hopwise::reference {
namespace {

// Copies a caller's string into a working copy of the profile's capacity;
// false, with nothing read past the capacity, when it does not fit.
template <class P>
bool CopyIn(const char* pcSource, char* acWork) {
  const std::size_t iLen = strnlen(pcSource, P::kCapacity);
  if (iLen >= P::kCapacity) {
    return false;
  }
  std::memcpy(acWork, pcSource, iLen + 1);
  return true;
}

// A result is assembled in a private buffer first, so that the caller's
// buffer receives either the whole result or the empty string. Neither
// conversion can produce more than this: Abs2Rel writes at most
// kCapacity / 2 parent steps of 3 bytes plus the bytes of one working copy,
// Rel2Abs at most one separator plus the bytes of two working copies.
template <class P>
constexpr std::size_t kResultCapacity = 3 * P::kCapacity;

std::ptrdiff_t CopyOut(const char* acResult, std::size_t iLen, char* pcOut, std::size_t iOutSize) {
  if (iLen < iOutSize) {
    std::memcpy(pcOut, acResult, iLen + 1);
  } else if (iOutSize > 0) {
    pcOut[0] = '\0';
  }
  return static_cast<std::ptrdiff_t>(iLen);
}

std::ptrdiff_t RejectInput(char* pcOut, std::size_t iOutSize) {
  if (iOutSize > 0) {
    pcOut[0] = '\0';
  }
  return kInputTooLong;
}

template <class P>
void WriteParentStep(char*& sTmp) {
  *sTmp++ = '.';
  *sTmp++ = '.';
  *sTmp++ = P::kSeparator;
}

void WriteComponent(char*& sTmp, const char* pcTmp, char cSeparator) {
  const std::size_t iLen = std::strlen(pcTmp);
  std::memcpy(sTmp, pcTmp, iLen);
  sTmp += iLen;
  *sTmp++ = cSeparator;
}

}  // namespace

template <class P>
std::ptrdiff_t Abs2Rel(const char* pcAbsPath, char* pcRelPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  char acTmpCurrDir[P::kCapacity];
  char acTmpAbsPath[P::kCapacity];
  if (!CopyIn<P>(pcCurrDir, acTmpCurrDir) || !CopyIn<P>(pcAbsPath, acTmpAbsPath)) {
    return RejectInput(pcRelPath, iOutSize);
  }

  StackPtrChar<P::kCapacity> tmpStackAbsPath;
  StackPtrChar<P::kCapacity> tmpStackCurrPath;
  StackPtrChar<P::kCapacity> tmpStackOutput;
  QueuePtrChar<P::kCapacity> tmpMatchQueue;

  Splitter tmpSplitAbs(acTmpAbsPath, P::kSeparator);
  for (char* sTmp = tmpSplitAbs.Next(); sTmp != nullptr; sTmp = tmpSplitAbs.Next()) {
    tmpStackAbsPath.Push(sTmp);
  }
  Splitter tmpSplitCurr(acTmpCurrDir, P::kSeparator);
  for (char* sTmp = tmpSplitCurr.Next(); sTmp != nullptr; sTmp = tmpSplitCurr.Next()) {
    tmpStackCurrPath.Push(sTmp);
  }

  char acTmpResult[kResultCapacity<P>];
  char* sTmp = acTmpResult;

  // Base deeper than the path: one parent step per extra base level.
  while (tmpStackCurrPath.Size() > tmpStackAbsPath.Size()) {
    WriteParentStep<P>(sTmp);
    tmpStackCurrPath.Pop();
  }
  // Path deeper than the base: its extra levels are written as they are.
  while (tmpStackAbsPath.Size() > tmpStackCurrPath.Size()) {
    tmpStackOutput.Push(tmpStackAbsPath.Top());
    tmpStackAbsPath.Pop();
  }
  // Equal depth, deepest level first. A match only counts as common when
  // every shallower level matches too, so matches wait in the queue until a
  // shallower difference proves them part of the result.
  while (!tmpStackAbsPath.Empty()) {
    if (std::strcmp(tmpStackAbsPath.Top(), tmpStackCurrPath.Top()) == 0) {
      tmpMatchQueue.Push(tmpStackAbsPath.Top());
    } else {
      while (!tmpMatchQueue.Empty()) {
        tmpStackOutput.Push(tmpMatchQueue.Front());
        tmpMatchQueue.Pop();
        WriteParentStep<P>(sTmp);
      }
      tmpStackOutput.Push(tmpStackAbsPath.Top());
      WriteParentStep<P>(sTmp);
    }
    tmpStackAbsPath.Pop();
    tmpStackCurrPath.Pop();
  }
  // What is left in tmpMatchQueue is the common part: not written.

  while (!tmpStackOutput.Empty()) {
    WriteComponent(sTmp, tmpStackOutput.Top(), P::kSeparator);
    tmpStackOutput.Pop();
  }
  // Replace the separator written last by the terminator.
  if (sTmp != acTmpResult) {
    --sTmp;
  }
  *sTmp = '\0';
  return CopyOut(acTmpResult, static_cast<std::size_t>(sTmp - acTmpResult), pcRelPath, iOutSize);
}

template <class P>
std::ptrdiff_t Rel2Abs(const char* pcRelPath, char* pcAbsPath, std::size_t iOutSize,
                       const char* pcCurrDir) {
  char acTmpCurrDir[P::kCapacity];
  char acTmpRelPath[P::kCapacity];
  if (!CopyIn<P>(pcCurrDir, acTmpCurrDir) || !CopyIn<P>(pcRelPath, acTmpRelPath)) {
    return RejectInput(pcAbsPath, iOutSize);
  }

  QueuePtrChar<P::kCapacity> tmpQueueRelPath;
  StackPtrChar<P::kCapacity> tmpStackCurrPath;
  StackPtrChar<P::kCapacity> tmpStackOutPath;

  Splitter tmpSplitRel(acTmpRelPath, P::kSeparator);
  for (char* sTmp = tmpSplitRel.Next(); sTmp != nullptr; sTmp = tmpSplitRel.Next()) {
    tmpQueueRelPath.Push(sTmp);
  }
  Splitter tmpSplitCurr(acTmpCurrDir, P::kSeparator);
  for (char* sTmp = tmpSplitCurr.Next(); sTmp != nullptr; sTmp = tmpSplitCurr.Next()) {
    tmpStackCurrPath.Push(sTmp);
  }

  // Only a ".." of the relative path means anything; at the root it stays
  // at the root.
  while (!tmpQueueRelPath.Empty()) {
    char* pcTmp = tmpQueueRelPath.Front();
    if (std::strcmp(pcTmp, "..") == 0) {
      if (!tmpStackCurrPath.Empty()) {
        tmpStackCurrPath.Pop();
      }
    } else {
      tmpStackCurrPath.Push(pcTmp);
    }
    tmpQueueRelPath.Pop();
  }
  while (!tmpStackCurrPath.Empty()) {
    tmpStackOutPath.Push(tmpStackCurrPath.Top());
    tmpStackCurrPath.Pop();
  }

  char acTmpResult[kResultCapacity<P>];
  char* sTmp = acTmpResult;
  if (P::kRooted) {
    *sTmp++ = P::kSeparator;
  }
  if (tmpStackOutPath.Empty()) {
    // The POSIX root stays "/"; a Win32 path with no drive left names
    // nothing and is empty.
    *sTmp = '\0';
  } else {
    while (!tmpStackOutPath.Empty()) {
      WriteComponent(sTmp, tmpStackOutPath.Top(), P::kSeparator);
      tmpStackOutPath.Pop();
    }
    *--sTmp = '\0';
  }
  return CopyOut(acTmpResult, static_cast<std::size_t>(sTmp - acTmpResult), pcAbsPath, iOutSize);
}

template std::ptrdiff_t Abs2Rel<Posix>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Abs2Rel<Win32>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Rel2Abs<Posix>(const char*, char*, std::size_t, const char*);
template std::ptrdiff_t Rel2Abs<Win32>(const char*, char*, std::size_t, const char*);

}  // namespace hopwise::reference
