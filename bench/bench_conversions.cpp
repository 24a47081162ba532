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
namespace fs = std::filesystem;

const std::vector<Pair>& Pairs() {
  static const std::vector<Pair> kPairs = hopwise::bench::Workload();
  return kPairs;
}

template <class Fn>
void RunOver(benchmark::State& state, const std::vector<Pair>& tmpPairs, Fn fnConvert) {
  for (auto _ : state) {
    for (const auto& tmpPair : tmpPairs) {
      fnConvert(tmpPair);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(tmpPairs.size()));
}

char acOut[4 * Posix::kCapacity];

void Abs2RelFast(const Pair& tmpPair) {
  benchmark::DoNotOptimize(
      hopwise::Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
void Abs2RelLiteral(const Pair& tmpPair) {
  benchmark::DoNotOptimize(hopwise::reference::Abs2Rel<Posix>(tmpPair.sAbs.c_str(), acOut,
                                                              sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
void Abs2RelFilesystem(const Pair& tmpPair) {
  benchmark::DoNotOptimize(fs::path(tmpPair.sAbs).lexically_relative(tmpPair.sBase));
}
// What any implementation must at least do: read both inputs, write the
// result.
void Abs2RelFloor(const Pair& tmpPair) {
  benchmark::DoNotOptimize(std::strlen(tmpPair.sAbs.c_str()) + std::strlen(tmpPair.sBase.c_str()));
  std::memcpy(acOut, tmpPair.sRel.c_str(), tmpPair.sRel.size() + 1);
  benchmark::ClobberMemory();
}

void Rel2AbsFast(const Pair& tmpPair) {
  benchmark::DoNotOptimize(
      hopwise::Rel2Abs<Posix>(tmpPair.sRel.c_str(), acOut, sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
void Rel2AbsLiteral(const Pair& tmpPair) {
  benchmark::DoNotOptimize(hopwise::reference::Rel2Abs<Posix>(tmpPair.sRel.c_str(), acOut,
                                                              sizeof acOut, tmpPair.sBase.c_str()));
  benchmark::ClobberMemory();
}
void Rel2AbsFilesystem(const Pair& tmpPair) {
  benchmark::DoNotOptimize((fs::path(tmpPair.sBase) / tmpPair.sRel).lexically_normal());
}
void Rel2AbsFloor(const Pair& tmpPair) {
  benchmark::DoNotOptimize(std::strlen(tmpPair.sRel.c_str()) + std::strlen(tmpPair.sBase.c_str()));
  std::memcpy(acOut, tmpPair.sAbs.c_str(), tmpPair.sAbs.size() + 1);
  benchmark::ClobberMemory();
}

#define HOPWISE_WORKLOAD(fn) \
  BENCHMARK_CAPTURE(RunOver, fn, Pairs(), fn)->Unit(benchmark::kMicrosecond)
HOPWISE_WORKLOAD(Abs2RelFast);
HOPWISE_WORKLOAD(Abs2RelLiteral);
HOPWISE_WORKLOAD(Abs2RelFilesystem);
HOPWISE_WORKLOAD(Abs2RelFloor);
HOPWISE_WORKLOAD(Rel2AbsFast);
HOPWISE_WORKLOAD(Rel2AbsLiteral);
HOPWISE_WORKLOAD(Rel2AbsFilesystem);
HOPWISE_WORKLOAD(Rel2AbsFloor);

// Depth series: one pair, iDepth components, 1-byte names (iBytes 0) or
// about 400 bytes per path.
template <class Fn>
void Depth(benchmark::State& state, Fn fnConvert) {
  const std::vector<Pair> tmpPairs = {hopwise::bench::DepthPair(
      static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)))};
  RunOver(state, tmpPairs, fnConvert);
}
BENCHMARK_CAPTURE(Depth, Abs2RelFast, Abs2RelFast)
    ->ArgsProduct({{4, 16, 64, 200}, {0, 400}})
    ->ArgNames({"depth", "bytes"});
BENCHMARK_CAPTURE(Depth, Rel2AbsFast, Rel2AbsFast)
    ->ArgsProduct({{4, 16, 64, 200}, {0, 400}})
    ->ArgNames({"depth", "bytes"});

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

  auto Workload = [&](const char* pcName) {
    return tmpReporter.Get(std::string("RunOver/") + pcName);
  };
  std::printf("\nRatios of medians (workload of %zu pairs):\n", Pairs().size());
  for (const char* pcOp : {"Abs2Rel", "Rel2Abs"}) {
    const std::string sOp = pcOp;
    const double dFast = Workload((sOp + "Fast").c_str());
    PrintRatio((sOp + ": std::filesystem / fast (>= 25)").c_str(),
               Workload((sOp + "Filesystem").c_str()), dFast);
    PrintRatio((sOp + ": fast / floor (<= 3)").c_str(), dFast, Workload((sOp + "Floor").c_str()));
    PrintRatio((sOp + ": literal / fast").c_str(), Workload((sOp + "Literal").c_str()), dFast);
  }
  std::printf("Depth series (fast):\n");
  for (const char* pcOp : {"Abs2RelFast", "Rel2AbsFast"}) {
    auto Series = [&](int iDepth, int iBytes) {
      return tmpReporter.Get(std::string("Depth/") + pcOp + "/depth:" + std::to_string(iDepth) +
                             "/bytes:" + std::to_string(iBytes));
    };
    PrintRatio((std::string(pcOp) + ": 400 B, depth 200 / depth 4 (<= 1.5)").c_str(),
               Series(200, 400), Series(4, 400));
    PrintRatio((std::string(pcOp) + ": 1 B, per component 200 / 16 (<= 1)").c_str(),
               Series(200, 0) / 200, Series(16, 0) / 16);
  }
  benchmark::Shutdown();
  return 0;
}
