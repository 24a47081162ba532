// Splits bytes, given block by block, into records that end with a
// delimiter byte. Memory stays constant whatever the input: a record
// longer than the limit is not kept, only the fact that it was too long.
#ifndef HOPWISE_APPS_CLI_SPLITTER_H
#define HOPWISE_APPS_CLI_SPLITTER_H

#include <cstddef>
#include <string_view>
#include <vector>

namespace hopwise::cli {

class RecordSplitter {
 public:
  // Blocks are read into the splitter at most this many bytes at a time.
  static constexpr std::size_t kBlock = 1 << 16;

  struct Record {
    std::string_view sText;  // empty when too long
    bool bTooLong = false;
  };

  // bStripCr: a CR before the delimiter is no part of the record (Windows
  // text); it is dropped before the length is checked.
  RecordSplitter(char cDelimiter, std::size_t iMaxLen, bool bStripCr);

  // The next complete record; false when more input is needed first (see
  // Space) or when the input is over (see Ended). The record stays valid
  // until the next call of Space.
  bool Next(Record& tmpRecord);
  bool Ended() const { return bEnded && iBegin == iEnd && !bSkipping; }

  struct Span {
    char* pcData;
    std::size_t iSize;
  };
  // Where the next block goes; then Commit the bytes written there, or
  // Finish at the end of the input.
  Span Space();
  void Commit(std::size_t iBytes) { iEnd += iBytes; }
  void Finish() { bEnded = true; }

 private:
  bool Emit(const char* pcStart, std::size_t iLen, Record& tmpRecord);

  char cDelim;
  std::size_t iMax;
  bool bCr;
  // A block, and room before it for the unfinished record carried over.
  std::vector<char> acBuffer;
  std::size_t iBegin = 0;
  std::size_t iEnd = 0;
  bool bEnded = false;
  bool bSkipping = false;  // inside a record already known to be too long
};

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_SPLITTER_H
