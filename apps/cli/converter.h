// The conversion of one path, separate from reporting it: the library's
// normalised reading against the bases the command line names, or its
// literal conversions with --literal.
#ifndef HOPWISE_APPS_CLI_CONVERTER_H
#define HOPWISE_APPS_CLI_CONVERTER_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "hopwise/hopwise.h"
#include "options.h"

namespace hopwise::cli {

// Command-line statuses of its own (the library's are negative too): a
// literal result longer than the profile's buffers; a relative path that,
// joined to the current directory, is longer than the normalised reading
// takes; and a drive and a name (C:x) taken from a current directory on
// another drive (the library's kDriveRelative speaks of the base).
constexpr std::ptrdiff_t kResultTooLong = -100;
constexpr std::ptrdiff_t kJoinedTooLong = -101;
constexpr std::ptrdiff_t kDriveNotCurrent = -102;

template <class P>
class Converter {
 public:
  // Room for any result of either reading: a parent step for every base
  // component, then a whole path.
  static constexpr std::size_t kResultRoom = 3 * (P::kNormalCapacity / 2) + P::kNormalCapacity;
  // The longest path either reading takes.
  static constexpr std::size_t kMaxPath = P::kNormalCapacity - 1;

  // sCurrentDir is the current directory as GetCurrentDir gives it (""
  // when unknown).
  Converter(const Options& tmpOpts, std::string_view sCurrentDir);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // 0, or why the bases cannot be used; BaseWhy says which and why.
  std::ptrdiff_t Status() const { return iStatus; }
  const std::string& BaseWhy() const { return sBaseWhy; }
  // The longest path this reading takes.
  std::size_t MaxPath() const { return bLiteral ? P::kCapacity - 1 : kMaxPath; }

  // Writes the result to pcOut, which has kResultRoom bytes, and returns
  // its length, or a status: the library's, or kResultTooLong with
  // Needed() bytes.
  std::ptrdiff_t Convert(std::string_view sPath, char* pcOut);
  std::size_t Needed() const { return iNeeded; }

 private:
  struct Bases;

  std::ptrdiff_t ConvertLiteral(std::string_view sPath, char* pcOut);
  std::ptrdiff_t ConvertNormal(std::string_view sPath, char* pcOut);
  bool PrepareNormal(const Options& tmpOpts, std::string_view sCurrentDir);
  std::ptrdiff_t FromCurrent(std::string_view sPath);
  bool Fail(std::ptrdiff_t iWhy, std::string sWhat);

  Command eCommand;
  bool bLiteral;
  std::ptrdiff_t iStatus = 0;
  std::string sBaseWhy;
  std::size_t iNeeded = 0;
  // The prepared bases are large (the normalised reading's buffers): on
  // the heap, made once.
  std::unique_ptr<Bases> pcBases;
};

extern template class Converter<hopwise::Posix>;
extern template class Converter<hopwise::Win32>;

}  // namespace hopwise::cli

#endif  // HOPWISE_APPS_CLI_CONVERTER_H
