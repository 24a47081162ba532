// The process's current directory into a buffer of any size, behind
// GetCurrentDir (a buffer of the literal capacity) and the C interface's
// sized HopwiseGetCurrentDir (one of the caller's size, as long as the
// normalised reading takes).
#ifndef HOPWISE_CURRENT_DIR_H
#define HOPWISE_CURRENT_DIR_H

#include <cstddef>

namespace hopwise {

// The directory's length (terminator not counted), written to pcOut when it
// is shorter than iOutSize and "" otherwise (nothing when iOutSize is 0);
// -1, with "" written, when it cannot be obtained.
template <class P>
std::ptrdiff_t CurrentDirInto(char* pcOut, std::size_t iOutSize);

}  // namespace hopwise

#endif  // HOPWISE_CURRENT_DIR_H
