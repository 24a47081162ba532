// Runs a program of the project as a child process and collects what it
// wrote, for the tests that check the programs from outside.
#ifndef HOPWISE_TESTS_PROCESS_H
#define HOPWISE_TESTS_PROCESS_H

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace hopwise::test {

struct ProcessResult {
  int iStatus = -1;    // exit status, or 128 + signal
  long iMaxRssKb = 0;  // peak resident set of the child
  std::string sOut;
  std::string sErr;
};

// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string sTemplate = (std::filesystem::temp_directory_path() / "hopwise-XXXXXX").string();
    if (mkdtemp(sTemplate.data()) != nullptr) {
      sPath = std::filesystem::canonical(sTemplate).string();
    }
  }
  ~TempDir() {
    std::error_code tmpError;
    std::filesystem::remove_all(sPath, tmpError);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return sPath; }

 private:
  std::string sPath;
};

// The command line that runs sArgs[0] with sArgs, made before a fork so
// that the child only calls execv. A cross build's tests run under an
// emulator (HOPWISE_TEST_EMULATOR: the emulator and its arguments,
// separated by spaces), which the kernel does not start by itself for the
// target's programs: it comes first.
class Command {
 public:
  explicit Command(const std::vector<std::string>& sArgs) {
#ifdef HOPWISE_TEST_EMULATOR
    const std::string sEmulator = HOPWISE_TEST_EMULATOR;
    for (std::size_t iFrom = 0; iFrom < sEmulator.size();) {
      const std::size_t iTo = std::min(sEmulator.find(' ', iFrom), sEmulator.size());
      if (iTo > iFrom) {
        sLine.push_back(sEmulator.substr(iFrom, iTo - iFrom));
      }
      iFrom = iTo + 1;
    }
#endif
    sLine.insert(sLine.end(), sArgs.begin(), sArgs.end());
    for (auto& sArg : sLine) {
      pcArgv.push_back(sArg.data());
    }
    pcArgv.push_back(nullptr);
  }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  // Returns only when the program cannot be started.
  void Exec() const { execv(pcArgv[0], pcArgv.data()); }

 private:
  std::vector<std::string> sLine;
  std::vector<char*> pcArgv;
};

inline std::string ReadAll(const std::string& sPath) {
  std::ifstream tmpFile(sPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(tmpFile), std::istreambuf_iterator<char>()};
}

// Runs sArgs[0] with sArgs. In the child, fnPrepare runs first (change
// directory and the like; it calls _exit(127) itself on failure). Standard
// input comes from sIn; standard output goes to pcOut when given (a device
// such as /dev/full), else it is collected.
// pcInFile, when given, is read as standard input instead of sIn.
inline ProcessResult RunProcess(const std::vector<std::string>& sArgs,
                                const std::function<void()>& fnPrepare = {},
                                const std::string& sIn = "", const char* pcOut = nullptr,
                                const char* pcInFile = nullptr) {
  TempDir tmpFiles;
  const std::string sInPath = pcInFile != nullptr ? pcInFile : tmpFiles.Path() + "/in";
  const std::string sOutPath = pcOut != nullptr ? pcOut : tmpFiles.Path() + "/out";
  const std::string sErrPath = tmpFiles.Path() + "/err";
  if (pcInFile == nullptr) {
    std::ofstream(sInPath, std::ios::binary) << sIn;
  }

  const Command tmpCommand(sArgs);
  const pid_t iPid = fork();
  if (iPid == 0) {
    const int iIn = open(sInPath.c_str(), O_RDONLY);
    const int iOut = open(sOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int iErr = open(sErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (iIn < 0 || iOut < 0 || iErr < 0 || dup2(iIn, 0) < 0 || dup2(iOut, 1) < 0 ||
        dup2(iErr, 2) < 0) {
      _exit(127);
    }
    if (fnPrepare) {
      fnPrepare();
    }
    tmpCommand.Exec();
    _exit(127);
  }
  ProcessResult tmpResult;
  int iWait = 0;
  rusage tmpUsage{};
  if (iPid > 0 && wait4(iPid, &iWait, 0, &tmpUsage) == iPid) {
    tmpResult.iStatus = WIFEXITED(iWait) ? WEXITSTATUS(iWait) : 128 + WTERMSIG(iWait);
    tmpResult.iMaxRssKb = tmpUsage.ru_maxrss;
  }
  if (pcOut == nullptr) {
    tmpResult.sOut = ReadAll(sOutPath);
  }
  tmpResult.sErr = ReadAll(sErrPath);
  return tmpResult;
}

}  // namespace hopwise::test

#endif  // HOPWISE_TESTS_PROCESS_H
