#include "splitter.h"

#include <cstring>

namespace hopwise::cli {

RecordSplitter::RecordSplitter(char cDelimiter, std::size_t iMaxLen, bool bStripCr)
    : cDelim(cDelimiter),
      iMax(iMaxLen),
      bCr(bStripCr),
      // An unfinished record of the limit may hold a CR still to be dropped.
      acBuffer(kBlock + iMaxLen + (bStripCr ? 1 : 0)) {}

bool RecordSplitter::Next(Record& tmpRecord) {
  const char* pcStart = acBuffer.data() + iBegin;
  const std::size_t iAvail = iEnd - iBegin;
  const void* pvDelim = std::memchr(pcStart, cDelim, iAvail);
  if (pvDelim != nullptr) {
    const auto iLen = static_cast<std::size_t>(static_cast<const char*>(pvDelim) - pcStart);
    iBegin += iLen + 1;
    return Emit(pcStart, iLen, tmpRecord);
  }
  if (bEnded && (iAvail > 0 || bSkipping)) {
    // A last record without its delimiter.
    iBegin = iEnd;
    return Emit(pcStart, iAvail, tmpRecord);
  }
  return false;
}

bool RecordSplitter::Emit(const char* pcStart, std::size_t iLen, Record& tmpRecord) {
  if (bCr && iLen > 0 && pcStart[iLen - 1] == '\r') {
    --iLen;
  }
  const bool bTooLong = bSkipping || iLen > iMax;
  bSkipping = false;
  tmpRecord.sText = std::string_view(pcStart, bTooLong ? 0 : iLen);
  tmpRecord.bTooLong = bTooLong;
  return true;
}

RecordSplitter::Span RecordSplitter::Space() {
  // Keep the unfinished record unless it is already too long.
  const std::size_t iAvail = iEnd - iBegin;
  if (bSkipping || iAvail > iMax + (bCr ? 1 : 0)) {
    bSkipping = true;
    iBegin = iEnd = 0;
  } else {
    std::memmove(acBuffer.data(), acBuffer.data() + iBegin, iAvail);
    iBegin = 0;
    iEnd = iAvail;
  }
  return {acBuffer.data() + iEnd,
          acBuffer.size() - iEnd < kBlock ? acBuffer.size() - iEnd : kBlock};
}

}  // namespace hopwise::cli
