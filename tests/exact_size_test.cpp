// Inputs in heap blocks of their exact size, as a program that mallocs
// its paths passes them: every conversion, for paths of every length up to
// 48, each text at the very end of its block, terminated or given with its
// length, and each result written to a block of its exact size. Each
// result is compared with the same call on a copy followed by bytes that
// would change it if read, so that a read past an input shows natively; a
// memory checker (valgrind's memcheck) also sees any read past a block.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "hopwise/hopwise.h"

namespace {

int iFailures = 0;

// A copy of sText iOffset bytes into a heap block that ends right after it
// (and its NUL when bTerminated).
class Exact {
 public:
  Exact(std::string_view sText, bool bTerminated, std::size_t iOffset = 0)
      : pcBlock(static_cast<char*>(std::malloc(iOffset + sText.size() + (bTerminated ? 1 : 0)))),
        pcText(pcBlock + iOffset),
        iLen(sText.size()) {
    std::memcpy(pcText, sText.data(), sText.size());
    if (bTerminated) {
      pcText[sText.size()] = '\0';
    }
  }
  ~Exact() { std::free(pcBlock); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  const char* Text() const { return pcText; }
  std::string_view View() const { return {pcText, iLen}; }

 private:
  char* pcBlock;
  char* pcText;
  std::size_t iLen;
};

// A copy of sText followed by its NUL and then bytes that would change a
// result if read as the text's.
class Padded {
 public:
  explicit Padded(std::string_view sText, char cSep) {
    sBytes.assign(sText.data(), sText.size());
    sBytes += '\0';
    for (int iTmp = 0; iTmp < 40; ++iTmp) {
      sBytes += iTmp % 3 == 0 ? cSep : iTmp % 3 == 1 ? '.' : 'z';
    }
  }
  const char* Text() const { return sBytes.data(); }
  std::string_view View() const { return {sBytes.data(), sBytes.find('\0')}; }

 private:
  std::string sBytes;
};

// fnCall(pcOut, iOutSize) into a generous buffer, then into a block of the
// result's exact size, which must give the same result.
template <class Fn>
std::string Run(Fn fnCall) {
  char acOut[4096];
  const std::ptrdiff_t iLen = fnCall(acOut, sizeof acOut);
  if (iLen < 0) {
    return "status " + std::to_string(iLen);
  }
  const std::string sOut(acOut, static_cast<std::size_t>(iLen));
  char* pcExact = static_cast<char*>(std::malloc(sOut.size() + 1));
  const std::ptrdiff_t iAgain = fnCall(pcExact, sOut.size() + 1);
  const bool bSame = iAgain == iLen && std::memcmp(pcExact, sOut.c_str(), sOut.size() + 1) == 0;
  std::free(pcExact);
  return bSame ? sOut : "differs in an exact-size output";
}

void Expect(const std::string& sGot, const std::string& sWanted, const char* pcWhat,
            std::string_view sPath, std::string_view sBase) {
  if (sGot != sWanted) {
    ++iFailures;
    std::fprintf(stderr, "%s(\"%.*s\", \"%.*s\"): \"%s\", not \"%s\"\n", pcWhat,
                 static_cast<int>(sPath.size()), sPath.data(), static_cast<int>(sBase.size()),
                 sBase.data(), sGot.c_str(), sWanted.c_str());
  }
}

// Every call on sPath and sBase, exact-size against padded.
template <class P>
void CheckPair(std::string_view sPath, std::string_view sBase) {
  const Padded tmpPathPad(sPath, P::kSeparator);
  const Padded tmpBasePad(sBase, P::kSeparator);
  for (const int iHow : {0, 1, 2, 3}) {
    // Terminated or not, at the start of the block or further in.
    const bool bTerminated = iHow % 2 == 0;
    const std::size_t iOffset = iHow < 2 ? 0 : 7;
    const Exact tmpPath(sPath, bTerminated, iOffset);
    const Exact tmpBase(sBase, bTerminated, iOffset);
    if (bTerminated) {
      Expect(Run([&](char* pcOut, std::size_t iSize) {
               return hopwise::Abs2Rel<P>(tmpPath.Text(), pcOut, iSize, tmpBase.Text());
             }),
             Run([&](char* pcOut, std::size_t iSize) {
               return hopwise::Abs2Rel<P>(tmpPathPad.Text(), pcOut, iSize, tmpBasePad.Text());
             }),
             "Abs2Rel", sPath, sBase);
      Expect(Run([&](char* pcOut, std::size_t iSize) {
               return hopwise::Rel2Abs<P>(tmpPath.Text(), pcOut, iSize, tmpBase.Text());
             }),
             Run([&](char* pcOut, std::size_t iSize) {
               return hopwise::Rel2Abs<P>(tmpPathPad.Text(), pcOut, iSize, tmpBasePad.Text());
             }),
             "Rel2Abs", sPath, sBase);
      continue;
    }
    const std::string_view sPathPad = tmpPathPad.View();
    const std::string_view sBasePad = tmpBasePad.View();
    Expect(Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Abs2Rel<P>(tmpPath.View(), pcOut, iSize, tmpBase.View());
           }),
           Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Abs2Rel<P>(sPathPad, pcOut, iSize, sBasePad);
           }),
           "Abs2Rel (sized)", sPath, sBase);
    Expect(Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Rel2Abs<P>(tmpPath.View(), pcOut, iSize, tmpBase.View());
           }),
           Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Rel2Abs<P>(sPathPad, pcOut, iSize, sBasePad);
           }),
           "Rel2Abs (sized)", sPath, sBase);
    Expect(Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Relative<P>(tmpPath.View(), tmpBase.View(), pcOut, iSize);
           }),
           Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Relative<P>(sPathPad, sBasePad, pcOut, iSize);
           }),
           "Relative", sPath, sBase);
    Expect(Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Absolute<P>(tmpPath.View(), tmpBase.View(), pcOut, iSize);
           }),
           Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Absolute<P>(sPathPad, sBasePad, pcOut, iSize);
           }),
           "Absolute", sPath, sBase);
    Expect(Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Normalize<P>(tmpPath.View(), pcOut, iSize);
           }),
           Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Normalize<P>(sPathPad, pcOut, iSize);
           }),
           "Normalize", sPath, "");
  }
}

// Paths of every length from 1 to 48 (never empty: a block of size 0 may
// not be one), cut from texts with names, doubled
// separators, "." and ".." components, against bases of several lengths
// that share a part with them or not.
template <class P>
void CheckProfile(const char* pcRoot) {
  const std::string sSep(1, P::kSeparator);
  const std::string sLong = std::string(pcRoot) + "home" + sSep + "user" + sSep + "src" + sSep +
                            sSep + "proj" + sSep + "." + sSep + "lib" + sSep + ".." + sSep +
                            "include" + sSep + "x";
  const std::string sRel = std::string("..") + sSep + "a" + sSep + "." + sSep + "bb" + sSep + sSep +
                           ".." + sSep + "ccc" + sSep + "dddd" + sSep + ".." + sSep + "e";
  const std::string sBases[] = {std::string(pcRoot), std::string(pcRoot) + "home",
                                std::string(pcRoot) + "home" + sSep + "user" + sSep + "src",
                                std::string(pcRoot) + "home" + sSep + "user" + sSep + "src" + sSep +
                                    "proj" + sSep + "lib" + sSep + "deep" + sSep + "deeper"};
  for (std::size_t iLen = 1; iLen <= 48; ++iLen) {
    for (const std::string& sBase : sBases) {
      CheckPair<P>(std::string_view(sLong).substr(0, iLen), sBase);
      CheckPair<P>(std::string_view(sRel).substr(0, iLen), sBase);
      CheckPair<P>(std::string_view(sLong).substr(0, iLen % 8 + 1),
                   std::string_view(sLong).substr(0, iLen));
    }
  }
}

}  // namespace

int main() {
  // A few results checked outright, so that a wrong answer in both the
  // exact and the padded reading still shows.
  {
    const Exact tmpPath("/a/c/d", true);
    const Exact tmpBase("/a/b", true);
    Expect(Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Abs2Rel<hopwise::Posix>(tmpPath.Text(), pcOut, iSize, tmpBase.Text());
           }),
           "../c/d", "Abs2Rel", "/a/c/d", "/a/b");
    const Exact tmpRel("../c/d", false);
    Expect(Run([&](char* pcOut, std::size_t iSize) {
             return hopwise::Absolute<hopwise::Posix>(tmpRel.View(), "/a/b", pcOut, iSize);
           }),
           "/a/c/d", "Absolute", "../c/d", "/a/b");
  }
  CheckProfile<hopwise::Posix>("/");
  CheckProfile<hopwise::Win32>("C:\\");
  if (iFailures != 0) {
    std::fprintf(stderr, "%d failures\n", iFailures);
    return 1;
  }
  return 0;
}
