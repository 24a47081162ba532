// hopwise._hopwise: relpath, normpath, abspath and their batch forms for
// the posix and win32 styles, over reading.h. Arguments are read as bytes
// (a str as os.fsencode encodes it) and results made back into the type
// given. The module keeps no state; the batch forms convert without the
// interpreter lock.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "hopwise/version.h"
#include "reading.h"

namespace {

using hopwise::Posix;
using hopwise::Win32;
using hopwise::python::Context;
using hopwise::python::Sink;
using hopwise::python::Start;
namespace hp = hopwise::python;

// A path argument as bytes, with the references that keep them alive.
class PathArg {
 public:
  PathArg() = default;
  PathArg(const PathArg&) = delete;
  PathArg& operator=(const PathArg&) = delete;
  PathArg(PathArg&& tmpOther) noexcept
      : poHeld(std::exchange(tmpOther.poHeld, nullptr)),
        sText(tmpOther.sText),
        bStr(tmpOther.bStr) {}
  ~PathArg() { Py_XDECREF(poHeld); }

  // os.fspath(poArg), a str encoded as os.fsencode does; false with an
  // exception set.
  bool Read(PyObject* poArg) {
    Py_CLEAR(poHeld);
    PyObject* poPath = PyOS_FSPath(poArg);
    if (poPath == nullptr) {
      return false;
    }
    if (PyBytes_Check(poPath)) {
      bStr = false;
      poHeld = poPath;
      sText = {PyBytes_AS_STRING(poPath), static_cast<std::size_t>(PyBytes_GET_SIZE(poPath))};
      return true;
    }
    bStr = true;
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(poPath) < 0) {
      Py_DECREF(poPath);
      return false;
    }
#endif
    if (PyUnicode_IS_ASCII(poPath)) {
      poHeld = poPath;
      sText = {static_cast<const char*>(PyUnicode_DATA(poPath)),
               static_cast<std::size_t>(PyUnicode_GET_LENGTH(poPath))};
      return true;
    }
    PyObject* poBytes = PyUnicode_EncodeFSDefault(poPath);
    Py_DECREF(poPath);
    if (poBytes == nullptr) {
      return false;
    }
    poHeld = poBytes;
    sText = {PyBytes_AS_STRING(poBytes), static_cast<std::size_t>(PyBytes_GET_SIZE(poBytes))};
    return true;
  }

  std::string_view Text() const { return sText; }
  bool IsStr() const { return bStr; }

 private:
  PyObject* poHeld = nullptr;
  std::string_view sText;
  bool bStr = false;
};

// A result in the type of the argument: bytes, or str decoded as
// os.fsdecode does.
PyObject* MakePath(std::string_view sBytes, bool bStr) {
  const auto iLen = static_cast<Py_ssize_t>(sBytes.size());
  if (!bStr) {
    return PyBytes_FromStringAndSize(sBytes.data(), iLen);
  }
  if (hp::IsAscii(sBytes)) {
    PyObject* poStr = PyUnicode_New(iLen, 127);
    if (poStr != nullptr) {
      std::memcpy(PyUnicode_DATA(poStr), sBytes.data(), sBytes.size());
    }
    return poStr;
  }
  return PyUnicode_DecodeFSDefaultAndSize(sBytes.data(), iLen);
}

// The current directory's bytes, as os.getcwdb() gives them.
bool FetchCwd(Context& tmpCtx) {
#ifdef _WIN32
  PyObject* poOs = PyImport_ImportModule("os");
  PyObject* poCwd = poOs != nullptr ? PyObject_CallMethod(poOs, "getcwdb", nullptr) : nullptr;
  Py_XDECREF(poOs);
  if (poCwd == nullptr) {
    return false;
  }
  tmpCtx.sCwd.assign(PyBytes_AS_STRING(poCwd), static_cast<std::size_t>(PyBytes_GET_SIZE(poCwd)));
  Py_DECREF(poCwd);
#else
  std::string sBuffer(256, '\0');
  while (::getcwd(sBuffer.data(), sBuffer.size()) == nullptr) {
    if (errno != ERANGE) {
      PyErr_SetFromErrno(PyExc_OSError);
      return false;
    }
    sBuffer.resize(sBuffer.size() * 2);
  }
  sBuffer.resize(std::strlen(sBuffer.c_str()));
  tmpCtx.sCwd.swap(sBuffer);
#endif
  tmpCtx.bHasCwd = true;
  return true;
}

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

// Runs fnConvert(tmpCtx) with the interpreter lock held, giving it the
// current directory or str.lower when it asks; an exception is set when
// that fails (kPythonError).
template <class F>
std::ptrdiff_t WithInterpreter(Context& tmpCtx, F&& fnConvert) {
  tmpCtx.pfLower = LowerFs;
  std::ptrdiff_t iStatus;
  try {
    iStatus = fnConvert(tmpCtx);
    if (iStatus == hp::kNeedCwd) {
      iStatus = FetchCwd(tmpCtx) ? fnConvert(tmpCtx) : hp::kPythonError;
    }
  } catch (const std::bad_alloc&) {
    iStatus = hp::kNoMemory;
  } catch (const std::exception&) {
    iStatus = hp::kInternal;
  }
  tmpCtx.pfLower = nullptr;
  return iStatus;
}

// Sets the exception for a status; sPrefix names the item of a batch.
void RaiseStatus(std::ptrdiff_t iStatus, const Context& tmpCtx, bool bStr,
                 const std::string& sPrefix) {
  switch (iStatus) {
    case hp::kPythonError:
      return;  // set already
    case hp::kNoMemory:
      PyErr_NoMemory();
      return;
    case hp::kInternal:
      PyErr_SetString(PyExc_SystemError, "hopwise: internal error");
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

std::string ItemPrefix(Py_ssize_t iIndex) { return "paths[" + std::to_string(iIndex) + "]: "; }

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

PyObject* RaiseMixed() {
  PyErr_SetString(PyExc_TypeError, "Can't mix strings and bytes in path components");
  return nullptr;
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

template <class P>
using ReadingT = typename hp::ReadingOf<P>::Type;

template <class P, Op eOp>
PyObject* Single(PyObject*, PyObject* const* apoArgs, Py_ssize_t iArgs, PyObject* poKwNames) {
  constexpr const char* pcName = eOp == Op::kRel   ? "relpath"
                                 : eOp == Op::kAbs ? "abspath"
                                                   : "normpath";
  PyObject* apoParsed[2];
  if (!ParseArgs(pcName, "path", eOp != Op::kNorm, apoArgs, iArgs, poKwNames, apoParsed)) {
    return nullptr;
  }
  // posixpath.relpath tests the argument before os.fspath, ntpath after.
  if constexpr (eOp == Op::kRel && std::is_same_v<P, Posix>) {
    const int iFalse = PyObject_Not(apoParsed[0]);
    if (iFalse != 0) {
      if (iFalse > 0) {
        PyErr_SetString(PyExc_ValueError, "no path specified");
      }
      return nullptr;
    }
  }
  PathArg tmpPath;
  PathArg tmpStart;
  if (!tmpPath.Read(apoParsed[0])) {
    return nullptr;
  }
  if constexpr (eOp == Op::kRel && std::is_same_v<P, Win32>) {
    if (tmpPath.Text().empty()) {
      PyErr_SetString(PyExc_ValueError, "no path specified");
      return nullptr;
    }
  }
  std::string_view sStart = eOp == Op::kRel ? "." : "";
  if (apoParsed[1] != Py_None) {
    if (!tmpStart.Read(apoParsed[1])) {
      return nullptr;
    }
    if (tmpStart.IsStr() != tmpPath.IsStr()) {
      return RaiseMixed();
    }
    sStart = tmpStart.Text();
  }
  const std::string_view sPath = tmpPath.Text();
  Context tmpCtx;
  tmpCtx.bStr = tmpPath.IsStr();
  Sink tmpOut;
  const std::ptrdiff_t iStatus = WithInterpreter(tmpCtx, [&](Context& tmpNow) {
    tmpOut.Truncate(0);
    if constexpr (eOp == Op::kRel) {
      return ReadingT<P>::Rel(sPath, sStart, tmpNow, tmpOut);
    } else if constexpr (eOp == Op::kAbs) {
      return ReadingT<P>::Abs(sPath, sStart, tmpNow, tmpOut);
    } else {
      return ReadingT<P>::Norm(sPath, tmpOut);
    }
  });
  if (iStatus < 0) {
    RaiseStatus(iStatus, tmpCtx, tmpPath.IsStr(), std::string());
    return nullptr;
  }
  return MakePath(tmpOut.View(), tmpPath.IsStr());
}

// Paths of a batch read, converted and made into results at a time: the
// conversions' buffer is used again for every chunk and stays in cache.
constexpr std::size_t kChunk = 1024;

// Reads the paths [iBegin, iBegin + iCount) of poItems into aChunk, with
// the checks os.path makes; false with an exception set.
template <class P, bool bRel>
bool ReadChunk(PyObject* poItems, Py_ssize_t iBegin, std::size_t iCount, const PathArg* pStart,
               std::vector<PathArg>& aChunk) {
  for (std::size_t iTmp = 0; iTmp < iCount; ++iTmp) {
    const Py_ssize_t iItem = iBegin + static_cast<Py_ssize_t>(iTmp);
    PyObject* poItem = PyTuple_GET_ITEM(poItems, iItem);
    if constexpr (bRel && std::is_same_v<P, Posix>) {
      const int iFalse = PyObject_Not(poItem);
      if (iFalse != 0) {
        if (iFalse > 0) {
          PyErr_Format(PyExc_ValueError, "%sno path specified", ItemPrefix(iItem).c_str());
        }
        return false;
      }
    }
    if (!aChunk[iTmp].Read(poItem)) {
      PrefixError(iItem);
      return false;
    }
    // ntpath.relpath tests the path for emptiness before it reads the start:
    // an empty one is refused as such when its turn comes.
    const bool bEmptyFirst = bRel && std::is_same_v<P, Win32> && aChunk[iTmp].Text().empty();
    if (pStart != nullptr && !bEmptyFirst && aChunk[iTmp].IsStr() != pStart->IsStr()) {
      PyErr_Format(PyExc_TypeError, "%sCan't mix strings and bytes in path components",
                   ItemPrefix(iItem).c_str());
      return false;
    }
  }
  return true;
}

// Converts every item of poItems into poList, a chunk at a time: read with
// the interpreter lock, converted without it (taking it back only for an
// item that needs the current directory or str.lower), results made with
// it. False with an exception set.
template <class P, bool bRel>
bool ConvertAll(PyObject* poItems, const PathArg* pStart, Start<P>& tmpBatch, Context& tmpCtx,
                PyObject* poList) {
  const Py_ssize_t iCount = PyTuple_GET_SIZE(poItems);
  std::vector<PathArg> aChunk(kChunk);
  std::vector<std::size_t> aEnds(kChunk);
  Sink tmpOut;
  for (Py_ssize_t iBegin = 0; iBegin < iCount; iBegin += static_cast<Py_ssize_t>(kChunk)) {
    const auto iSize = static_cast<std::size_t>(
        std::min<Py_ssize_t>(iCount - iBegin, static_cast<Py_ssize_t>(kChunk)));
    if (!ReadChunk<P, bRel>(poItems, iBegin, iSize, pStart, aChunk)) {
      return false;
    }
    tmpOut.Truncate(0);
    std::size_t iAt = 0;
    while (iAt < iSize) {
      std::ptrdiff_t iStatus = 0;
      PyThreadState* pTmpState = PyEval_SaveThread();
      try {
        for (; iAt < iSize; ++iAt) {
          tmpCtx.bStr = aChunk[iAt].IsStr();
          iStatus = tmpBatch.Convert(aChunk[iAt].Text(), tmpCtx, tmpOut);
          if (iStatus < 0) {
            break;
          }
          aEnds[iAt] = tmpOut.Size();
        }
      } catch (const std::bad_alloc&) {
        iStatus = hp::kNoMemory;
      } catch (const std::exception&) {
        iStatus = hp::kInternal;
      }
      PyEval_RestoreThread(pTmpState);
      if (iAt == iSize) {
        break;
      }
      if (iStatus == hp::kNeedCwd || iStatus == hp::kNeedLower) {
        const std::string_view sPath = aChunk[iAt].Text();
        const std::size_t iMark = tmpOut.Size();
        iStatus = WithInterpreter(tmpCtx, [&](Context& tmpNow) {
          tmpOut.Truncate(iMark);
          return tmpBatch.Convert(sPath, tmpNow, tmpOut);
        });
      }
      if (iStatus < 0) {
        const Py_ssize_t iItem = iBegin + static_cast<Py_ssize_t>(iAt);
        RaiseStatus(iStatus, tmpCtx, aChunk[iAt].IsStr(),
                    iStatus == hp::kNoMemory ? std::string() : ItemPrefix(iItem));
        return false;
      }
      aEnds[iAt] = tmpOut.Size();
      ++iAt;
    }
    std::size_t iFrom = 0;
    for (std::size_t iTmp = 0; iTmp < iSize; ++iTmp) {
      PyObject* poResult =
          MakePath(tmpOut.View().substr(iFrom, aEnds[iTmp] - iFrom), aChunk[iTmp].IsStr());
      if (poResult == nullptr) {
        return false;
      }
      PyList_SET_ITEM(poList, iBegin + static_cast<Py_ssize_t>(iTmp), poResult);
      iFrom = aEnds[iTmp];
    }
  }
  return true;
}

// relpath_many and abspath_many.
template <class P, bool bRel>
PyObject* Many(PyObject*, PyObject* const* apoArgs, Py_ssize_t iArgs, PyObject* poKwNames) {
  constexpr const char* pcName = bRel ? "relpath_many" : "abspath_many";
  PyObject* apoParsed[2];
  if (!ParseArgs(pcName, "paths", true, apoArgs, iArgs, poKwNames, apoParsed)) {
    return nullptr;
  }
  PathArg tmpStart;
  const bool bHasStart = apoParsed[1] != Py_None;
  if (bHasStart && !tmpStart.Read(apoParsed[1])) {
    return nullptr;
  }
  // A tuple of its own: another thread may change a list while the lock is
  // released.
  PyObject* poItems = PySequence_Tuple(apoParsed[0]);
  if (poItems == nullptr) {
    return nullptr;
  }
  const std::string_view sStart = bHasStart ? tmpStart.Text() : bRel ? "." : "";
  Context tmpCtx;
  Start<P> tmpBatch(bRel, sStart);
  PyObject* poList = nullptr;
  const std::ptrdiff_t iStatus =
      WithInterpreter(tmpCtx, [&tmpBatch](Context& tmpNow) { return tmpBatch.Prepare(tmpNow); });
  if (iStatus < 0) {
    RaiseStatus(iStatus, tmpCtx, !bHasStart || tmpStart.IsStr(), std::string());
  } else {
    poList = PyList_New(PyTuple_GET_SIZE(poItems));
  }
  if (poList != nullptr) {
    bool bDone = false;
    try {
      bDone =
          ConvertAll<P, bRel>(poItems, bHasStart ? &tmpStart : nullptr, tmpBatch, tmpCtx, poList);
    } catch (const std::bad_alloc&) {
      PyErr_NoMemory();
    } catch (const std::exception&) {
      PyErr_SetString(PyExc_SystemError, "hopwise: internal error");
    }
    if (!bDone) {
      Py_CLEAR(poList);
    }
  }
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
    {"relpath_many", HOPWISE_FASTCALL((Many<P, true>)), METH_FASTCALL | METH_KEYWORDS,
     "relpath_many(paths, start=None)\n--\n\nA list of relpath(path, start) for each of paths,\n"
     "the start prepared once."},
    {"abspath_many", HOPWISE_FASTCALL((Many<P, false>)), METH_FASTCALL | METH_KEYWORDS,
     "abspath_many(paths, start=None)\n--\n\nA list of abspath(path, start) for each of paths,\n"
     "the start prepared once."},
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
