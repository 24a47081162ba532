// The sized forms of one conversion, both profiles (see fuzz_support.h for
// the input layout; flag bit 0 puts a NUL byte in the middle of the path
// the forms that take views get). Beyond the sanitizers, every input is
// checked for:
//   - the sized-form contract: the result terminated within the output and
//     nothing written after it, or the empty string, with the length (or
//     kInputTooLong exactly when an input is longer than capacity - 1);
//   - the fast and the literal implementation agreeing on every byte of the
//     output buffer and on the return value;
//   - the inputs left unchanged;
//   - the length form and a prepared base (BaseDir) giving the literal
//     implementation's answer too, on views of exactly sized copies with no
//     terminator;
//   - an independent model of the conversion giving the same result;
//   - for Abs2Rel, when the relative form fits the capacity, the round trip
//     Rel2Abs(Abs2Rel(p, b), b) giving the components of p below the part p
//     shares with b (the leading components equal in both), resolved against
//     that shared part: each ".." removes the deepest component so far and
//     stays at the top when none is left, every other component is
//     appended; written as the profile's absolute form ("/" and the
//     components joined by "/" in POSIX, "/" alone when none; the components
//     joined by "\" in Win32, the empty string when none).
#ifndef HOPWISE_FUZZ_SIZED_H
#define HOPWISE_FUZZ_SIZED_H

#include "fuzz_support.h"

namespace hopwise::fuzz {

// Independent models, on component lists.
template <class P>
std::string ModelAbs2Rel(const std::string& sPath, const std::string& sBase) {
  const auto sP = Components(sPath, P::kSeparator);
  const auto sB = Components(sBase, P::kSeparator);
  const std::size_t iShared = SharedCount(sP, sB);
  std::vector<std::string> sItems(sB.size() - iShared, "..");
  sItems.insert(sItems.end(), sP.begin() + static_cast<std::ptrdiff_t>(iShared), sP.end());
  return Join<P>(sItems, false);
}

template <class P>
std::string ModelRel2Abs(const std::string& sRel, const std::string& sBase) {
  return Join<P>(Resolve(Components(sBase, P::kSeparator), Components(sRel, P::kSeparator)),
                 P::kRooted);
}

template <class P>
void RunSized(Op op, const Input& tmpIn) {
  const std::size_t iSize = tmpIn.iRawSize % (4 * P::kCapacity + 2);
  const bool bTooLong = tmpIn.sPath.size() >= P::kCapacity || tmpIn.sBase.size() >= P::kCapacity;
  // Exactly sized heap copies, so that a read past a terminator is caught.
  std::vector<char> acPath(tmpIn.sPath.c_str(), tmpIn.sPath.c_str() + tmpIn.sPath.size() + 1);
  std::vector<char> acBase(tmpIn.sBase.c_str(), tmpIn.sBase.c_str() + tmpIn.sBase.size() + 1);

  auto tmpFast = OutBuffer(iSize);
  auto tmpRef = OutBuffer(iSize);
  const bool bAbs = op == Op::kAbs2Rel;
  const std::ptrdiff_t iFast =
      bAbs ? Abs2Rel<P>(acPath.data(), tmpFast.Data(), iSize, acBase.data())
           : Rel2Abs<P>(acPath.data(), tmpFast.Data(), iSize, acBase.data());
  const std::ptrdiff_t iRef =
      bAbs ? reference::Abs2Rel<P>(acPath.data(), tmpRef.Data(), iSize, acBase.data())
           : reference::Rel2Abs<P>(acPath.data(), tmpRef.Data(), iSize, acBase.data());

  Check(std::string(acPath.data()) == tmpIn.sPath && std::string(acBase.data()) == tmpIn.sBase,
        "inputs unchanged", tmpIn);
  CheckContract(iFast, bTooLong, tmpFast, tmpIn);
  Check(iFast == iRef, "fast and literal return the same", tmpIn);
  Check(tmpFast.Bytes() == tmpRef.Bytes(), "fast and literal write the same bytes", tmpIn);

  std::string sViewPath = tmpIn.sPath;
  if ((tmpIn.iFlags & 1) != 0) {
    sViewPath.insert(sViewPath.size() / 2, 1, '\0');
  }
  const std::vector<char> acViewPath(sViewPath.begin(), sViewPath.end());
  const std::vector<char> acViewBase(tmpIn.sBase.begin(), tmpIn.sBase.end());
  const std::string_view sPathView(acViewPath.data(), acViewPath.size());
  const std::string_view sBaseView(acViewBase.data(), acViewBase.size());
  for (test::Form eForm : {test::Form::kLengths, test::Form::kPrepared}) {
    auto tmpView = OutBuffer(iSize);
    auto tmpViewRef = OutBuffer(iSize);
    const std::ptrdiff_t iView =
        test::Convert<P>(op, eForm, sPathView, tmpView.Data(), iSize, sBaseView);
    const std::ptrdiff_t iViewRef =
        test::Reference<P>(op, eForm, sViewPath, tmpViewRef.Data(), iSize, tmpIn.sBase);
    Check(iView == iViewRef, "the forms that take views return the literal answer", tmpIn);
    Check(tmpView.Bytes() == tmpViewRef.Bytes(),
          "the forms that take views write the literal answer's bytes", tmpIn);
  }
  if (bTooLong) {
    return;
  }

  const std::string sModel =
      bAbs ? ModelAbs2Rel<P>(tmpIn.sPath, tmpIn.sBase) : ModelRel2Abs<P>(tmpIn.sPath, tmpIn.sBase);
  Check(iFast == static_cast<std::ptrdiff_t>(sModel.size()), "length of the model's result", tmpIn);
  if (static_cast<std::size_t>(iFast) < iSize) {
    Check(sModel == tmpFast.Data(), "the model's result", tmpIn);
  }

  if (bAbs) {
    char acRel[P::kCapacity];
    if (Abs2Rel<P>(acPath.data(), acRel, sizeof acRel, acBase.data()) <
        static_cast<std::ptrdiff_t>(P::kCapacity)) {
      std::vector<char> acBack(3 * P::kCapacity);
      const std::ptrdiff_t iBack = Rel2Abs<P>(acRel, acBack.data(), acBack.size(), acBase.data());
      Check(iBack >= 0 && ExpectedRoundTrip<P>(tmpIn.sPath, tmpIn.sBase) == acBack.data(),
            "round trip gives the path resolved against the shared part", tmpIn);
    }
  }
}

inline int RunSizedInput(Op op, const std::uint8_t* pcData, std::size_t iSize) {
  const Input tmpIn = Parse(pcData, iSize);
  if (tmpIn.bWin32) {
    RunSized<Win32>(op, tmpIn);
  } else {
    RunSized<Posix>(op, tmpIn);
  }
  return 0;
}

}  // namespace hopwise::fuzz

#endif  // HOPWISE_FUZZ_SIZED_H
