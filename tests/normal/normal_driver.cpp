// Reads "op style path base" lines, the paths in hex, and prints each
// result as "status hex" (hex of the output, "" on a status), so that a
// script can compare the normalised reading with Python's os.path on any
// bytes. op: n (Normalize), r (Relative), a (Absolute), R and A (the same
// through a NormalBaseDir).
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "hopwise/path.h"

namespace {

std::string FromHex(const std::string& sHex) {
  std::string sOut;
  for (std::size_t iTmp = 0; iTmp + 1 < sHex.size(); iTmp += 2) {
    sOut += static_cast<char>(std::stoi(sHex.substr(iTmp, 2), nullptr, 16));
  }
  return sOut;
}

std::string ToHex(const char* pcBytes, std::size_t iLen) {
  static const char kDigits[] = "0123456789abcdef";
  std::string sOut;
  for (std::size_t iTmp = 0; iTmp < iLen; ++iTmp) {
    const auto cByte = static_cast<unsigned char>(pcBytes[iTmp]);
    sOut += kDigits[cByte >> 4];
    sOut += kDigits[cByte & 15];
  }
  return sOut;
}

template <class P>
std::ptrdiff_t Run(char cOp, const std::string& sPath, const std::string& sBase, char* pcOut,
                   std::size_t iOutSize) {
  switch (cOp) {
    case 'n':
      return hopwise::Normalize<P>(sPath, pcOut, iOutSize);
    case 'r':
      return hopwise::Relative<P>(sPath, sBase, pcOut, iOutSize);
    case 'a':
      return hopwise::Absolute<P>(sPath, sBase, pcOut, iOutSize);
    default: {
      const auto tmpBase = std::make_unique<hopwise::NormalBaseDir<P>>(sBase);
      return cOp == 'R' ? tmpBase->Relative(sPath, pcOut, iOutSize)
                        : tmpBase->Absolute(sPath, pcOut, iOutSize);
    }
  }
}

}  // namespace

int main() {
  const std::size_t kOutSize = 1 << 18;
  const auto acOut = std::make_unique<char[]>(kOutSize);
  std::string sLine;
  while (std::getline(std::cin, sLine)) {
    std::istringstream tmpIn(sLine);
    std::string sOp;
    std::string sStyle;
    std::string sPath;
    std::string sBase;
    tmpIn >> sOp >> sStyle >> sPath >> sBase;
    sPath = sPath == "-" ? "" : FromHex(sPath);
    sBase = sBase == "-" ? "" : FromHex(sBase);
    const std::ptrdiff_t iRet =
        sStyle == "win32" ? Run<hopwise::Win32>(sOp[0], sPath, sBase, acOut.get(), kOutSize)
                          : Run<hopwise::Posix>(sOp[0], sPath, sBase, acOut.get(), kOutSize);
    std::cout << iRet << ' '
              << (iRet >= 0 ? ToHex(acOut.get(), static_cast<std::size_t>(iRet)) : "-") << '\n';
  }
  return 0;
}
