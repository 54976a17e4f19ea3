// The four-lane FFT kernels beside FFTW's single-precision plans on the same memory: four
// sequences of N complex values in the kernels' layout (a guru split plan of one dimension, N
// elements 8 floats apart, over four sequences 1 float apart; the real and imaginary pointers
// exchanged give FFTW the positive exponent of the forward kernels). Plans are made with
// FFTW_MEASURE before timing, on one thread.
//
// Every sample refills the array from the same input (not timed), then times a run of calls that
// keeps the values finite: the input is small (about 1e-25) and each call grows it by about
// sqrt(N). All benchmarks' repetitions run in random order, so the kernels and FFTW meet the same
// load on the whole; the run ends with a table of the medians: ns per call, MFLOPS counted as
// 4 × 5·N·log2 N per call, and the ratio kernels / FFTW.
//
// Typical use, pinned to one core: taskset -c 5 FftBenchmark (ten repetitions by default).
#include "core3d/fft/QuadFftComplex.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

using TKernel = void (*)(TFftQuadComplex *);

// Magnitude of the input: far above the smallest normal float, far below the largest.
constexpr float kInputScale = 1e-25f;
// Decades of growth the values may take before they approach the largest float.
constexpr double kGrowthDecades = 60.0;

// One kernel and the FFTW plan that computes the same transform on the same array.
struct TComparison {
  std::string name;
  std::uint32_t n = 0;
  double flopsPerCall = 0;
  std::uint32_t callsPerSample = 0;
  TFftQuadVector data;
  TFftQuadVector input;
  TKernel kernel = nullptr;
  fftwf_plan plan = nullptr;
};

// Calls whose growth, sqrt(N) and a margin of 3 each, stays within the decades allowed.
std::uint32_t CallsPerSample(std::uint32_t n) {
  const double decadesPerCall = 0.5 * std::log10(double(n)) + std::log10(3.0);
  return std::uint32_t(std::clamp(kGrowthDecades / decadesPerCall, 1.0, 64.0));
}

std::unique_ptr<TComparison> MakeComplexComparison(const char *direction, std::uint32_t n,
                                                   TKernel kernel, bool positiveExponent) {
  auto c = std::make_unique<TComparison>();
  c->name = std::string(direction) + "/" + std::to_string(n);
  c->n = n;
  c->flopsPerCall = 4.0 * 5.0 * n * std::log2(double(n));
  c->callsPerSample = CallsPerSample(n);
  c->data.resize(n);
  c->kernel = kernel;
  float *base = c->data.data()->re;
  float *re = positiveExponent ? base + 4 : base;
  float *im = positiveExponent ? base : base + 4;
  fftwf_iodim dimension{int(n), 8, 8};
  fftwf_iodim sequences{4, 1, 1};
  c->plan = fftwf_plan_guru_split_dft(1, &dimension, 1, &sequences, re, im, re, im, FFTW_MEASURE);
  std::mt19937 random(n);
  std::uniform_real_distribution<float> value(-kInputScale, kInputScale);
  c->input.resize(n);
  for (TFftQuadComplex &e : c->input) {
    for (int lane = 0; lane < 4; ++lane) {
      e.re[lane] = value(random);
      e.im[lane] = value(random);
    }
  }
  return c;
}

void RunSamples(benchmark::State &state, TComparison *c, bool fftw) {
  const std::size_t bytes = c->data.size() * sizeof(TFftQuadComplex);
  for (auto _ : state) {
    std::memcpy(c->data.data(), c->input.data(), bytes);
    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < c->callsPerSample; ++i) {
      if (fftw) {
        fftwf_execute(c->plan);
      } else {
        c->kernel(c->data.data());
      }
    }
    benchmark::ClobberMemory();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
  }
}

// Collects the median time of every benchmark while showing the usual console output.
class TMedianCollector : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medianNanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> medianNanoseconds;
};

void PrintTable(const std::vector<std::unique_ptr<TComparison>> &comparisons,
                const std::map<std::string, double> &medians) {
  std::printf("\n%-22s %12s %12s %10s %10s %8s\n", "transform (4 lanes)", "ns kernels", "ns FFTW",
              "MFLOPS", "FFTW", "ratio");
  for (const auto &c : comparisons) {
    const auto ours = medians.find(c->name + "/kernels");
    const auto theirs = medians.find(c->name + "/fftw");
    if (ours == medians.end() || theirs == medians.end()) {
      continue;
    }
    // A sample is a run of calls.
    const double oursPerCall = ours->second / c->callsPerSample;
    const double theirsPerCall = theirs->second / c->callsPerSample;
    std::printf("%-22s %12.1f %12.1f %10.0f %10.0f %8.2f\n", c->name.c_str(), oursPerCall,
                theirsPerCall, c->flopsPerCall * 1e3 / oursPerCall,
                c->flopsPerCall * 1e3 / theirsPerCall, oursPerCall / theirsPerCall);
  }
}

} // namespace
} // namespace Qelvane

int main(int argc, char **argv) {
  using namespace Qelvane;
  const TKernel forward[] = {QuadFftForward2,    QuadFftForward4,    QuadFftForward8,
                             QuadFftForward16,   QuadFftForward32,   QuadFftForward64,
                             QuadFftForward128,  QuadFftForward256,  QuadFftForward512,
                             QuadFftForward1024, QuadFftForward2048, QuadFftForward4096,
                             QuadFftForward8192};
  const TKernel inverse[] = {QuadFftForward2,    QuadFftInverse4,    QuadFftInverse8,
                             QuadFftInverse16,   QuadFftInverse32,   QuadFftInverse64,
                             QuadFftInverse128,  QuadFftInverse256,  QuadFftInverse512,
                             QuadFftInverse1024, QuadFftInverse2048, QuadFftInverse4096,
                             QuadFftInverse8192};
  std::vector<std::unique_ptr<TComparison>> comparisons;
  for (std::uint32_t k = 1; k <= 13; ++k) {
    comparisons.push_back(MakeComplexComparison("Forward", 1u << k, forward[k - 1], true));
    comparisons.push_back(MakeComplexComparison("Inverse", 1u << k, inverse[k - 1], false));
  }
  for (const auto &c : comparisons) {
    for (bool fftw : {false, true}) {
      benchmark::RegisterBenchmark((c->name + (fftw ? "/fftw" : "/kernels")).c_str(), RunSamples,
                                   c.get(), fftw)
          ->UseManualTime()
          ->Unit(benchmark::kNanosecond);
    }
  }

  std::vector<char *> arguments(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=10";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char minTime[] = "--benchmark_min_time=0.05";
  arguments.insert(arguments.begin() + 1, {repetitions, aggregates, interleaving, minTime});
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
    return 1;
  }
  TMedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  PrintTable(comparisons, collector.medianNanoseconds);
  for (const auto &c : comparisons) {
    fftwf_destroy_plan(c->plan);
  }
  return 0;
}
