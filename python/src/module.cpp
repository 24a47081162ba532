// hopwise._hopwise: relpath, normpath, abspath and their batch forms for
// the posix and win32 styles, over reading.h. Arguments are read as bytes
// (a str as os.fsencode encodes it) and results made back into the type
// given. The module keeps no state but what it learns at import (the
// running interpreter's ntpath rules, the main thread).
//
// The interpreter lock: a batch reads its items with it, converts them all
// without it, and takes it back once to make the results. Nothing that
// holds a Python object is destroyed without it: when an interpreter that
// is exiting ends a thread as it waits for the lock, its C++ frames unwind
// there, and their destructors must not touch the interpreter; such
// objects are released by hand, once the lock is back.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pythread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "hopwise/version.h"
#include "reading.h"
#include "start.h"

#if PY_VERSION_HEX < 0x03090000 && !defined(_WIN32)
// Before 3.9 PyMODINIT_FUNC does not make the symbol visible.
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__hopwise();
#endif

namespace {

using hopwise::Posix;
using hopwise::Win32;
using hopwise::python::Context;
using hopwise::python::NtRules;
using hopwise::python::Sink;
using hopwise::python::Start;
using hopwise::python::Text;
namespace hp = hopwise::python;

// What the module learns at import: ntpath's rules, and posixpath's.
NtRules tmpImportRules;
// Before 3.13 posixpath.relpath tests the argument's truth before
// os.fspath (a path-like that gives "" is the current directory); from
// 3.13 it tests the path that os.fspath gives, and normpath is the C
// function whose TypeError names it.
bool bTruthFirst = true;
bool bNormpathInC = false;
unsigned long iMainThread = 0;

// posixpath.normpath's TypeError from 3.13 for what is not a path.
bool RefuseAsNormpath(PyObject* poArg) {
  if (PyUnicode_Check(poArg) || PyBytes_Check(poArg) ||
      PyObject_HasAttrString(reinterpret_cast<PyObject*>(Py_TYPE(poArg)), "__fspath__")) {
    return false;
  }
  PyErr_Format(PyExc_TypeError,
               "_path_normpath: path should be string, bytes or os.PathLike, not %.200s",
               Py_TYPE(poArg)->tp_name);
  return true;
}

// A path argument as bytes, with the reference that keeps them alive, and
// str.lower() of them where ntpath compares them so. Released by Release,
// with the interpreter lock, never by a destructor.
struct Item {
  PyObject* poHeld = nullptr;
  std::string_view sText;
  bool bStr = false;
  bool bAscii = false;             // an ASCII str, read in place
  std::string* psLower = nullptr;  // rare: kept apart, so that items stay small

  Text AsText() const { return {sText, psLower}; }

  void Release() {
    Py_CLEAR(poHeld);
    sText = {};
    delete psLower;
    psLower = nullptr;
  }
};

// The str macros of Python before 3.11 cast as C does: the casts are
// theirs, kept out of the warnings here.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#endif
bool StrReady(PyObject* poStr) {
#if PY_VERSION_HEX < 0x030C0000
  return PyUnicode_READY(poStr) == 0;
#else
  (void)poStr;
  return true;
#endif
}
bool StrIsAscii(PyObject* poStr) { return PyUnicode_IS_ASCII(poStr); }
void* StrData(PyObject* poStr) { return PyUnicode_DATA(poStr); }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// os.fspath(poArg), a str encoded as os.fsencode does; false with an
// exception set.
bool ReadPath(PyObject* poArg, Item& tmpItem) {
  PyObject* poPath = PyOS_FSPath(poArg);
  if (poPath == nullptr) {
    return false;
  }
  if (PyBytes_Check(poPath)) {
    tmpItem.bStr = false;
    tmpItem.poHeld = poPath;
    tmpItem.sText = {PyBytes_AS_STRING(poPath), static_cast<std::size_t>(PyBytes_GET_SIZE(poPath))};
    return true;
  }
  tmpItem.bStr = true;
  tmpItem.bAscii = false;
  if (!StrReady(poPath)) {
    Py_DECREF(poPath);
    return false;
  }
  if (StrIsAscii(poPath)) {
    tmpItem.bAscii = true;
    tmpItem.poHeld = poPath;
    tmpItem.sText = {static_cast<const char*>(StrData(poPath)),
                     static_cast<std::size_t>(PyUnicode_GET_LENGTH(poPath))};
    return true;
  }
  PyObject* poBytes = PyUnicode_EncodeFSDefault(poPath);
  Py_DECREF(poPath);
  if (poBytes == nullptr) {
    return false;
  }
  tmpItem.poHeld = poBytes;
  tmpItem.sText = {PyBytes_AS_STRING(poBytes), static_cast<std::size_t>(PyBytes_GET_SIZE(poBytes))};
  return true;
}

// Items of one call, released on every way out of a function that keeps
// the interpreter lock throughout.
struct HeldItems {
  Item* apItems[2];
  ~HeldItems() {
    for (Item* pItem : apItems) {
      pItem->Release();
    }
  }
};

// str.lower() on bytes, through os.fsdecode and os.fsencode.
bool LowerFs(std::string_view sIn, std::string& sOut) {
  PyObject* poStr =
      PyUnicode_DecodeFSDefaultAndSize(sIn.data(), static_cast<Py_ssize_t>(sIn.size()));
  if (poStr == nullptr) {
    return false;
  }
  PyObject* poLower = PyObject_CallMethod(poStr, "lower", nullptr);
  Py_DECREF(poStr);
  if (poLower == nullptr) {
    return false;
  }
  PyObject* poBytes = PyUnicode_EncodeFSDefault(poLower);
  Py_DECREF(poLower);
  if (poBytes == nullptr) {
    return false;
  }
  sOut.assign(PyBytes_AS_STRING(poBytes), static_cast<std::size_t>(PyBytes_GET_SIZE(poBytes)));
  Py_DECREF(poBytes);
  return true;
}

// A result in the type of the argument: bytes, or str decoded as
// os.fsdecode does. bAscii: known ASCII, as a result made only of ASCII
// inputs is (it takes its bytes from them, and ASCII separators and dots).
PyObject* MakePath(std::string_view sBytes, bool bStr, bool bAscii = false) {
  const auto iLen = static_cast<Py_ssize_t>(sBytes.size());
  if (!bStr) {
    return PyBytes_FromStringAndSize(sBytes.data(), iLen);
  }
  if (bAscii || hp::IsAscii(sBytes)) {
    PyObject* poStr = PyUnicode_New(iLen, 127);
    if (poStr != nullptr) {
      std::memcpy(StrData(poStr), sBytes.data(), sBytes.size());
    }
    return poStr;
  }
  return PyUnicode_DecodeFSDefaultAndSize(sBytes.data(), iLen);
}

// Sets the exception for a status; sPrefix names the item of a batch.
void RaiseStatus(std::ptrdiff_t iStatus, const Context& tmpCtx, bool bStr,
                 const std::string& sPrefix) {
  switch (iStatus) {
    case hp::kNoMemory:
      PyErr_NoMemory();
      return;
    case hp::kInternal:
    case hp::kNoLower:
      PyErr_SetString(PyExc_SystemError, "hopwise: internal error");
      return;
    case hp::kNoCwd:
      // os.getcwd's error.
      errno = tmpCtx.iCwdErrno;
      PyErr_SetFromErrno(PyExc_OSError);
      return;
    case hp::kNoPath:
      PyErr_Format(PyExc_ValueError, "%sno path specified", sPrefix.c_str());
      return;
    case hp::kOtherMount: {
      PyObject* poPathMount = MakePath(tmpCtx.sPathMount, bStr);
      PyObject* poStartMount = MakePath(tmpCtx.sStartMount, bStr);
      if (poPathMount != nullptr && poStartMount != nullptr) {
        PyErr_Format(PyExc_ValueError, "%spath is on mount %R, start on mount %R", sPrefix.c_str(),
                     poPathMount, poStartMount);
      }
      Py_XDECREF(poPathMount);
      Py_XDECREF(poStartMount);
      return;
    }
    default:
      PyErr_Format(PyExc_ValueError, "%s%s", sPrefix.c_str(), hopwise::StatusText(iStatus));
  }
}

// "paths[3]: " for an item of a batch, "" for a single call (iIndex < 0).
std::string ItemPrefix(Py_ssize_t iIndex) {
  return iIndex < 0 ? std::string() : "paths[" + std::to_string(iIndex) + "]: ";
}

// The exception set now, its message prefixed with the item's place when
// it is a TypeError or a ValueError made of one message, as the checks of
// an item raise; any other (a UnicodeEncodeError made of five parts, an
// OSError or KeyError from an __fspath__, whose args callers read) is left
// as it was raised. The exception itself is raised, with its new message in
// its args, so that its class, attributes, cause and notes stay as they
// were.
void PrefixError(Py_ssize_t iIndex) {
  PyObject* poType;
  PyObject* poValue;
  PyObject* poTrace;
  PyErr_Fetch(&poType, &poValue, &poTrace);
  PyErr_NormalizeException(&poType, &poValue, &poTrace);
  const bool bOneOfOurs = poType == PyExc_TypeError || poType == PyExc_ValueError;
  PyObject* poArgs =
      poValue != nullptr && bOneOfOurs ? PyObject_GetAttrString(poValue, "args") : nullptr;
  if (poArgs != nullptr && PyTuple_Check(poArgs) && PyTuple_GET_SIZE(poArgs) == 1 &&
      PyUnicode_Check(PyTuple_GET_ITEM(poArgs, 0))) {
    PyObject* poPrefixed = Py_BuildValue(
        "(N)",
        PyUnicode_FromFormat("%s%U", ItemPrefix(iIndex).c_str(), PyTuple_GET_ITEM(poArgs, 0)));
    if (poPrefixed != nullptr) {
      PyObject_SetAttrString(poValue, "args", poPrefixed);
      Py_DECREF(poPrefixed);
    }
  }
  Py_XDECREF(poArgs);
  // Whatever failed on the way, the original exception stands.
  PyErr_Clear();
  PyErr_Restore(poType, poValue, poTrace);
}

// The arguments (path, start=None) or (paths, start=None) of a fastcall
// function; false with TypeError set.
bool ParseArgs(const char* pcName, const char* pcFirst, bool bStart, PyObject* const* apoArgs,
               Py_ssize_t iArgs, PyObject* poKwNames, PyObject* apoOut[2]) {
  const Py_ssize_t iMax = bStart ? 2 : 1;
  apoOut[0] = nullptr;
  apoOut[1] = Py_None;
  if (iArgs > iMax) {
    PyErr_Format(PyExc_TypeError, "%s() takes at most %zd arguments (%zd given)", pcName, iMax,
                 iArgs);
    return false;
  }
  for (Py_ssize_t iItem = 0; iItem < iArgs; ++iItem) {
    apoOut[iItem] = apoArgs[iItem];
  }
  const Py_ssize_t iKw = poKwNames != nullptr ? PyTuple_GET_SIZE(poKwNames) : 0;
  for (Py_ssize_t iItem = 0; iItem < iKw; ++iItem) {
    PyObject* poKey = PyTuple_GET_ITEM(poKwNames, iItem);
    Py_ssize_t iSlot = -1;
    if (PyUnicode_CompareWithASCIIString(poKey, pcFirst) == 0) {
      iSlot = 0;
    } else if (bStart && PyUnicode_CompareWithASCIIString(poKey, "start") == 0) {
      iSlot = 1;
    }
    if (iSlot < 0) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", pcName, poKey);
      return false;
    }
    if (iSlot < iArgs) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%U'", pcName, poKey);
      return false;
    }
    apoOut[iSlot] = apoArgs[iArgs + iItem];
  }
  if (apoOut[0] == nullptr) {
    PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", pcName, pcFirst);
    return false;
  }
  return true;
}

enum class Op { kRel, kAbs, kNorm };

template <class P, Op eOp>
constexpr const char* NameOf(bool bMany) {
  if constexpr (eOp == Op::kRel) {
    return bMany ? "relpath_many" : "relpath";
  } else if constexpr (eOp == Op::kAbs) {
    return bMany ? "abspath_many" : "abspath";
  } else {
    return bMany ? "normpath_many" : "normpath";
  }
}

// A win32 path or start whose names ntpath compares after str.lower(),
// or whose drive ntpath.join compares so.
template <class P, Op eOp>
bool NeedsLower(const Item& tmpItem) {
  if constexpr (!std::is_same_v<P, Win32> || eOp == Op::kNorm) {
    return false;
  } else {
    if (hp::IsAscii(tmpItem.sText)) {
      return false;
    }
    if constexpr (eOp == Op::kRel) {
      return tmpItem.bStr || !tmpImportRules.bBytesAscii;
    } else {
      return tmpItem.bStr;
    }
  }
}

bool Lowered(Item& tmpItem) {
  auto pLower = std::make_unique<std::string>();
  if (!LowerFs(tmpItem.sText, *pLower)) {
    return false;
  }
  tmpItem.psLower = pLower.release();
  return true;
}

// The start of a call or a batch, read as os.path reads it: None is "."
// for relpath, "" for abspath.
template <class P, Op eOp>
struct StartArg {
  Item tmpItem;
  bool bGiven = false;
  // Its exception, when reading it failed: raised for the first path, as
  // the loop of single calls would.
  PyObject* apoError[3] = {nullptr, nullptr, nullptr};

  bool Failed() const { return apoError[0] != nullptr; }

  void Read(PyObject* poStart) {
    bGiven = poStart != Py_None && poStart != nullptr;
    if (!bGiven) {
      tmpItem.sText = eOp == Op::kRel ? "." : "";
      tmpItem.bAscii = true;
      return;
    }
    if (!ReadPath(poStart, tmpItem) || (NeedsLower<P, eOp>(tmpItem) && !Lowered(tmpItem))) {
      PyErr_Fetch(&apoError[0], &apoError[1], &apoError[2]);
    }
  }

  // Raises its exception (once).
  void Raise() {
    PyErr_Restore(apoError[0], apoError[1], apoError[2]);
    apoError[0] = apoError[1] = apoError[2] = nullptr;
  }

  void Release() {
    Py_CLEAR(apoError[0]);
    Py_CLEAR(apoError[1]);
    Py_CLEAR(apoError[2]);
    tmpItem.Release();
  }
};

PyObject* RaiseMixed(const std::string& sPrefix) {
  PyErr_Format(PyExc_TypeError, "%sCan't mix strings and bytes in path components",
               sPrefix.c_str());
  return nullptr;
}

// Reads a path with the checks os.path makes before it converts, in its
// order: posixpath.relpath tests the argument's truth before os.fspath;
// ntpath.relpath tests the path for emptiness before it reads the start;
// then the start's own errors, then mixed types. False with an exception
// set (prefixed with sPrefix where it is one of ours).
template <class P, Op eOp>
bool ReadItem(PyObject* poArg, StartArg<P, eOp>& tmpStart, Py_ssize_t iIndex, Item& tmpItem) {
  if constexpr (eOp == Op::kRel && std::is_same_v<P, Posix>) {
    const int iFalse = bTruthFirst ? PyObject_Not(poArg) : 0;
    if (iFalse != 0) {
      if (iFalse > 0) {
        PyErr_Format(PyExc_ValueError, "%sno path specified", ItemPrefix(iIndex).c_str());
      }
      return false;
    }
  }
  if constexpr (eOp == Op::kNorm && std::is_same_v<P, Posix>) {
    if (bNormpathInC && RefuseAsNormpath(poArg)) {
      if (iIndex >= 0) {
        PrefixError(iIndex);
      }
      return false;
    }
  }
  if (!ReadPath(poArg, tmpItem)) {
    if (iIndex >= 0) {
      PrefixError(iIndex);
    }
    return false;
  }
  if constexpr (eOp == Op::kRel) {
    if (tmpItem.sText.empty() && (std::is_same_v<P, Win32> || !bTruthFirst)) {
      return true;  // refused as such when its turn comes
    }
  }
  if (tmpStart.Failed()) {
    tmpStart.Raise();
    if (iIndex >= 0) {
      PrefixError(iIndex);
    }
    return false;
  }
  if (tmpStart.bGiven && tmpStart.tmpItem.bStr != tmpItem.bStr) {
    RaiseMixed(ItemPrefix(iIndex));
    return false;
  }
  if (NeedsLower<P, eOp>(tmpItem) && !Lowered(tmpItem)) {
    return false;
  }
  return true;
}

// Whether converting tmpItem may read the current directory, and so
// whether win32 relpath needs it lowered beforehand.
template <class P>
bool MayNeedCwd(std::string_view sPath) {
  if constexpr (std::is_same_v<P, Posix>) {
    return !hp::posix::IsAbs(sPath);
  } else {
    return !hp::nt::IsAbs(sPath);
  }
}

// For win32 relpath: the current directory read and lowered, with the
// interpreter lock, when it is not ASCII; false with an exception set.
template <class P, Op eOp>
bool LowerCwd(Context& tmpCtx) {
  if constexpr (std::is_same_v<P, Win32> && eOp == Op::kRel) {
    if (tmpCtx.bHasCwdLower || !tmpCtx.Cwd() || hp::IsAscii(tmpCtx.sCwd)) {
      return true;  // an unreadable directory is the conversion's error
    }
    if (tmpImportRules.bBytesAscii && !tmpCtx.bStr) {
      return true;
    }
    if (!LowerFs(tmpCtx.sCwd, tmpCtx.sCwdLower)) {
      return false;
    }
    tmpCtx.bHasCwdLower = true;
  }
  (void)tmpCtx;
  return true;
}

template <class P, Op eOp>
std::ptrdiff_t ConvertOne(Start<P>* pStart, const Item& tmpItem, Context& tmpCtx, Sink& tmpOut) {
  tmpCtx.bStr = tmpItem.bStr;
  if constexpr (eOp == Op::kNorm) {
    if constexpr (std::is_same_v<P, Posix>) {
      return hp::PosixReading::Norm(tmpItem.sText, tmpOut);
    } else {
      return hp::Win32Reading::Norm(tmpItem.sText, tmpCtx.tmpRules, tmpOut);
    }
  } else {
    if constexpr (eOp == Op::kRel && std::is_same_v<P, Posix>) {
      if (!bTruthFirst && tmpItem.sText.empty()) {
        return hp::kNoPath;
      }
    }
    return pStart->Convert(tmpItem.AsText(), tmpCtx, tmpOut);
  }
}

// Whether a result is made of ASCII inputs only: the path, the start, and
// the current directory where it was read.
bool AsciiInputs(const Item& tmpPath, const Item* pStart, const Context& tmpCtx) {
  return tmpPath.bAscii && (pStart == nullptr || pStart->sText.empty() || pStart->bAscii) &&
         (!tmpCtx.bHasCwd || hp::IsAscii(tmpCtx.sCwd));
}

// The status as an exception, or the result.
PyObject* Result(std::ptrdiff_t iStatus, const Context& tmpCtx, const Sink& tmpOut, bool bStr,
                 bool bAscii) {
  if (iStatus < 0) {
    RaiseStatus(iStatus, tmpCtx, bStr, std::string());
    return nullptr;
  }
  return MakePath(tmpOut.View(), bStr, bAscii);
}

template <class P, Op eOp>
PyObject* Single(PyObject*, PyObject* const* apoArgs, Py_ssize_t iArgs, PyObject* poKwNames) {
  PyObject* apoParsed[2];
  if (!ParseArgs(NameOf<P, eOp>(false), "path", eOp != Op::kNorm, apoArgs, iArgs, poKwNames,
                 apoParsed)) {
    return nullptr;
  }
  StartArg<P, eOp> tmpStart;
  Item tmpPath;
  const HeldItems tmpHeld{{&tmpPath, &tmpStart.tmpItem}};
  // The start is read after the path, as os.path reads them.
  bool bRead = true;
  if constexpr (eOp == Op::kRel && std::is_same_v<P, Posix>) {
    const int iFalse = bTruthFirst ? PyObject_Not(apoParsed[0]) : 0;
    if (iFalse != 0) {
      if (iFalse > 0) {
        PyErr_SetString(PyExc_ValueError, "no path specified");
      }
      return nullptr;
    }
  }
  if constexpr (eOp == Op::kNorm && std::is_same_v<P, Posix>) {
    if (bNormpathInC && RefuseAsNormpath(apoParsed[0])) {
      return nullptr;
    }
  }
  if (!ReadPath(apoParsed[0], tmpPath)) {
    return nullptr;
  }
  if constexpr (eOp == Op::kRel) {
    if (tmpPath.sText.empty() && (std::is_same_v<P, Win32> || !bTruthFirst)) {
      PyErr_SetString(PyExc_ValueError, "no path specified");
      return nullptr;
    }
  }
  if constexpr (eOp != Op::kNorm) {
    tmpStart.Read(apoParsed[1]);
    if (tmpStart.Failed()) {
      tmpStart.Raise();
      return nullptr;
    }
    if (tmpStart.bGiven && tmpStart.tmpItem.bStr != tmpPath.bStr) {
      return RaiseMixed(std::string());
    }
  }
  bRead = !NeedsLower<P, eOp>(tmpPath) || Lowered(tmpPath);
  Context tmpCtx;
  tmpCtx.tmpRules = tmpImportRules;
  tmpCtx.bStr = tmpPath.bStr;
  if (!bRead || ((MayNeedCwd<P>(tmpPath.sText) || MayNeedCwd<P>(tmpStart.tmpItem.sText)) &&
                 !LowerCwd<P, eOp>(tmpCtx))) {
    return nullptr;
  }
  Sink tmpOut;
  std::ptrdiff_t iStatus;
  try {
    if constexpr (eOp == Op::kNorm) {
      iStatus = ConvertOne<P, eOp>(nullptr, tmpPath, tmpCtx, tmpOut);
    } else {
      Start<P> tmpConvert(eOp == Op::kRel, tmpStart.tmpItem.AsText());
      iStatus = ConvertOne<P, eOp>(&tmpConvert, tmpPath, tmpCtx, tmpOut);
    }
  } catch (const std::bad_alloc&) {
    iStatus = hp::kNoMemory;
  } catch (const std::exception&) {
    iStatus = hp::kInternal;
  }
  return Result(iStatus, tmpCtx, tmpOut, tmpPath.bStr,
                AsciiInputs(tmpPath, eOp == Op::kNorm ? nullptr : &tmpStart.tmpItem, tmpCtx));
}

// How often a batch without the lock looks at the clock, and how long it
// goes between two checks for signals (Ctrl-C) on the main thread: under
// 50 ms, and rare enough that taking the lock back for them costs little
// beside a busy thread (one switch interval, 5 ms, each).
constexpr std::size_t kClockEvery = 64;
constexpr auto kSignalEvery = std::chrono::milliseconds(45);

// A batch's items lie apart in memory, and each pass over them (reading,
// converting) waits for each one's memory in turn unless asked for ahead.
constexpr Py_ssize_t kAhead = 8;
inline void Prefetch(const void* pAt) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(pAt);
#else
  (void)pAt;
#endif
}

// relpath_many, abspath_many and normpath_many: the loop of single calls,
// converted without the interpreter lock.
template <class P, Op eOp>
PyObject* Many(PyObject*, PyObject* const* apoArgs, Py_ssize_t iArgs, PyObject* poKwNames) {
  PyObject* apoParsed[2];
  if (!ParseArgs(NameOf<P, eOp>(true), "paths", eOp != Op::kNorm, apoArgs, iArgs, poKwNames,
                 apoParsed)) {
    return nullptr;
  }
  // A tuple of its own: another thread may change a list meanwhile.
  PyObject* poItems = PySequence_Tuple(apoParsed[0]);
  if (poItems == nullptr) {
    return nullptr;
  }
  StartArg<P, eOp> tmpStart;
  if constexpr (eOp != Op::kNorm) {
    tmpStart.Read(apoParsed[1]);
  }
  const Py_ssize_t iCount = PyTuple_GET_SIZE(poItems);
  std::vector<Item> aItems;
  PyObject* poList = nullptr;
  bool bMemory = false;
  try {
    aItems.resize(static_cast<std::size_t>(iCount));
  } catch (const std::bad_alloc&) {
    bMemory = true;
  }
  Py_ssize_t iRead = 0;  // items read; the next one's exception is kept
  PyObject* apoReadError[3] = {nullptr, nullptr, nullptr};
  Context tmpCtx;
  tmpCtx.tmpRules = tmpImportRules;
  bool bCwdLowered = true;
  if (!bMemory) {
    bool bNeedCwd = MayNeedCwd<P>(tmpStart.tmpItem.sText);
    for (; iRead < iCount; ++iRead) {
      Item& tmpItem = aItems[static_cast<std::size_t>(iRead)];
      if (iRead + kAhead < iCount) {
        Prefetch(PyTuple_GET_ITEM(poItems, iRead + kAhead));
      }
      try {
        if (!ReadItem<P, eOp>(PyTuple_GET_ITEM(poItems, iRead), tmpStart, iRead, tmpItem)) {
          break;
        }
      } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        break;
      }
      bNeedCwd = bNeedCwd || MayNeedCwd<P>(tmpItem.sText);
    }
    if (iRead < iCount) {
      PyErr_Fetch(&apoReadError[0], &apoReadError[1], &apoReadError[2]);
    }
    tmpCtx.bStr = tmpStart.bGiven ? tmpStart.tmpItem.bStr : (iCount > 0 && aItems[0].bStr);
    if (bNeedCwd) {
      bCwdLowered = LowerCwd<P, eOp>(tmpCtx);
    }
  }
  if (!bCwdLowered) {
    // An exception is set.
  } else if (bMemory) {
    PyErr_NoMemory();
  } else {
    poList = PyList_New(iRead);
  }
  std::ptrdiff_t iStatus = 0;
  Py_ssize_t iFailed = -1;
  bool bSignal = false;
  Sink tmpOut;
  std::vector<std::size_t> aEnds;
  if (poList != nullptr) {
    const bool bMain = PyThread_get_thread_ident() == iMainThread;
    PyThreadState* pTmpState = PyEval_SaveThread();
    try {
      aEnds.resize(static_cast<std::size_t>(iRead));
      // Room for results about as long as the paths, in one allocation.
      std::size_t iBytes = 0;
      for (Py_ssize_t iAt = 0; iAt < iRead; ++iAt) {
        iBytes += aItems[static_cast<std::size_t>(iAt)].sText.size() + 8;
      }
      tmpOut.Reserve(iBytes);
      Start<P>* pStart = nullptr;
      std::unique_ptr<Start<P>> pOwned;
      if constexpr (eOp != Op::kNorm) {
        pOwned = std::make_unique<Start<P>>(eOp == Op::kRel, tmpStart.tmpItem.AsText());
        pOwned->Share(tmpCtx);
        pStart = pOwned.get();
      }
      auto tmpLast = std::chrono::steady_clock::now();
      for (Py_ssize_t iAt = 0; iAt < iRead; ++iAt) {
        if (iAt + kAhead < iRead) {
          Prefetch(aItems[static_cast<std::size_t>(iAt + kAhead)].sText.data());
        }
        iStatus = ConvertOne<P, eOp>(pStart, aItems[static_cast<std::size_t>(iAt)], tmpCtx, tmpOut);
        if (iStatus < 0) {
          iFailed = iAt;
          break;
        }
        aEnds[static_cast<std::size_t>(iAt)] = tmpOut.Size();
        if (bMain && static_cast<std::size_t>(iAt) % kClockEvery == kClockEvery - 1) {
          const auto tmpNow = std::chrono::steady_clock::now();
          if (tmpNow - tmpLast >= kSignalEvery) {
            tmpLast = tmpNow;
            PyEval_RestoreThread(pTmpState);
            bSignal = PyErr_CheckSignals() < 0;
            pTmpState = PyEval_SaveThread();
            if (bSignal) {
              break;
            }
          }
        }
      }
    } catch (const std::bad_alloc&) {
      iStatus = hp::kNoMemory;
      iFailed = 0;
    } catch (const std::exception&) {
      iStatus = hp::kInternal;
      iFailed = 0;
    }
    PyEval_RestoreThread(pTmpState);
    if (bSignal) {
      Py_CLEAR(poList);
    } else if (iFailed >= 0) {
      RaiseStatus(iStatus, tmpCtx, aItems[static_cast<std::size_t>(iFailed)].bStr,
                  iStatus == hp::kNoMemory ? std::string() : ItemPrefix(iFailed));
      Py_CLEAR(poList);
    } else {
      std::size_t iFrom = 0;
      const bool bAsciiRest = (eOp == Op::kNorm || tmpStart.tmpItem.bAscii) &&
                              (!tmpCtx.bHasCwd || hp::IsAscii(tmpCtx.sCwd));
      const char* pcAll = tmpOut.Data();
      for (Py_ssize_t iAt = 0; iAt < iRead; ++iAt) {
        const Item& tmpItem = aItems[static_cast<std::size_t>(iAt)];
        const std::size_t iEnd = aEnds[static_cast<std::size_t>(iAt)];
        PyObject* poResult = MakePath(std::string_view(pcAll + iFrom, iEnd - iFrom), tmpItem.bStr,
                                      bAsciiRest && tmpItem.bAscii);
        if (poResult == nullptr) {
          Py_CLEAR(poList);
          break;
        }
        PyList_SET_ITEM(poList, iAt, poResult);
        iFrom = iEnd;
      }
    }
  }
  // An item that failed to be read stands, unless an earlier one failed
  // to convert, as in the loop.
  if (apoReadError[0] != nullptr) {
    if (poList != nullptr) {
      Py_CLEAR(poList);
      PyErr_Restore(apoReadError[0], apoReadError[1], apoReadError[2]);
    } else if (PyErr_Occurred()) {
      Py_XDECREF(apoReadError[0]);
      Py_XDECREF(apoReadError[1]);
      Py_XDECREF(apoReadError[2]);
    } else {
      PyErr_Restore(apoReadError[0], apoReadError[1], apoReadError[2]);
    }
  }
  for (Item& tmpItem : aItems) {
    tmpItem.Release();
  }
  tmpStart.Release();
  Py_DECREF(poItems);
  return poList;
}

#define HOPWISE_FASTCALL(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn))

template <class P>
PyMethodDef aMethods[] = {
    {"relpath", HOPWISE_FASTCALL((Single<P, Op::kRel>)), METH_FASTCALL | METH_KEYWORDS,
     "relpath(path, start=None)\n--\n\nos.path.relpath of the style, on str, bytes or path-likes."},
    {"normpath", HOPWISE_FASTCALL((Single<P, Op::kNorm>)), METH_FASTCALL | METH_KEYWORDS,
     "normpath(path)\n--\n\nos.path.normpath of the style."},
    {"abspath", HOPWISE_FASTCALL((Single<P, Op::kAbs>)), METH_FASTCALL | METH_KEYWORDS,
     "abspath(path, start=None)\n--\n\nos.path.abspath(os.path.join(start, path)) of the style;\n"
     "start None is the current directory."},
    {"relpath_many", HOPWISE_FASTCALL((Many<P, Op::kRel>)), METH_FASTCALL | METH_KEYWORDS,
     "relpath_many(paths, start=None)\n--\n\nA list of relpath(path, start) for each of paths,\n"
     "the start prepared once."},
    {"abspath_many", HOPWISE_FASTCALL((Many<P, Op::kAbs>)), METH_FASTCALL | METH_KEYWORDS,
     "abspath_many(paths, start=None)\n--\n\nA list of abspath(path, start) for each of paths,\n"
     "the start prepared once."},
    {"normpath_many", HOPWISE_FASTCALL((Many<P, Op::kNorm>)), METH_FASTCALL | METH_KEYWORDS,
     "normpath_many(paths)\n--\n\nA list of normpath(path) for each of paths."},
    {nullptr, nullptr, 0, nullptr}};

// A module object for one style's functions.
template <class P>
bool AddStyle(PyObject* poModule, const char* pcAttr, const char* pcName) {
  PyObject* poStyle = PyModule_New(pcName);
  if (poStyle == nullptr) {
    return false;
  }
  if (PyModule_AddFunctions(poStyle, aMethods<P>) < 0 ||
      PyModule_AddObject(poModule, pcAttr, poStyle) < 0) {
    Py_DECREF(poStyle);
    return false;
  }
  return true;
}

// The running interpreter's ntpath rules, from sys.version_info, and the
// main thread, from threading; false with an exception set.
bool LearnInterpreter() {
  PyObject* poInfo = PySys_GetObject("version_info");  // borrowed
  if (poInfo == nullptr) {
    PyErr_SetString(PyExc_RuntimeError, "hopwise: no sys.version_info");
    return false;
  }
  PyObject* poMajor = PySequence_GetItem(poInfo, 0);
  PyObject* poMinor = PySequence_GetItem(poInfo, 1);
  const long iMajor = poMajor != nullptr ? PyLong_AsLong(poMajor) : -1;
  const long iMinor = poMinor != nullptr ? PyLong_AsLong(poMinor) : -1;
  Py_XDECREF(poMajor);
  Py_XDECREF(poMinor);
  if (PyErr_Occurred()) {
    return false;
  }
  const long iVersion = iMajor * 100 + iMinor;
  tmpImportRules.bSepColonDrive = iVersion < 312;
  tmpImportRules.bDriveEndsRoot = iVersion < 312;
  tmpImportRules.bOldShares = iVersion < 311;
  tmpImportRules.bBytesAscii = iVersion < 310;
  bTruthFirst = iVersion < 313;
  bNormpathInC = iVersion >= 313;
  PyObject* poThreading = PyImport_ImportModule("threading");
  PyObject* poMain =
      poThreading != nullptr ? PyObject_CallMethod(poThreading, "main_thread", nullptr) : nullptr;
  PyObject* poIdent = poMain != nullptr ? PyObject_GetAttrString(poMain, "ident") : nullptr;
  iMainThread = poIdent != nullptr ? PyLong_AsUnsignedLong(poIdent) : 0;
  Py_XDECREF(poIdent);
  Py_XDECREF(poMain);
  Py_XDECREF(poThreading);
  return !PyErr_Occurred();
}

PyModuleDef tmpModuleDef = {PyModuleDef_HEAD_INIT,
                            "hopwise._hopwise",
                            "The functions of hopwise.posix and hopwise.win32.",
                            0,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__hopwise() {
  if (!LearnInterpreter()) {
    return nullptr;
  }
  PyObject* poModule = PyModule_Create(&tmpModuleDef);
  if (poModule == nullptr) {
    return nullptr;
  }
  if (!AddStyle<Posix>(poModule, "posix", "hopwise.posix") ||
      !AddStyle<Win32>(poModule, "win32", "hopwise.win32") ||
      PyModule_AddStringConstant(poModule, "version", HOPWISE_VERSION) < 0) {
    Py_DECREF(poModule);
    return nullptr;
  }
  return poModule;
}
