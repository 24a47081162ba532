// Runs a fuzz target over files, for builds without libFuzzer: each argument
// is a file or a folder of files, every file one input.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the one fuzz target linked with this main. A failed check there aborts the process,
// so later files are not run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pcData, std::size_t iSize);

namespace {

int Replay(const std::filesystem::path& tmpFile) {
  std::ifstream tmpStream(tmpFile, std::ios::binary);
  if (!tmpStream) {
    std::fprintf(stderr, "cannot read %s\n", tmpFile.string().c_str());
    return 1;
  }
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives size 0, which Parse accepts without reading the data.
  const std::vector<char> acBytes((std::istreambuf_iterator<char>(tmpStream)),
                                  std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(acBytes.data()), acBytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int iFiles = 0;
  int iStatus = 0;
  for (int iArg = 1; iArg < argc; ++iArg) {
    const std::filesystem::path tmpPath(argv[iArg]);
    if (std::filesystem::is_directory(tmpPath)) {
      // Not recursive: entries that are not regular files, subfolders included, are skipped.
      for (const auto& tmpEntry : std::filesystem::directory_iterator(tmpPath)) {
        if (tmpEntry.is_regular_file()) {
          iStatus |= Replay(tmpEntry.path());
          ++iFiles;
        }
      }
    } else {
      // A path that does not exist also lands here, and Replay's failure to open it sets the
      // status to 1.
      iStatus |= Replay(tmpPath);
      ++iFiles;
    }
  }
  std::printf("replayed %d inputs\n", iFiles);
  // Replaying nothing counts as failure, so an empty folder cannot pass.
  return iFiles == 0 ? 1 : iStatus;
}
