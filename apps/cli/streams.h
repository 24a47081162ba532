// The command's standard streams, on file descriptors: a block reader that
// takes what is available (a terminal gives a line at a time), and a
// buffered writer that remembers its first error.
#ifndef HOPWISE_APPS_CLI_STREAMS_H
#define HOPWISE_APPS_CLI_STREAMS_H

#include <cstddef>
#include <cstring>
#include <string_view>

namespace hopwise::cli {

class BlockReader {
 public:
  explicit BlockReader(int iFileDescriptor) : iFd(iFileDescriptor) {}
  // Bytes read into pcBuffer (at most iSize, as many as are available),
  // 0 at the end of the input, -1 on an error (see Error()).
  std::ptrdiff_t Read(char* pcBuffer, std::size_t iSize);
  int Error() const { return iErrno; }

 private:
  int iFd;
  int iErrno = 0;
};

class Writer {
 public:
  static constexpr std::size_t kSize = 1 << 17;

  explicit Writer(int iFileDescriptor) : iFd(iFileDescriptor) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() = default;

  // Appends text to the buffer.
  void Put(std::string_view sText);
  // Room for a record of up to iBytes < kSize bytes and its end byte at the
  // end of the buffer, so that a record is made in place; Commit then keeps
  // its first iLen bytes and the end byte.
  char* Reserve(std::size_t iBytes) {
    if (iBytes + 1 > kSize - iUsed) {
      Flush();
    }
    return acBuffer + iUsed;
  }
  void Commit(std::size_t iLen, char cEnd) {
    acBuffer[iUsed + iLen] = cEnd;
    iUsed += iLen + 1;
  }
  // Writes out the buffer. False once anything failed to be written; the
  // buffer is dropped then, and every later write too.
  bool Flush();
  bool Failed() const { return iErrno != 0; }
  int Error() const { return iErrno; }
  // Whether the write failed because the reader of a pipe closed it, where
  // that raises no SIGPIPE (Windows: the CRT reports it as EINVAL).
  bool ReaderGone() const { return bReaderGone; }

 private:
  void WriteAll(const char* pcBytes, std::size_t iLen);

  int iFd;
  int iErrno = 0;
  bool bReaderGone = false;
  std::size_t iUsed = 0;
  char acBuffer[kSize];
};

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_STREAMS_H
