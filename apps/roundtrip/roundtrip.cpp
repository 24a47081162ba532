#include "roundtrip.h"

#include <cstdio>
#include <type_traits>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "hopwise/hopwise.h"
#include "hopwise/test_table.h"

namespace hopwise::roundtrip {
namespace {

bool Fits(std::ptrdiff_t iLen, std::size_t iCapacity) {
  return iLen >= 0 && static_cast<std::size_t>(iLen) < iCapacity;
}

void ReportMisfit(std::ostream& err, const char* pcProgName, std::size_t iRow, std::ptrdiff_t iLen,
                  const char* pcForm, std::size_t iCapacity) {
  err << pcProgName << ": row " << iRow << ": ";
  if (iLen == kInputTooLong) {
    err << "the base directory is longer than " << iCapacity - 1 << " bytes";
  } else {
    err << "the " << pcForm << " form needs " << iLen + 1 << " bytes, more than the " << iCapacity
        << " of its buffer";
  }
  err << "; row left out\n";
}

// Opens the file for reading, as a user of the path would; true when it
// opened.
bool Open(const char* pcPath) {
#ifdef _WIN32
  std::FILE* fp = std::fopen(pcPath, "r");
  if (fp == nullptr) {
    return false;
  }
  static_cast<void>(std::fclose(fp));
#else
  // What fopen(pcPath, "r") opens, without its wait: a FIFO with no writer
  // would hold the program, and its report, forever. Nor may a terminal
  // become the program's own.
  const int iFd = ::open(pcPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (iFd < 0) {
    return false;
  }
  static_cast<void>(::close(iFd));
#endif
  return true;
}

// A path of the profile opened where the host has it. A Win32 program built
// without the Windows API sees the host's directories on drive Z:, as its
// current directory shows them ("Z:\home\u" is /home/u): a path there or a
// relative one is opened with "/" for "\"; another drive, or a colon in a
// component, names nothing on the host.
template <class P>
bool Probe(const char* pcPath) {
#ifndef _WIN32
  if constexpr (std::is_same_v<P, Win32>) {
    char acHost[P::kCapacity];
    const char* pcFrom = pcPath;
    if ((pcPath[0] == 'Z' || pcPath[0] == 'z') && pcPath[1] == ':' && pcPath[2] == '\\') {
      pcFrom += 2;
    }
    std::size_t iLen = 0;
    for (; pcFrom[iLen] != '\0' && iLen + 1 < sizeof acHost; ++iLen) {
      if (pcFrom[iLen] == ':') {
        return false;
      }
      acHost[iLen] = pcFrom[iLen] == '\\' ? '/' : pcFrom[iLen];
    }
    acHost[iLen] = '\0';
    return Open(acHost);
  }
#endif
  return Open(pcPath);
}

}  // namespace

template <class P>
int WriteReport(const char* sCurrDir, std::ostream& out, std::ostream& err,
                const char* pcProgName) {
  constexpr std::size_t kCap = P::kCapacity;
  char sRelPath[kCap];
  char sAbsPath[kCap];
  int iStatus = 0;

  for (std::size_t iTmp = 0; iTmp < kTestRows; ++iTmp) {
    const char* pcRow = sTestAbsPaths<P>[iTmp];
    const std::ptrdiff_t iRelLen = Abs2Rel<P>(pcRow, sRelPath, kCap, sCurrDir);
    if (!Fits(iRelLen, kCap)) {
      ReportMisfit(err, pcProgName, iTmp, iRelLen, "relative", kCap);
      iStatus = 1;
      continue;
    }
    const std::ptrdiff_t iAbsLen = Rel2Abs<P>(sRelPath, sAbsPath, kCap, sCurrDir);
    if (!Fits(iAbsLen, kCap)) {
      ReportMisfit(err, pcProgName, iTmp, iAbsLen, "converted-back", kCap);
      iStatus = 1;
      continue;
    }
    out << "\n\n\n\n" << pcRow << "\n" << sRelPath << "\n" << sAbsPath;
  }

  const char* pcRow = sTestAbsPaths<P>[0];
  if (Probe<P>(pcRow)) {
    out << "\nFile exist";
  }
  // A form that does not fit is not probed: its buffer holds the empty
  // string, which would name the current directory, not the file.
  if (!Fits(Abs2Rel<P>(pcRow, sRelPath, kCap, sCurrDir), kCap)) {
    return 1;
  }
  if (Probe<P>(sRelPath)) {
    out << "\nRelative path File exist";
  }
  if (!Fits(Rel2Abs<P>(sRelPath, sAbsPath, kCap, sCurrDir), kCap)) {
    return 1;
  }
  if (Probe<P>(sAbsPath)) {
    out << "\nAbsolute path File exist";
  }
  return iStatus;
}

template <class P>
int Run(std::ostream& out, std::ostream& err, const char* pcProgName) {
  char sCurrDir[P::kCapacity];
  GetCurrentDir<P>(sCurrDir);
  if (sCurrDir[0] == '\0') {
    err << pcProgName << ": cannot determine the current directory (removed, or longer than "
        << P::kCapacity - 1 << " bytes)\n";
    return 1;
  }
  const int iStatus = WriteReport<P>(sCurrDir, out, err, pcProgName);
  // The report is buffered; flushing here is the one place a full device or
  // a closed stream can still be noticed and reported.
  out.flush();
  if (!out) {
    err << pcProgName << ": cannot write the report to standard output\n";
    return 1;
  }
  return iStatus;
}

template int WriteReport<Posix>(const char*, std::ostream&, std::ostream&, const char*);
template int WriteReport<Win32>(const char*, std::ostream&, std::ostream&, const char*);
template int Run<Posix>(std::ostream&, std::ostream&, const char*);
template int Run<Win32>(std::ostream&, std::ostream&, const char*);

}  // namespace hopwise::roundtrip
