// The fast conversions against the literal ones: identical bytes in the whole
// output buffer and identical return values, over generated path pairs, in
// every form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/reference.h"
#include "hopwise/test_support.h"

namespace {

using hopwise::test::Form;
using hopwise::test::Op;
using hopwise::test::PathGenerator;
using hopwise::test::Reference;
using hopwise::test::SentinelBuffer;

// The text names all that is needed to repeat a failing case by hand: conversion, profile, form,
// both inputs and the output size.
template <class P>
std::string Describe(Op op, const char* pcForm, std::string_view sIn, std::string_view sBase,
                     std::size_t iSize) {
  return std::string(OpName(op)) + "<" + P::kName + ">, " + pcForm + ", in \"" + std::string(sIn) +
         "\" base \"" + std::string(sBase) + "\" size " + std::to_string(iSize);
}

// The buffers are compared in full, not just up to the terminator, so a stray write behind the
// text fails too. These are fatal assertions in a helper: they end only this function, and the
// loops that lead here must ask whether one failed.
void ExpectSameBytes(std::ptrdiff_t iFast, SentinelBuffer& tmpFast, std::ptrdiff_t iRef,
                     SentinelBuffer& tmpRef, const std::string& sWhat) {
  ASSERT_EQ(iFast, iRef) << sWhat;
  ASSERT_TRUE(tmpFast.Bytes() == tmpRef.Bytes())
      << sWhat << ": fast \"" << std::string(tmpFast.Bytes().data()) << "\", literal \""
      << std::string(tmpRef.Bytes().data()) << "\"";
}

// Each form gets two fresh buffers and is compared with the literal conversion in the same form.
// That matters for inputs with a NUL byte: the sized form gets c_str() and ends at the first NUL,
// while the view forms get the full length, so their results may rightly differ from each other.
template <class P>
void ExpectSame(Op op, const std::string& sIn, const std::string& sBase, std::size_t iSize) {
  {
    SentinelBuffer tmpFast(iSize);
    SentinelBuffer tmpRef(iSize);
    const std::ptrdiff_t iFast =
        hopwise::test::Convert<P>(op, sIn.c_str(), tmpFast.Data(), iSize, sBase.c_str());
    const std::ptrdiff_t iRef = Reference<P>(op, sIn.c_str(), tmpRef.Data(), iSize, sBase.c_str());
    ExpectSameBytes(iFast, tmpFast, iRef, tmpRef, Describe<P>(op, "sized", sIn, sBase, iSize));
  }
  for (Form eForm : {Form::kLengths, Form::kPrepared}) {
    SentinelBuffer tmpFast(iSize);
    SentinelBuffer tmpRef(iSize);
    const std::ptrdiff_t iFast =
        hopwise::test::Convert<P>(op, eForm, sIn, tmpFast.Data(), iSize, sBase);
    const std::ptrdiff_t iRef = Reference<P>(op, eForm, sIn, tmpRef.Data(), iSize, sBase);
    ExpectSameBytes(iFast, tmpFast, iRef, tmpRef,
                    Describe<P>(op, FormName(eForm), sIn, sBase, iSize));
  }
}

template <class P>
void CheckGenerated(unsigned iSeed, int iPairs) {
  PathGenerator tmpGen(iSeed);
  for (int iTmp = 0; iTmp < iPairs; ++iTmp) {
    // Mostly ordinary depths, sometimes deep enough to pass the capacity.
    const std::size_t iDepth = tmpGen.Below(10) == 0 ? P::kCapacity / 2 + 10 : 14;
    auto [sPath, sBase] = tmpGen.Pair(P::kSeparator, iDepth);
    for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
      std::vector<char> acFull(4 * P::kCapacity);
      const std::ptrdiff_t iLen =
          Reference<P>(op, sPath.c_str(), acFull.data(), acFull.size(), sBase.c_str());
      // A negative value is a status, not a length, and must not be turned into a huge unsigned
      // size. It counts as 0, and the small sizes tried are then 1, 0 and a random one.
      const std::size_t iExact = iLen < 0 ? 0 : static_cast<std::size_t>(iLen);
      // Capacity, exactly enough, one byte short, and a random size.
      for (std::size_t iSize : {P::kCapacity, iExact + 1, iExact, tmpGen.Below(iExact + 3)}) {
        ExpectSame<P>(op, sPath, sBase, iSize);
        // A fatal failure returns only from the helper it happened in. Without this question the
        // loop would go on and print the same fault for the remaining pairs.
        if (::testing::Test::HasFatalFailure()) {
          return;
        }
      }
    }
  }
}

TEST(Differential, FastEqualsLiteralPosix) { CheckGenerated<hopwise::Posix>(11, 60000); }

TEST(Differential, FastEqualsLiteralWin32) { CheckGenerated<hopwise::Win32>(12, 60000); }

// Views that hold a NUL byte, in the path, the base or both, beside ones too
// long: the forms that take views check both inputs in one order.
template <class P>
void CheckNulBytes(unsigned iSeed) {
  PathGenerator tmpGen(iSeed);
  for (int iTmp = 0; iTmp < 3000; ++iTmp) {
    auto [sPath, sBase] = tmpGen.Pair(P::kSeparator, tmpGen.Below(8) == 0 ? P::kCapacity : 10);
    // Each text is decided on its own, so pairs with no NUL, one or two all occur. The + 1 lets
    // the NUL also land behind the last byte.
    for (std::string* pcText : {&sPath, &sBase}) {
      if (tmpGen.Below(2) == 0) {
        pcText->insert(tmpGen.Below(pcText->size() + 1), 1, '\0');
      }
    }
    for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
      // Sizes run from 0 to just under twice the capacity, so a rejected input also meets an
      // output with no room at all.
      ExpectSame<P>(op, sPath, sBase, tmpGen.Below(2 * P::kCapacity));
      if (::testing::Test::HasFatalFailure()) {
        return;
      }
    }
  }
}

TEST(Differential, ViewsWithNulBytes) {
  CheckNulBytes<hopwise::Posix>(15);
  CheckNulBytes<hopwise::Win32>(16);
}

// One prepared base, many paths: the object holds nothing from one
// conversion to the next.
template <class P>
void CheckOneBaseManyPaths(unsigned iSeed) {
  PathGenerator tmpGen(iSeed);
  for (int iBase = 0; iBase < 200; ++iBase) {
    const auto [sBase, sFirst] = tmpGen.Pair(P::kSeparator, 14);
    // Built once outside the inner loop and used for 100 conversions, 50 paths in both directions.
    // Anything one call left behind would show as a difference in a later one, since the reference
    // is given sBase afresh each time.
    const hopwise::BaseDir<P> tmpBase(sBase);
    for (int iTmp = 0; iTmp < 50; ++iTmp) {
      const std::string sPath = iTmp == 0 ? sFirst : tmpGen.Pair(P::kSeparator, 14).first;
      for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
        char acFast[P::kCapacity];
        char acRef[P::kCapacity];
        const std::ptrdiff_t iFast = op == Op::kAbs2Rel
                                         ? tmpBase.Abs2Rel(sPath, acFast, sizeof acFast)
                                         : tmpBase.Rel2Abs(sPath, acFast, sizeof acFast);
        ASSERT_EQ(iFast, Reference<P>(op, Form::kPrepared, sPath, acRef, sizeof acRef, sBase));
        ASSERT_STREQ(acFast, acRef)
            << OpName(op) << " \"" << sPath << "\" base \"" << sBase << "\"";
      }
    }
  }
}

TEST(Differential, OnePreparedBaseManyPaths) {
  CheckOneBaseManyPaths<hopwise::Posix>(17);
  CheckOneBaseManyPaths<hopwise::Win32>(18);
}

// The output being one of the inputs: the three-pointer form, and the forms
// that take views with a view into the output buffer.
template <class P>
void CheckAliased(unsigned iSeed) {
  PathGenerator tmpGen(iSeed);
  for (int iTmp = 0; iTmp < 5000; ++iTmp) {
    const auto [sPath, sBase] = tmpGen.Pair(P::kSeparator, 14);
    // Both texts are copied with their terminators into arrays of exactly the capacity, so longer
    // ones would overrun them and are skipped.
    if (sPath.size() >= P::kCapacity || sBase.size() >= P::kCapacity) {
      continue;
    }
    for (Op op : {Op::kAbs2Rel, Op::kRel2Abs}) {
      char acExpected[P::kCapacity];
      // The expected text goes to a buffer of its own, with no overlap, before any input is
      // overwritten.
      const std::ptrdiff_t iExpected =
          Reference<P>(op, sPath.c_str(), acExpected, sizeof acExpected, sBase.c_str());
      for (bool bIntoBase : {false, true}) {
        char acPath[P::kCapacity];
        char acBase[P::kCapacity];
        std::memcpy(acPath, sPath.c_str(), sPath.size() + 1);
        std::memcpy(acBase, sBase.c_str(), sBase.size() + 1);
        // The output is the very array that holds one of the inputs, so a conversion that wrote
        // before it had finished reading would spoil its own source.
        char* pcOut = bIntoBase ? acBase : acPath;
        hopwise::test::Convert<P>(op, acPath, pcOut, acBase);
        ASSERT_STREQ(pcOut, acExpected) << OpName(op) << " in \"" << sPath << "\" base \"" << sBase
                                        << "\" into the " << (bIntoBase ? "base" : "path");

        // The three-pointer call has overwritten one of the arrays. Both are restored before views
        // are taken, because a view looks into the array and does not keep the old text.
        std::memcpy(acPath, sPath.c_str(), sPath.size() + 1);
        std::memcpy(acBase, sBase.c_str(), sBase.size() + 1);
        const std::string_view sPathView(acPath, sPath.size());
        const std::string_view sBaseView(acBase, sBase.size());
        ASSERT_EQ(hopwise::test::Convert<P>(op, Form::kLengths, sPathView, pcOut, P::kCapacity,
                                            sBaseView),
                  iExpected);
        ASSERT_STREQ(pcOut, acExpected)
            << OpName(op) << ", length form, into the " << (bIntoBase ? "base" : "path");
      }
      // A prepared base keeps its own copy; the path's view may be the
      // output.
      const hopwise::BaseDir<P> tmpBase(sBase);
      char acPath[P::kCapacity];
      std::memcpy(acPath, sPath.c_str(), sPath.size() + 1);
      const std::string_view sPathView(acPath, sPath.size());
      // Only the path can overlap the output here. acPath was filled just above, so both
      // conversions start from the unchanged text.
      ASSERT_EQ(op == Op::kAbs2Rel ? tmpBase.Abs2Rel(sPathView, acPath, sizeof acPath)
                                   : tmpBase.Rel2Abs(sPathView, acPath, sizeof acPath),
                iExpected);
      ASSERT_STREQ(acPath, acExpected) << OpName(op) << ", BaseDir, into the path";
    }
  }
}

TEST(Differential, OutputMayBeAnInput) {
  CheckAliased<hopwise::Posix>(13);
  CheckAliased<hopwise::Win32>(14);
}

}  // namespace
