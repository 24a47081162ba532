// Runs a Windows program with arguments that a POSIX shell cannot hand to
// Wine, which reads them from UTF-8: in each argument "\uXXXX" stands for
// that UTF-16 unit, an unpaired surrogate too. The program's streams are
// this one's, and its exit status is this one's.
//   win32_spawn.exe PROGRAM [ARG...]
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring Unescape(const wchar_t* pwArg) {
  std::wstring sOut;
  for (const wchar_t* pw = pwArg; *pw != L'\0'; ++pw) {
    if (pw[0] == L'\\' && pw[1] == L'u' && std::wcslen(pw) >= 6) {
      sOut += static_cast<wchar_t>(std::wcstoul(std::wstring(pw + 2, 4).c_str(), nullptr, 16));
      pw += 5;
    } else {
      sOut += *pw;
    }
  }
  return sOut;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    return 2;
  }
  std::wstring sLine = L"\"" + std::wstring(argv[1]) + L"\"";
  for (int iTmp = 2; iTmp < argc; ++iTmp) {
    sLine += L" \"" + Unescape(argv[iTmp]) + L"\"";
  }
  STARTUPINFOW tmpStart{};
  tmpStart.cb = sizeof tmpStart;
  tmpStart.dwFlags = STARTF_USESTDHANDLES;
  tmpStart.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  tmpStart.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  tmpStart.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION tmpProcess{};
  if (!CreateProcessW(argv[1], sLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &tmpStart,
                      &tmpProcess)) {
    return 3;
  }
  WaitForSingleObject(tmpProcess.hProcess, INFINITE);
  DWORD iStatus = 3;
  GetExitCodeProcess(tmpProcess.hProcess, &iStatus);
  CloseHandle(tmpProcess.hThread);
  CloseHandle(tmpProcess.hProcess);
  return static_cast<int>(iStatus);
}
