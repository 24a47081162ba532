// Conversions against std::filesystem, the literal implementation and the
// floor (reading both inputs and writing the result), on shared workloads.
// Each pass converts a whole workload, visiting its pairs in an order drawn
// anew for every pass (off the clock), the floor's passes too, so that no
// branch predictor or prefetcher learns the sequence. Every timed pass of
// a row follows an untimed pass of the same code and a timed pass of the
// floor of the same workload and direction; the table at the end gives,
// for each row, the median over the repetitions of its time over the
// floor's. Each batch of an awkward shape follows one of its control, and
// its ratio is taken the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/path.h"
#include "hopwise/reference.h"
#include "mixed.h"
#include "workload.h"

#if HOPWISE_BENCH_LLVM
#include <llvm/ADT/SmallString.h>
#include <llvm/Support/Path.h>
#endif

namespace {

using hopwise::Posix;
using hopwise::bench::Pair;
using Base = hopwise::BaseDir<Posix>;
using NormalBase = hopwise::NormalBaseDir<Posix>;
namespace fs = std::filesystem;

// A workload and its bases, each prepared once; the pairs with the same
// base share its BaseDir.
struct WorkSet {
  const char* pcName;
  std::vector<Pair> tmpPairs;
  std::vector<Base> tmpBases;
  std::vector<const Base*> tmpBaseOf;
  // The same bases for the normalised reading (large: on the heap).
  std::vector<std::unique_ptr<NormalBase>> tmpNormals;
  std::vector<const NormalBase*> tmpNormalOf;
  WorkSet(const char* pcIn, std::vector<Pair> tmpIn) : pcName(pcIn), tmpPairs(std::move(tmpIn)) {
    std::map<std::string, std::size_t> tmpIndex;
    for (const auto& tmpPair : tmpPairs) {
      if (tmpIndex.emplace(tmpPair.sBase, tmpIndex.size()).second) {
        tmpBases.emplace_back(tmpPair.sBase);
        tmpNormals.push_back(std::make_unique<NormalBase>(tmpPair.sBase));
      }
    }
    for (const auto& tmpPair : tmpPairs) {
      tmpBaseOf.push_back(&tmpBases[tmpIndex.at(tmpPair.sBase)]);
      tmpNormalOf.push_back(tmpNormals[tmpIndex.at(tmpPair.sBase)].get());
    }
  }
};

// Shared: the workload every row runs on. OneBase: the same kind of pairs
// against a single base. Resident: 256 such pairs, few enough that their
// strings stay in the nearest caches, as in a loop over one directory's
// entries. Under16: every path shorter than 16 bytes. LongBase: 480-byte
// bases sharing little with the paths.
const std::vector<WorkSet>& WorkSets() {
  static const std::vector<WorkSet> kSets = [] {
    std::vector<WorkSet> tmpSets;
    tmpSets.emplace_back("Shared", hopwise::bench::Workload());
    tmpSets.emplace_back("OneBase", hopwise::bench::Workload(10000, 1, 20261226));
    tmpSets.emplace_back("Resident", hopwise::bench::Workload(256));
    tmpSets.emplace_back("Under16", hopwise::bench::TinyWorkload());
    tmpSets.emplace_back("LongBase", hopwise::bench::LongBaseWorkload());
    return tmpSets;
  }();
  return kSets;
}

// Which way a row converts, and so which floor it is held against: to a
// relative path (in sAbs and sBase, out sRel) or to an absolute one (in
// sRel and sBase, out sAbs).
enum class Dir { kToRelative, kToAbsolute };

// One order source for every pass of every benchmark.
std::mt19937& Orders() {
  static std::mt19937 tmpRandom(20261227);
  return tmpRandom;
}

char acOut[4 * Posix::kCapacity];

// What any conversion must at least do: read both inputs, write the result.
std::size_t Floor(const std::string& sIn, const std::string& sBase, const std::string& sOut) {
  const std::size_t iRead = std::strlen(sIn.c_str()) + std::strlen(sBase.c_str());
  std::memcpy(acOut, sOut.c_str(), sOut.size() + 1);
  return iRead;
}
std::size_t FloorOf(Dir eDir, const Pair& tmpPair) {
  return eDir == Dir::kToRelative ? Floor(tmpPair.sAbs, tmpPair.sBase, tmpPair.sRel)
                                  : Floor(tmpPair.sRel, tmpPair.sBase, tmpPair.sAbs);
}

// Seconds for one pass over the whole workload, in an order drawn anew.
template <class Fn>
double Pass(const WorkSet& tmpWork, std::vector<std::uint32_t>& iOrder, Fn fnConvert) {
  std::shuffle(iOrder.begin(), iOrder.end(), Orders());
  const auto tmpStart = std::chrono::steady_clock::now();
  for (const std::uint32_t iTmp : iOrder) {
    benchmark::DoNotOptimize(
        fnConvert(tmpWork.tmpPairs[iTmp], *tmpWork.tmpBaseOf[iTmp], *tmpWork.tmpNormalOf[iTmp]));
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - tmpStart).count();
}

// Times fnTimed() (seconds, returned) in every iteration, each time right
// after fnBeside() unless bAlone, and gives the counter "ratio": the total
// of the one over that of the other. A machine whose speed drifts between
// benchmarks, as a shared one does, moves both alike.
template <class Beside, class Timed>
double SideBySide(benchmark::State& state, bool bAlone, Beside fnBeside, Timed fnTimed) {
  double dBeside = 0;
  double dTimed = 0;
  for (auto _ : state) {
    dBeside += bAlone ? 0.0 : fnBeside();
    const double dOnce = fnTimed();
    dTimed += dOnce;
    state.SetIterationTime(dOnce);
  }
  if (!bAlone && dBeside > 0) {
    state.counters["ratio"] = dTimed / dBeside;
  }
  return dTimed;
}

// Times passes of a row, each after one of the floor of its direction
// (bFloor: the floor itself, alone). Each timed pass follows an untimed one
// of the same code, so that it finds the caches as that code leaves them,
// not as the other did.
template <class Fn>
void RunOver(benchmark::State& state, const WorkSet& tmpWork, Dir eDir, bool bFloor, Fn fnConvert) {
  std::vector<std::uint32_t> iOrder(tmpWork.tmpPairs.size());
  std::iota(iOrder.begin(), iOrder.end(), 0U);
  auto fnFloor = [eDir](const Pair& tmpPair, const Base&, const NormalBase&) {
    return FloorOf(eDir, tmpPair);
  };
  auto fnSecond = [&](auto fnPassOf) {
    Pass(tmpWork, iOrder, fnPassOf);
    return Pass(tmpWork, iOrder, fnPassOf);
  };
  SideBySide(
      state, bFloor, [&] { return fnSecond(fnFloor); }, [&] { return fnSecond(fnConvert); });
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(iOrder.size()));
}

// The rows, each timed over every workload as "<workload>/<row>"; the
// ratio table lists them in this order.
struct RowOf {
  std::string sName;
  Dir eDir;
  std::function<void(benchmark::State&, const WorkSet&)> fnRun;
};
std::vector<RowOf>& Rows() {
  static std::vector<RowOf> tmpRows;
  return tmpRows;
}
const char* const kFloor[] = {"Abs2RelFloor", "Rel2AbsFloor"};
template <class Fn>
void Row(const char* pcName, Dir eDir, Fn fnConvert) {
  const bool bFloor = std::strcmp(pcName, kFloor[eDir == Dir::kToRelative ? 0 : 1]) == 0;
  Rows().push_back(
      {pcName, eDir, [eDir, bFloor, fnConvert](benchmark::State& state, const WorkSet& tmpWork) {
         RunOver(state, tmpWork, eDir, bFloor, fnConvert);
       }});
}

char* Mutable(const std::string& sText) { return const_cast<char*>(sText.c_str()); }

// A row: its name, direction and the expression it times, of tmpPair (a
// Pair) and tmpBase (its prepared base).
#define HOPWISE_ROW(name, dir, expr)                                \
  Row(name, dir,                                                    \
      [](const Pair& tmpPair, [[maybe_unused]] const Base& tmpBase, \
         [[maybe_unused]] const NormalBase& tmpNormal) { return expr; })

void RegisterRows() {
  constexpr Dir kRel = Dir::kToRelative;
  constexpr Dir kAbs = Dir::kToAbsolute;
  HOPWISE_ROW(kFloor[0], kRel, FloorOf(kRel, tmpPair));
  HOPWISE_ROW("Abs2RelThreePointer", kRel,
              hopwise::Abs2Rel<Posix>(Mutable(tmpPair.sAbs), acOut, Mutable(tmpPair.sBase)));
  HOPWISE_ROW(
      "Abs2RelSized", kRel,
      hopwise::Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str()));
  HOPWISE_ROW("Abs2RelLengths", kRel,
              hopwise::Abs2Rel<Posix>(std::string_view(tmpPair.sAbs), acOut, sizeof acOut,
                                      std::string_view(tmpPair.sBase)));
  HOPWISE_ROW("Abs2RelPrepared", kRel, tmpBase.Abs2Rel(tmpPair.sAbs, acOut, sizeof acOut));
  HOPWISE_ROW("Abs2RelLiteral", kRel,
              hopwise::reference::Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acOut, sizeof acOut,
                                                 tmpPair.sBase.c_str()));
  HOPWISE_ROW("Relative", kRel,
              hopwise::Relative<Posix>(tmpPair.sAbs, tmpPair.sBase, acOut, sizeof acOut));
  HOPWISE_ROW("RelativePrepared", kRel, tmpNormal.Relative(tmpPair.sAbs, acOut, sizeof acOut));
  HOPWISE_ROW("Abs2RelFilesystem", kRel,
              fs::path(tmpPair.sAbs).lexically_relative(tmpPair.sBase).native().size());
  HOPWISE_ROW(kFloor[1], kAbs, FloorOf(kAbs, tmpPair));
  HOPWISE_ROW("Rel2AbsThreePointer", kAbs,
              hopwise::Rel2Abs<Posix>(Mutable(tmpPair.sRel), acOut, Mutable(tmpPair.sBase)));
  HOPWISE_ROW(
      "Rel2AbsSized", kAbs,
      hopwise::Rel2Abs<Posix>(tmpPair.sRel.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str()));
  HOPWISE_ROW("Rel2AbsLengths", kAbs,
              hopwise::Rel2Abs<Posix>(std::string_view(tmpPair.sRel), acOut, sizeof acOut,
                                      std::string_view(tmpPair.sBase)));
  HOPWISE_ROW("Rel2AbsPrepared", kAbs, tmpBase.Rel2Abs(tmpPair.sRel, acOut, sizeof acOut));
  HOPWISE_ROW("Rel2AbsLiteral", kAbs,
              hopwise::reference::Rel2Abs<Posix>(tmpPair.sRel.c_str(), acOut, sizeof acOut,
                                                 tmpPair.sBase.c_str()));
  HOPWISE_ROW("Absolute", kAbs,
              hopwise::Absolute<Posix>(tmpPair.sRel, tmpPair.sBase, acOut, sizeof acOut));
  HOPWISE_ROW("AbsolutePrepared", kAbs, tmpNormal.Absolute(tmpPair.sRel, acOut, sizeof acOut));
  HOPWISE_ROW("Rel2AbsFilesystem", kAbs,
              (fs::path(tmpPair.sBase) / tmpPair.sRel).lexically_normal().native().size());
  for (const WorkSet& tmpWork : WorkSets()) {
    for (const RowOf& tmpRow : Rows()) {
      benchmark::RegisterBenchmark(
          (std::string(tmpWork.pcName) + "/" + tmpRow.sName).c_str(),
          [&tmpWork, &tmpRow](benchmark::State& state) { tmpRow.fnRun(state, tmpWork); })
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
}
#undef HOPWISE_ROW

// One pair, converted over and over: the depth series.
template <class Fn>
void RunPair(benchmark::State& state, const Pair& tmpPair, Fn fnConvert) {
  const Base tmpBase(tmpPair.sBase);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fnConvert(tmpPair, tmpBase));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

std::ptrdiff_t Abs2RelSized(const Pair& tmpPair, const Base&) {
  return hopwise::Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str());
}
std::ptrdiff_t Rel2AbsSized(const Pair& tmpPair, const Base&) {
  return hopwise::Rel2Abs<Posix>(tmpPair.sRel.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str());
}
std::ptrdiff_t Abs2RelPrepared(const Pair& tmpPair, const Base& tmpBase) {
  return tmpBase.Abs2Rel(tmpPair.sAbs, acOut, sizeof acOut);
}
std::ptrdiff_t Rel2AbsPrepared(const Pair& tmpPair, const Base& tmpBase) {
  return tmpBase.Rel2Abs(tmpPair.sRel, acOut, sizeof acOut);
}

// Depth series: one pair, iDepth components, 1-byte names (iBytes 0) or
// about 400 bytes per path.
template <class Fn>
void Depth(benchmark::State& state, Fn fnConvert) {
  RunPair(state,
          hopwise::bench::DepthPair(static_cast<std::size_t>(state.range(0)),
                                    static_cast<std::size_t>(state.range(1))),
          fnConvert);
}
BENCHMARK_CAPTURE(Depth, Abs2RelSized, Abs2RelSized)
    ->ArgsProduct({{4, 16, 64, 200}, {0, 400}})
    ->ArgNames({"depth", "bytes"});
BENCHMARK_CAPTURE(Depth, Rel2AbsSized, Rel2AbsSized)
    ->ArgsProduct({{4, 16, 64, 200}, {0, 400}})
    ->ArgNames({"depth", "bytes"});
BENCHMARK_CAPTURE(Depth, Abs2RelPrepared, Abs2RelPrepared)
    ->ArgsProduct({{4, 16, 64, 200}, {0, 400}})
    ->ArgNames({"depth", "bytes"});
BENCHMARK_CAPTURE(Depth, Rel2AbsPrepared, Rel2AbsPrepared)
    ->ArgsProduct({{4, 16, 64, 200}, {0, 400}})
    ->ArgNames({"depth", "bytes"});

// Awkward shapes, each beside a control of the same length that lacks what
// makes it awkward. The pair's sRel is the relative input of Rel2Abs and
// sAbs the path of Abs2Rel.
std::string Repeat(const std::string& sPart, std::size_t iTimes) {
  std::string sOut;
  for (std::size_t iTmp = 0; iTmp < iTimes; ++iTmp) {
    sOut += sPart;
  }
  return sOut;
}
Pair ShapePair(std::string sBase, std::string sRel, std::string sAbs) {
  return {std::move(sAbs), std::move(sBase), std::move(sRel)};
}
// 150 components, every fifth a "..", or "xx" in the control.
std::string ManyDotDots(const char* pcDotDot) {
  std::string sOut;
  for (int iTmp = 0; iTmp < 150; ++iTmp) {
    sOut += iTmp > 0 ? "/" : "";
    sOut += iTmp % 5 == 4 ? pcDotDot : "ab";
  }
  return sOut;
}
const std::map<std::string, Pair>& Shapes() {
  static const std::map<std::string, Pair> kShapes = {
      {"TwoStops", ShapePair("/home/user/project", "src/mod..ule/file...cpp",
                             "/home/user/project/src/mod..ule/file...cpp")},
      {"TwoStopsControl", ShapePair("/home/user/project", "src/modxxule/filexxxcpp",
                                    "/home/user/project/src/modxxule/filexxxcpp")},
      {"InteriorDotDot", ShapePair("/home/user/project", "src/lib/../include/hopwise/api.h",
                                   "/home/user/project/src/lib/../include/hopwise/api.h")},
      {"InteriorDotDotControl", ShapePair("/home/user/project", "src/lib/xx/include/hopwise/api.h",
                                          "/home/user/project/src/lib/xx/include/hopwise/api.h")},
      {"ManyDotDots", ShapePair("/home/user/project", ManyDotDots(".."), "/x")},
      {"ManyDotDotsControl", ShapePair("/home/user/project", ManyDotDots("xx"), "/x")},
      {"Doubled", ShapePair("/home/user/project", "src//lib/include/hopwise/api.h",
                            "/home/user/project/src//lib/include/hopwise/api.h")},
      {"DoubledControl", ShapePair("/home/user/project", "src/xlib/include/hopwise/api.h",
                                   "/home/user/project/src/xlib/include/hopwise/api.h")},
      {"SlashBase", ShapePair(Repeat("//ab", 120), "../../x/y.txt", "/ab/ab/ab/ab/x/y.txt")},
      {"SlashBaseControl",
       ShapePair(Repeat("/xab", 120), "../../x/y.txt", "/xab/xab/xab/ab/x/y.txt")},
  };
  return kShapes;
}

// Seconds for kShapeBatch conversions of one pair.
constexpr int kShapeBatch = 64;
template <class Fn>
double Batch(const Pair& tmpPair, const Base& tmpBase, Fn fnConvert) {
  const auto tmpStart = std::chrono::steady_clock::now();
  for (int iTmp = 0; iTmp < kShapeBatch; ++iTmp) {
    benchmark::DoNotOptimize(fnConvert(tmpPair, tmpBase));
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - tmpStart).count();
}
// A shape's batches, each after a batch of its control (bControl: the
// control's own, alone); the time shown is a batch's, "ns_each" a
// conversion's.
template <class Fn>
void Shape(benchmark::State& state, const char* pcShape, bool bControl, Fn fnConvert) {
  const Pair& tmpPair = Shapes().at(bControl ? std::string(pcShape) + "Control" : pcShape);
  const Pair& tmpControl = Shapes().at(std::string(pcShape) + "Control");
  const Base tmpBase(tmpPair.sBase);
  const Base tmpControlBase(tmpControl.sBase);
  const double dShape = SideBySide(
      state, bControl, [&] { return Batch(tmpControl, tmpControlBase, fnConvert); },
      [&] { return Batch(tmpPair, tmpBase, fnConvert); });
  const auto iConversions = static_cast<double>(state.iterations()) * kShapeBatch;
  state.counters["ns_each"] = iConversions > 0 ? dShape * 1e9 / iConversions : 0.0;
  state.SetItemsProcessed(static_cast<std::int64_t>(iConversions));
}
// Named Shape/<op>_<shape> and Shape/<op>_<shape>Control.
#define HOPWISE_SHAPE(op, shape)                                                     \
  BENCHMARK_CAPTURE(Shape, op##_##shape, #shape, false, op##Sized)->UseManualTime(); \
  BENCHMARK_CAPTURE(Shape, op##_##shape##Control, #shape, true, op##Sized)->UseManualTime();
HOPWISE_SHAPE(Rel2Abs, TwoStops)
HOPWISE_SHAPE(Abs2Rel, TwoStops)
HOPWISE_SHAPE(Rel2Abs, InteriorDotDot)
HOPWISE_SHAPE(Abs2Rel, InteriorDotDot)
HOPWISE_SHAPE(Rel2Abs, ManyDotDots)
HOPWISE_SHAPE(Rel2Abs, Doubled)
HOPWISE_SHAPE(Abs2Rel, Doubled)
HOPWISE_SHAPE(Rel2Abs, SlashBase)
HOPWISE_SHAPE(Abs2Rel, SlashBase)
#undef HOPWISE_SHAPE

// The normalised reading on the mixed workload (Mixed: 10,000 pairs, every
// second one noisy) and on Clean, the same pairs with each noisy one's
// control in its place; Noisy and Control are those halves alone. Each
// function of each style is timed beside its floor (reading the inputs,
// writing the result), and beside LLVM's sys::path where it is built in.
struct MixedSet {
  const char* pcName;
  std::vector<hopwise::bench::MixedPair> tmpPairs;
  // The results, for the floors: Relative, Absolute, Normalize.
  std::vector<std::string> asResults[3];
  // How many pairs each function sends to its plain writers.
  std::size_t aiPlain[3] = {0, 0, 0};
};

// Whether a text has nothing to resolve: no "." or ".." name and no
// separator run (sFrom: after leading ".." names, which Absolute's plain
// writer takes too).
bool PlainText(std::string_view sText, bool bParents) {
  const char cSep = sText.find('\\') != std::string_view::npos ? '\\' : '/';
  std::size_t iAt = sText.size() >= 2 && sText[1] == ':' ? 2 : 0;
  if (bParents) {
    while (sText.compare(iAt, 3, std::string{'.', '.', cSep}) == 0) {
      iAt += 3;
    }
    if (sText.substr(iAt) == "..") {
      return true;
    }
  }
  // The root of an absolute text.
  if (!bParents && iAt < sText.size() && sText[iAt] == cSep) {
    ++iAt;
  }
  for (std::size_t iStart = iAt; iStart <= sText.size();) {
    const std::size_t iEnd = std::min(sText.find(cSep, iStart), sText.size());
    const std::string_view sName = sText.substr(iStart, iEnd - iStart);
    if ((sName.empty() && iEnd < sText.size()) || sName == "." || sName == "..") {
      return false;
    }
    iStart = iEnd + 1;
  }
  return true;
}
template <class P>
struct MixedSets {
  std::vector<MixedSet> tmpSets;
  // A prepared base per distinct base of each set.
  std::vector<std::vector<std::unique_ptr<hopwise::NormalBaseDir<P>>>> tmpOwned;
  std::vector<std::vector<const hopwise::NormalBaseDir<P>*>> tmpBaseOf;
};

template <class P>
MixedSet Prepared(const char* pcName, const std::vector<hopwise::bench::MixedPair>& tmpPairs) {
  MixedSet tmpSet{pcName, {}, {}};
  char acResult[P::kNormalCapacity * 2];
  for (const auto& tmpIn : tmpPairs) {
    const auto tmpPair =
        std::is_same_v<P, hopwise::Win32> ? hopwise::bench::Win32Form(tmpIn) : tmpIn;
    hopwise::Relative<P>(tmpPair.sPath, tmpPair.sBase, acResult, sizeof acResult);
    tmpSet.asResults[0].emplace_back(acResult);
    hopwise::Absolute<P>(tmpPair.sRel, tmpPair.sBase, acResult, sizeof acResult);
    tmpSet.asResults[1].emplace_back(acResult);
    hopwise::Normalize<P>(tmpPair.sPath, acResult, sizeof acResult);
    tmpSet.asResults[2].emplace_back(acResult);
    const bool bBase = PlainText(tmpPair.sBase, false);
    tmpSet.aiPlain[0] += bBase && PlainText(tmpPair.sPath, false) ? std::size_t{1} : std::size_t{0};
    tmpSet.aiPlain[1] += bBase && PlainText(tmpPair.sRel, true) ? std::size_t{1} : std::size_t{0};
    tmpSet.aiPlain[2] += PlainText(tmpPair.sPath, false) ? std::size_t{1} : std::size_t{0};
    tmpSet.tmpPairs.push_back(tmpPair);
  }
  return tmpSet;
}

template <class P>
const MixedSets<P>& Mixed() {
  static const MixedSets<P> kSets = [] {
    std::vector<hopwise::bench::MixedPair> tmpMixed;
    std::vector<hopwise::bench::MixedPair> tmpControls;
    hopwise::bench::MixedWorkload(tmpMixed, tmpControls);
    std::vector<hopwise::bench::MixedPair> tmpClean;
    std::vector<hopwise::bench::MixedPair> tmpNoisy;
    std::size_t iControl = 0;
    for (const auto& tmpPair : tmpMixed) {
      if (tmpPair.bNoisy) {
        tmpNoisy.push_back(tmpPair);
        tmpClean.push_back(tmpControls[iControl++]);
      } else {
        tmpClean.push_back(tmpPair);
      }
    }
    MixedSets<P> tmpOut;
    tmpOut.tmpSets.push_back(Prepared<P>("Mixed", tmpMixed));
    tmpOut.tmpSets.push_back(Prepared<P>("Clean", tmpClean));
    tmpOut.tmpSets.push_back(Prepared<P>("Noisy", tmpNoisy));
    tmpOut.tmpSets.push_back(Prepared<P>("Control", tmpControls));
    for (const MixedSet& tmpSet : tmpOut.tmpSets) {
      std::map<std::string, const hopwise::NormalBaseDir<P>*> tmpIndex;
      tmpOut.tmpOwned.emplace_back();
      tmpOut.tmpBaseOf.emplace_back();
      for (const auto& tmpPair : tmpSet.tmpPairs) {
        auto& pcBase = tmpIndex[tmpPair.sBase];
        if (pcBase == nullptr) {
          tmpOut.tmpOwned.back().push_back(
              std::make_unique<hopwise::NormalBaseDir<P>>(tmpPair.sBase));
          pcBase = tmpOut.tmpOwned.back().back().get();
        }
        tmpOut.tmpBaseOf.back().push_back(pcBase);
      }
    }
    return tmpOut;
  }();
  return kSets;
}

// Seconds for one pass over a set, in an order drawn anew.
template <class Fn>
double MixedPass(std::vector<std::uint32_t>& iOrder, Fn fnConvert) {
  std::shuffle(iOrder.begin(), iOrder.end(), Orders());
  const auto tmpStart = std::chrono::steady_clock::now();
  for (const std::uint32_t iTmp : iOrder) {
    benchmark::DoNotOptimize(fnConvert(iTmp));
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - tmpStart).count();
}

// What each function at least does: read its inputs, write its result.
enum class Fun { kRelative, kAbsolute, kNormalize };
const char* const kFunNames[] = {"Relative", "Absolute", "Normalize"};

template <class P>
std::size_t MixedFloor(const MixedSet& tmpSet, Fun eFun, std::uint32_t iPair) {
  const auto& tmpPair = tmpSet.tmpPairs[iPair];
  const std::string& sResult = tmpSet.asResults[static_cast<int>(eFun)][iPair];
  std::size_t iRead =
      std::strlen(eFun == Fun::kAbsolute ? tmpPair.sRel.c_str() : tmpPair.sPath.c_str());
  if (eFun != Fun::kNormalize) {
    iRead += std::strlen(tmpPair.sBase.c_str());
  }
  std::memcpy(acOut, sResult.c_str(), sResult.size() + 1);
  return iRead;
}

#if HOPWISE_BENCH_LLVM
// LLVM's sys::path doing the same work: remove_dots for Normalize,
// append then remove_dots for Absolute, and for Relative a walk over the
// components of both remove_dots results (Win32 names without case).
template <class P>
std::size_t Llvm(const hopwise::bench::MixedPair& tmpPair, Fun eFun) {
  namespace lp = llvm::sys::path;
  constexpr lp::Style kStyle =
      std::is_same_v<P, hopwise::Win32> ? lp::Style::windows_backslash : lp::Style::posix;
  if (eFun == Fun::kNormalize) {
    llvm::SmallString<256> sOut(tmpPair.sPath);
    lp::remove_dots(sOut, true, kStyle);
    return sOut.size();
  }
  if (eFun == Fun::kAbsolute) {
    llvm::SmallString<256> sOut(tmpPair.sBase);
    lp::append(sOut, kStyle, tmpPair.sRel);
    lp::remove_dots(sOut, true, kStyle);
    return sOut.size();
  }
  llvm::SmallString<256> sPath(tmpPair.sPath);
  llvm::SmallString<256> sBase(tmpPair.sBase);
  lp::remove_dots(sPath, true, kStyle);
  lp::remove_dots(sBase, true, kStyle);
  auto tmpAtPath = lp::begin(sPath, kStyle);
  auto tmpAtBase = lp::begin(sBase, kStyle);
  const auto tmpPathEnd = lp::end(sPath);
  const auto tmpBaseEnd = lp::end(sBase);
  while (tmpAtPath != tmpPathEnd && tmpAtBase != tmpBaseEnd &&
         (std::is_same_v<P, hopwise::Win32> ? tmpAtPath->equals_insensitive(*tmpAtBase)
                                            : *tmpAtPath == *tmpAtBase)) {
    ++tmpAtPath;
    ++tmpAtBase;
  }
  llvm::SmallString<256> sOut;
  for (; tmpAtBase != tmpBaseEnd; ++tmpAtBase) {
    lp::append(sOut, kStyle, "..");
  }
  for (; tmpAtPath != tmpPathEnd; ++tmpAtPath) {
    lp::append(sOut, kStyle, *tmpAtPath);
  }
  if (sOut.empty()) {
    sOut = ".";
  }
  return sOut.size();
}
#endif

// The rows of the mixed workload: Mixed/<set>/<style>/<function><form>,
// with form "" (the function), "Prepared" (a NormalBaseDir), "Llvm"
// (LLVM) or "Floor".
const char* const kForms[] = {"Floor", "", "Prepared", "Llvm"};
template <class P>
void MixedRow(benchmark::State& state, std::size_t iSet, Fun eFun, int iForm) {
  const MixedSets<P>& tmpSets = Mixed<P>();
  const MixedSet& tmpSet = tmpSets.tmpSets[iSet];
  const auto& tmpBaseOf = tmpSets.tmpBaseOf[iSet];
  std::vector<std::uint32_t> iOrder(tmpSet.tmpPairs.size());
  std::iota(iOrder.begin(), iOrder.end(), 0U);
  auto fnFloor = [&](std::uint32_t iPair) { return MixedFloor<P>(tmpSet, eFun, iPair); };
  auto fnConvert = [&](std::uint32_t iPair) -> std::ptrdiff_t {
    const auto& tmpPair = tmpSet.tmpPairs[iPair];
    switch (iForm) {
      case 0:
        return static_cast<std::ptrdiff_t>(fnFloor(iPair));
      case 1:
        return eFun == Fun::kRelative
                   ? hopwise::Relative<P>(tmpPair.sPath, tmpPair.sBase, acOut, sizeof acOut)
               : eFun == Fun::kAbsolute
                   ? hopwise::Absolute<P>(tmpPair.sRel, tmpPair.sBase, acOut, sizeof acOut)
                   : hopwise::Normalize<P>(tmpPair.sPath, acOut, sizeof acOut);
      case 2:
        return eFun == Fun::kRelative
                   ? tmpBaseOf[iPair]->Relative(tmpPair.sPath, acOut, sizeof acOut)
                   : tmpBaseOf[iPair]->Absolute(tmpPair.sRel, acOut, sizeof acOut);
      default:
#if HOPWISE_BENCH_LLVM
        return static_cast<std::ptrdiff_t>(Llvm<P>(tmpPair, eFun));
#else
        return 0;
#endif
    }
  };
  auto fnSecond = [&](auto fnPassOf) {
    MixedPass(iOrder, fnPassOf);
    return MixedPass(iOrder, fnPassOf);
  };
  SideBySide(
      state, iForm == 0, [&] { return fnSecond(fnFloor); }, [&] { return fnSecond(fnConvert); });
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(iOrder.size()));
}

std::string MixedName(const char* pcSet, const char* pcStyle, Fun eFun, int iForm) {
  return std::string("Mixed/") + pcSet + "/" + pcStyle + "/" + kFunNames[static_cast<int>(eFun)] +
         kForms[iForm];
}
const char* const kMixedSets[] = {"Mixed", "Clean", "Noisy", "Control"};
const char* const kStyles[] = {"Posix", "Win32"};
constexpr int kMixedForms = HOPWISE_BENCH_LLVM ? 4 : 3;

void RegisterMixed() {
  for (std::size_t iSet = 0; iSet < 4; ++iSet) {
    for (int iStyle = 0; iStyle < 2; ++iStyle) {
      for (const Fun eFun : {Fun::kRelative, Fun::kAbsolute, Fun::kNormalize}) {
        for (int iForm = 0; iForm < kMixedForms; ++iForm) {
          if (iForm == 2 && eFun == Fun::kNormalize) {
            continue;
          }
          benchmark::RegisterBenchmark(
              MixedName(kMixedSets[iSet], kStyles[iStyle], eFun, iForm).c_str(),
              [iSet, iStyle, eFun, iForm](benchmark::State& state) {
                if (iStyle == 0) {
                  MixedRow<Posix>(state, iSet, eFun, iForm);
                } else {
                  MixedRow<hopwise::Win32>(state, iSet, eFun, iForm);
                }
              })
              ->UseManualTime()
              ->Unit(benchmark::kMicrosecond);
        }
      }
    }
  }
}

// Keeps the median real time of every benchmark, and the median of its
// "ratio" counter where it has one, for the closing tables.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& tmpRuns) override {
    for (const auto& tmpRun : tmpRuns) {
      const bool bMedian =
          tmpRun.run_type == Run::RT_Aggregate && tmpRun.aggregate_name == "median";
      if (bMedian || (tmpRun.run_type == Run::RT_Iteration && tmpRun.repetitions <= 1)) {
        // Without the "/manual_time" of the workload rows.
        benchmark::BenchmarkName tmpName = tmpRun.run_name;
        tmpName.time_type.clear();
        const std::string sName = tmpName.str();
        dMedians[sName] = tmpRun.GetAdjustedRealTime();
        const auto tmpRatio = tmpRun.counters.find("ratio");
        if (tmpRatio != tmpRun.counters.end()) {
          dRatios[sName] = tmpRatio->second.value;
        }
      }
    }
    ConsoleReporter::ReportRuns(tmpRuns);
  }
  double Get(const std::string& sName) const { return Find(dMedians, sName); }
  double Ratio(const std::string& sName) const { return Find(dRatios, sName); }

 private:
  static double Find(const std::map<std::string, double>& dIn, const std::string& sName) {
    const auto tmpIt = dIn.find(sName);
    return tmpIt == dIn.end() ? 0.0 : tmpIt->second;
  }
  std::map<std::string, double> dMedians;
  std::map<std::string, double> dRatios;
};

void PrintRatio(const std::string& sWhat, double dNumerator, double dDenominator) {
  if (dNumerator > 0 && dDenominator > 0) {
    std::printf("  %-44s %8.2f\n", sWhat.c_str(), dNumerator / dDenominator);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterRows();
  RegisterMixed();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  MedianReporter tmpReporter;
  benchmark::RunSpecifiedBenchmarks(&tmpReporter);

  auto Get = [&](const std::string& sName) { return tmpReporter.Get(sName); };
  for (const WorkSet& tmpWork : WorkSets()) {
    const std::string sSet = std::string(tmpWork.pcName) + "/";
    std::printf(
        "\n%s: %zu pairs, %zu bases; median of the repetitions' time over the floor's "
        "(its passes beside the row's)\n",
        tmpWork.pcName, tmpWork.tmpPairs.size(), tmpWork.tmpBases.size());
    for (const RowOf& tmpRow : Rows()) {
      PrintRatio(tmpRow.sName, tmpReporter.Ratio(sSet + tmpRow.sName), 1.0);
    }
  }
  std::printf("\nDepth series:\n");
  for (const char* pcOp : {"Abs2RelSized", "Rel2AbsSized", "Abs2RelPrepared", "Rel2AbsPrepared"}) {
    auto Series = [&](int iDepth, int iBytes) {
      return Get(std::string("Depth/") + pcOp + "/depth:" + std::to_string(iDepth) +
                 "/bytes:" + std::to_string(iBytes));
    };
    PrintRatio(std::string(pcOp) + ": 400 B, depth 200 / depth 4", Series(200, 400),
               Series(4, 400));
    PrintRatio(std::string(pcOp) + ": 1 B, per component 200 / 16", Series(200, 0) / 200,
               Series(16, 0) / 16);
  }
  std::printf("Shapes, against a control of the same length (its batches beside the shape's):\n");
  for (const char* pcShape : {"Rel2Abs_TwoStops", "Abs2Rel_TwoStops", "Rel2Abs_InteriorDotDot",
                              "Abs2Rel_InteriorDotDot", "Rel2Abs_ManyDotDots", "Rel2Abs_Doubled",
                              "Abs2Rel_Doubled", "Rel2Abs_SlashBase", "Abs2Rel_SlashBase"}) {
    PrintRatio(pcShape, tmpReporter.Ratio(std::string("Shape/") + pcShape), 1.0);
  }

  std::printf(
      "\nMixed workload: median of the repetitions' time over the floor's (its passes beside "
      "the row's); ns a pair; and over LLVM's sys::path (ratios of both to the floor)\n");
  for (std::size_t iSet = 0; iSet < 4; ++iSet) {
    const char* pcSet = kMixedSets[iSet];
    const MixedSet& tmpSet = Mixed<Posix>().tmpSets[iSet];
    const auto dPairs = static_cast<double>(tmpSet.tmpPairs.size());
    std::printf(
        "  %s: %zu pairs; to the plain writers: Relative %.0f %%, Absolute %.0f %%, "
        "Normalize %.0f %%\n",
        pcSet, tmpSet.tmpPairs.size(), 100.0 * static_cast<double>(tmpSet.aiPlain[0]) / dPairs,
        100.0 * static_cast<double>(tmpSet.aiPlain[1]) / dPairs,
        100.0 * static_cast<double>(tmpSet.aiPlain[2]) / dPairs);
    for (int iStyle = 0; iStyle < 2; ++iStyle) {
      for (const Fun eFun : {Fun::kRelative, Fun::kAbsolute, Fun::kNormalize}) {
        for (int iForm = 1; iForm < 3; ++iForm) {
          if (iForm == 2 && eFun == Fun::kNormalize) {
            continue;
          }
          const std::string sRow = MixedName(pcSet, kStyles[iStyle], eFun, iForm);
          const double dRatio = tmpReporter.Ratio(sRow);
          const double dLlvm = tmpReporter.Ratio(MixedName(pcSet, kStyles[iStyle], eFun, 3));
          std::printf("  %-40s %8.2f x floor", sRow.c_str() + 6, dRatio);
          if (dLlvm > 0) {
            std::printf("  %6.2f x LLVM", dRatio / dLlvm);
          }
          std::printf("\n");
        }
      }
    }
  }
  for (int iStyle = 0; iStyle < 2; ++iStyle) {
    for (const Fun eFun : {Fun::kRelative, Fun::kAbsolute, Fun::kNormalize}) {
      // Per pair: the sets' sizes differ.
      const double dNoisy = Get(MixedName("Noisy", kStyles[iStyle], eFun, 1));
      const double dControl = Get(MixedName("Control", kStyles[iStyle], eFun, 1));
      PrintRatio(std::string("noisy pair / control, ") + kStyles[iStyle] + " " +
                     kFunNames[static_cast<int>(eFun)],
                 dNoisy, dControl);
    }
  }
  benchmark::Shutdown();
  return 0;
}
