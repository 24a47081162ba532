// The round-trip driver behind hopwise-posix and hopwise-win32: converts the
// built-in table against a base directory, prints the report and probes
// whether the first row's file opens in each of its three forms.
#ifndef HOPWISE_ROUNDTRIP_H
#define HOPWISE_ROUNDTRIP_H

#include <ostream>

namespace hopwise::roundtrip {

// Writes the report for sCurrDir to out. A row whose relative or converted
// back form does not fit the program's buffers is named on err and left out
// of the report. Returns 0, or 1 when a row was left out.
template <class P>
int WriteReport(const char* sCurrDir, std::ostream& out, std::ostream& err, const char* pcProgName);

// The whole program: the current directory, the report, and a check that
// the report reached out. Returns the exit status.
template <class P>
int Run(std::ostream& out, std::ostream& err, const char* pcProgName);

}  // namespace hopwise::roundtrip

#endif  // HOPWISE_ROUNDTRIP_H
