// Conversions against std::filesystem, the literal implementation and the
// floor (reading both inputs and writing the result), on the same inputs.
// Each iteration converts the whole workload; the table at the end compares
// medians of repeated runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hopwise/hopwise.h"
#include "hopwise/reference.h"
#include "workload.h"

namespace {

using hopwise::Posix;
using hopwise::bench::Pair;
using Base = hopwise::BaseDir<Posix>;
namespace fs = std::filesystem;

// A workload and its bases, each prepared once; the pairs with the same
// base share its BaseDir.
struct WorkSet {
  std::vector<Pair> tmpPairs;
  std::vector<Base> tmpBases;
  std::vector<const Base*> tmpBaseOf;
  explicit WorkSet(std::vector<Pair> tmpIn) : tmpPairs(std::move(tmpIn)) {
    std::map<std::string, std::size_t> tmpIndex;
    for (const auto& tmpPair : tmpPairs) {
      if (tmpIndex.emplace(tmpPair.sBase, tmpIndex.size()).second) {
        tmpBases.emplace_back(tmpPair.sBase);
      }
    }
    for (const auto& tmpPair : tmpPairs) {
      tmpBaseOf.push_back(&tmpBases[tmpIndex.at(tmpPair.sBase)]);
    }
  }
};

const WorkSet& Pairs() {
  static const WorkSet kPairs(hopwise::bench::Workload());
  return kPairs;
}
const WorkSet& ShortPairs() {
  static const WorkSet kPairs(hopwise::bench::ShortWorkload());
  return kPairs;
}

template <class Fn>
void RunOver(benchmark::State& state, const WorkSet& tmpWork, Fn fnConvert) {
  const std::size_t iPairs = tmpWork.tmpPairs.size();
  for (auto _ : state) {
    for (std::size_t iTmp = 0; iTmp < iPairs; ++iTmp) {
      fnConvert(tmpWork.tmpPairs[iTmp], *tmpWork.tmpBaseOf[iTmp]);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(iPairs));
}

char acOut[4 * Posix::kCapacity];

// Sized form: terminated strings, the output's size.
void Abs2RelSized(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(
      hopwise::Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
// Three-pointer form: the output is a buffer of the working capacity.
void Abs2RelThreePointer(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(hopwise::Abs2Rel<Posix>(const_cast<char*>(tmpPair.sAbs.c_str()), acOut,
                                                   const_cast<char*>(tmpPair.sBase.c_str())));
  benchmark::ClobberMemory();
}
// Length form: views, no terminator looked for.
void Abs2RelLengths(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(hopwise::Abs2Rel<Posix>(std::string_view(tmpPair.sAbs), acOut,
                                                   sizeof acOut, std::string_view(tmpPair.sBase)));
  benchmark::ClobberMemory();
}
// A prepared base and a view.
void Abs2RelPrepared(const Pair& tmpPair, const Base& tmpBase) {
  benchmark::DoNotOptimize(tmpBase.Abs2Rel(tmpPair.sAbs, acOut, sizeof acOut));
  benchmark::ClobberMemory();
}
void Abs2RelLiteral(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(hopwise::reference::Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acOut,
                                                              sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
void Abs2RelFilesystem(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(fs::path(tmpPair.sAbs).lexically_relative(tmpPair.sBase));
}
// What any implementation must at least do: read both inputs, write the
// result.
void Abs2RelFloor(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(std::strlen(tmpPair.sAbs.c_str()) + std::strlen(tmpPair.sBase.c_str()));
  std::memcpy(acOut, tmpPair.sRel.c_str(), tmpPair.sRel.size() + 1);
  benchmark::ClobberMemory();
}

void Rel2AbsSized(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(
      hopwise::Rel2Abs<Posix>(tmpPair.sRel.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
void Rel2AbsThreePointer(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(hopwise::Rel2Abs<Posix>(const_cast<char*>(tmpPair.sRel.c_str()), acOut,
                                                   const_cast<char*>(tmpPair.sBase.c_str())));
  benchmark::ClobberMemory();
}
void Rel2AbsLengths(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(hopwise::Rel2Abs<Posix>(std::string_view(tmpPair.sRel), acOut,
                                                   sizeof acOut, std::string_view(tmpPair.sBase)));
  benchmark::ClobberMemory();
}
void Rel2AbsPrepared(const Pair& tmpPair, const Base& tmpBase) {
  benchmark::DoNotOptimize(tmpBase.Rel2Abs(tmpPair.sRel, acOut, sizeof acOut));
  benchmark::ClobberMemory();
}
void Rel2AbsLiteral(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(hopwise::reference::Rel2Abs<Posix>(tmpPair.sRel.c_str(), acOut,
                                                              sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
void Rel2AbsFilesystem(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize((fs::path(tmpPair.sBase) / tmpPair.sRel).lexically_normal());
}
void Rel2AbsFloor(const Pair& tmpPair, const Base&) {
  benchmark::DoNotOptimize(std::strlen(tmpPair.sRel.c_str()) + std::strlen(tmpPair.sBase.c_str()));
  std::memcpy(acOut, tmpPair.sAbs.c_str(), tmpPair.sAbs.size() + 1);
  benchmark::ClobberMemory();
}

#define HOPWISE_WORKLOAD(fn) \
  BENCHMARK_CAPTURE(RunOver, fn, Pairs(), fn)->Unit(benchmark::kMicrosecond)
HOPWISE_WORKLOAD(Abs2RelSized);
HOPWISE_WORKLOAD(Abs2RelThreePointer);
HOPWISE_WORKLOAD(Abs2RelLengths);
HOPWISE_WORKLOAD(Abs2RelPrepared);
HOPWISE_WORKLOAD(Abs2RelLiteral);
HOPWISE_WORKLOAD(Abs2RelFilesystem);
HOPWISE_WORKLOAD(Abs2RelFloor);
HOPWISE_WORKLOAD(Rel2AbsSized);
HOPWISE_WORKLOAD(Rel2AbsThreePointer);
HOPWISE_WORKLOAD(Rel2AbsLengths);
HOPWISE_WORKLOAD(Rel2AbsPrepared);
HOPWISE_WORKLOAD(Rel2AbsLiteral);
HOPWISE_WORKLOAD(Rel2AbsFilesystem);
HOPWISE_WORKLOAD(Rel2AbsFloor);

// Short paths: 3 to 6 components of 5 to 10 bytes.
#define HOPWISE_SHORT(fn) \
  BENCHMARK_CAPTURE(RunOver, Short##fn, ShortPairs(), fn)->Unit(benchmark::kMicrosecond)
HOPWISE_SHORT(Abs2RelSized);
HOPWISE_SHORT(Abs2RelLengths);
HOPWISE_SHORT(Abs2RelPrepared);
HOPWISE_SHORT(Rel2AbsSized);
HOPWISE_SHORT(Rel2AbsLengths);
HOPWISE_SHORT(Rel2AbsPrepared);

// One pair, converted over and over.
template <class Fn>
void RunPair(benchmark::State& state, const Pair& tmpPair, Fn fnConvert) {
  const Base tmpBase(tmpPair.sBase);
  for (auto _ : state) {
    fnConvert(tmpPair, tmpBase);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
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

template <class Fn>
void Shape(benchmark::State& state, const char* pcShape, Fn fnConvert) {
  RunPair(state, Shapes().at(pcShape), fnConvert);
}
// Named Shape/<op>_<shape> and Shape/<op>_<shape>Control.
#define HOPWISE_SHAPE(op, shape)                             \
  BENCHMARK_CAPTURE(Shape, op##_##shape, #shape, op##Sized); \
  BENCHMARK_CAPTURE(Shape, op##_##shape##Control, #shape "Control", op##Sized);
HOPWISE_SHAPE(Rel2Abs, TwoStops)
HOPWISE_SHAPE(Abs2Rel, TwoStops)
HOPWISE_SHAPE(Rel2Abs, InteriorDotDot)
HOPWISE_SHAPE(Abs2Rel, InteriorDotDot)
HOPWISE_SHAPE(Rel2Abs, ManyDotDots)
HOPWISE_SHAPE(Rel2Abs, Doubled)
HOPWISE_SHAPE(Abs2Rel, Doubled)
HOPWISE_SHAPE(Rel2Abs, SlashBase)
HOPWISE_SHAPE(Abs2Rel, SlashBase)

// Keeps the median real time of every benchmark for the closing table.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& tmpRuns) override {
    for (const auto& tmpRun : tmpRuns) {
      if (tmpRun.run_type == Run::RT_Aggregate && tmpRun.aggregate_name == "median") {
        dMedians[tmpRun.run_name.str()] = tmpRun.GetAdjustedRealTime();
      } else if (tmpRun.run_type == Run::RT_Iteration && tmpRun.repetitions <= 1) {
        dMedians[tmpRun.run_name.str()] = tmpRun.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(tmpRuns);
  }
  double Get(const std::string& sName) const {
    const auto tmpIt = dMedians.find(sName);
    return tmpIt == dMedians.end() ? 0.0 : tmpIt->second;
  }

 private:
  std::map<std::string, double> dMedians;
};

void PrintRatio(const char* pcWhat, double dNumerator, double dDenominator) {
  if (dNumerator > 0 && dDenominator > 0) {
    std::printf("  %-44s %8.2f\n", pcWhat, dNumerator / dDenominator);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  MedianReporter tmpReporter;
  benchmark::RunSpecifiedBenchmarks(&tmpReporter);

  auto Get = [&](const std::string& sName) { return tmpReporter.Get(sName); };
  std::printf("\nRatios of medians (workload of %zu pairs, %zu bases):\n", Pairs().tmpPairs.size(),
              Pairs().tmpBases.size());
  for (const char* pcOp : {"Abs2Rel", "Rel2Abs"}) {
    const std::string sOp = pcOp;
    const double dFloor = Get("RunOver/" + sOp + "Floor");
    const double dSized = Get("RunOver/" + sOp + "Sized");
    for (const char* pcForm : {"Sized", "ThreePointer", "Lengths", "Prepared"}) {
      PrintRatio((sOp + ": " + pcForm + " / floor").c_str(), Get("RunOver/" + sOp + pcForm),
                 dFloor);
    }
    PrintRatio((sOp + ": std::filesystem / sized").c_str(), Get("RunOver/" + sOp + "Filesystem"),
               dSized);
    PrintRatio((sOp + ": literal / sized").c_str(), Get("RunOver/" + sOp + "Literal"), dSized);
    for (const char* pcForm : {"Lengths", "Prepared"}) {
      PrintRatio((sOp + ": short paths, " + pcForm + " / sized").c_str(),
                 Get("RunOver/Short" + sOp + pcForm), Get("RunOver/Short" + sOp + "Sized"));
    }
  }
  std::printf("Depth series:\n");
  for (const char* pcOp : {"Abs2RelSized", "Rel2AbsSized", "Abs2RelPrepared", "Rel2AbsPrepared"}) {
    auto Series = [&](int iDepth, int iBytes) {
      return Get(std::string("Depth/") + pcOp + "/depth:" + std::to_string(iDepth) +
                 "/bytes:" + std::to_string(iBytes));
    };
    PrintRatio((std::string(pcOp) + ": 400 B, depth 200 / depth 4").c_str(), Series(200, 400),
               Series(4, 400));
    PrintRatio((std::string(pcOp) + ": 1 B, per component 200 / 16").c_str(), Series(200, 0) / 200,
               Series(16, 0) / 16);
  }
  std::printf("Shapes, against a control of the same length:\n");
  for (const char* pcShape : {"Rel2Abs_TwoStops", "Abs2Rel_TwoStops", "Rel2Abs_InteriorDotDot",
                              "Abs2Rel_InteriorDotDot", "Rel2Abs_ManyDotDots", "Rel2Abs_Doubled",
                              "Abs2Rel_Doubled", "Rel2Abs_SlashBase", "Abs2Rel_SlashBase"}) {
    const std::string sName = std::string("Shape/") + pcShape;
    PrintRatio(pcShape, Get(sName), Get(sName + "Control"));
  }
  benchmark::Shutdown();
  return 0;
}
