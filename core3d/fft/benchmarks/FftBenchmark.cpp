// The FFT kernels beside FFTW's single-precision plans (Debian's libfftw3, one thread, plans made
// with FFTW_MEASURE before timing):
//   - complex transforms of four sequences of N values on the same memory: a guru split plan of
//     one dimension (N elements 8 floats apart) over four sequences 1 float apart, the real and
//     imaginary pointers exchanged for the positive exponent of the forward kernels;
//   - real transforms of four sequences of N samples: a many-plan (howmany 4) in FFTW's own
//     natural layout, r2c for the forward and c2r for the inverse. The kernels' sample and packed
//     layouts differ from it; converting one call's input and output between the two layouts is
//     timed apart ("layout");
//   - the two-dimensional inverse of a c-by-n field to 16-bit heights: a 2D c2r plan followed by
//     the same scaled conversion (packed rounding, saturation) over its floats.
//
// Every sample refills the memory from the same input (not timed), then times a run of calls
// that keeps the values finite: the input is small (about 1e-25) and each call grows it by about
// sqrt(N); the 2D transforms consume their spectra and are timed one call per sample. All
// benchmarks' repetitions run in random order, so the kernels and FFTW meet the same load on the
// whole; the run ends with a table of the medians: ns per call, MFLOPS (4 × 5·N·log2 N for four
// complex transforms, 4 × 2.5·N·log2 N for four real ones, 2.5·c·n·log2(c·n) in 2D) and the
// ratio kernels / FFTW.
//
// Typical use, pinned to one core: taskset -c 5 FftBenchmark (ten repetitions by default).
#include "core3d/fft/FftFrequencyTables.h"
#include "core3d/fft/QuadFftComplex.h"
#include "core3d/fft/QuadFftInverse2D.h"
#include "core3d/fft/QuadFftReal.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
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
// The normalisation of the 2D benchmarks: keeps the heights of a random spectrum in range.
constexpr float kHeightNorm = 1e-21f;

// Floats from FFTW's allocator (aligned for every instruction set FFTW uses), freed at exit.
class TFloats {
public:
  explicit TFloats(std::size_t count)
      : Data(static_cast<float *>(fftwf_malloc(count * sizeof(float)))), Count(count) {
    std::fill(Data, Data + count, 0.0f);
  }
  ~TFloats() { fftwf_free(Data); }
  TFloats(const TFloats &) = delete;
  TFloats &operator=(const TFloats &) = delete;

  float *get() const { return Data; }
  std::size_t size() const { return Count; }
  template <class T> T *as() const { return reinterpret_cast<T *>(Data); }

private:
  float *Data;
  std::size_t Count;
};

// One side of a comparison: the memory it transforms, refilled from its input before every
// sample, and one call.
struct TSide {
  std::shared_ptr<TFloats> memory;
  std::vector<float> input;
  std::function<void()> call;
};

struct TComparison {
  std::string name;
  double flopsPerCall = 0;
  std::uint32_t callsPerSample = 1;
  TSide kernels, fftw, layout;
  std::vector<fftwf_plan> plans;
  // Every buffer a plan or a call uses, kept while the comparison lives.
  std::vector<std::shared_ptr<TFloats>> buffers;
};

std::vector<float> RandomInput(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-kInputScale, kInputScale);
  std::vector<float> input(count);
  for (float &v : input) {
    v = value(random);
  }
  return input;
}

void SetMemory(TSide &side, std::shared_ptr<TFloats> memory, std::uint32_t seed) {
  side.input = RandomInput(memory->size(), seed);
  side.memory = std::move(memory);
}

// Calls whose growth, sqrt(N) and a margin of 3 each, stays within the decades allowed.
std::uint32_t CallsPerSample(std::uint32_t n) {
  const double decadesPerCall = 0.5 * std::log10(double(n)) + std::log10(3.0);
  return std::uint32_t(std::clamp(kGrowthDecades / decadesPerCall, 1.0, 64.0));
}

std::unique_ptr<TComparison> MakeComplex(const char *direction, std::uint32_t n, TKernel kernel,
                                         bool positiveExponent) {
  auto c = std::make_unique<TComparison>();
  c->name = std::string(direction) + "/" + std::to_string(n);
  c->flopsPerCall = 4.0 * 5.0 * n * std::log2(double(n));
  c->callsPerSample = CallsPerSample(n);
  auto memory = std::make_shared<TFloats>(std::size_t(n) * 8);
  float *base = memory->get();
  float *re = positiveExponent ? base + 4 : base;
  float *im = positiveExponent ? base : base + 4;
  fftwf_iodim dimension{int(n), 8, 8};
  fftwf_iodim sequences{4, 1, 1};
  const fftwf_plan plan =
      fftwf_plan_guru_split_dft(1, &dimension, 1, &sequences, re, im, re, im, FFTW_MEASURE);
  c->plans.push_back(plan);
  SetMemory(c->kernels, memory, n);
  SetMemory(c->fftw, memory, n);
  c->kernels.call = [kernel, memory] { kernel(memory->as<TFftQuadComplex>()); };
  c->fftw.call = [plan] { fftwf_execute(plan); };
  return c;
}

// FFTW's layout of four real transforms: sequence j's N samples at j·N, its N/2 + 1 complex
// values at j·(N/2 + 1).
struct TNaturalRealLayout {
  std::uint32_t n;
  int sizes[1];
  explicit TNaturalRealLayout(std::uint32_t size) : n(size), sizes{int(size)} {}
  int complexCount() const { return int(n / 2 + 1); }
};

// The kernels' layouts from and to FFTW's: samples into the sample layout, the natural half
// spectrum into the packed order, and back. A caller holding natural-order data pays this.
void SamplesToKernelLayout(const float *samples, TFftQuadComplex *a, std::uint32_t n) {
  for (int j = 0; j < 4; ++j) {
    const float *x = samples + std::size_t(j) * n;
    for (std::uint32_t m = 0; m < n / 2; ++m) {
      a[m].re[j] = x[m];
      a[m].im[j] = x[m + n / 2];
    }
  }
}

void KernelLayoutToSamples(const TFftQuadComplex *a, float *samples, std::uint32_t n) {
  for (int j = 0; j < 4; ++j) {
    float *x = samples + std::size_t(j) * n;
    for (std::uint32_t m = 0; m < n / 2; ++m) {
      x[m] = a[m].re[j];
      x[m + n / 2] = a[m].im[j];
    }
  }
}

void SpectrumToPacked(const fftwf_complex *spectrum, TFftQuadComplex *a, std::uint32_t n,
                      const std::uint32_t *order) {
  for (int j = 0; j < 4; ++j) {
    const fftwf_complex *x = spectrum + std::size_t(j) * (n / 2 + 1);
    a[0].re[j] = x[0][0];
    a[0].im[j] = x[n / 2][0];
    for (std::uint32_t p = 1; p < n / 2; ++p) {
      const std::uint32_t f = order[2 * p];
      const bool mirrored = f > n / 2;
      const fftwf_complex &v = x[mirrored ? n - f : f];
      a[p].re[j] = v[0];
      a[p].im[j] = mirrored ? -v[1] : v[1];
    }
  }
}

void PackedToSpectrum(const TFftQuadComplex *a, fftwf_complex *spectrum, std::uint32_t n,
                      const std::uint32_t *order) {
  for (int j = 0; j < 4; ++j) {
    fftwf_complex *x = spectrum + std::size_t(j) * (n / 2 + 1);
    x[0][0] = a[0].re[j];
    x[0][1] = 0;
    x[n / 2][0] = a[0].im[j];
    x[n / 2][1] = 0;
    for (std::uint32_t p = 1; p < n / 2; ++p) {
      const std::uint32_t f = order[2 * p];
      const bool mirrored = f > n / 2;
      fftwf_complex &v = x[mirrored ? n - f : f];
      v[0] = a[p].re[j];
      v[1] = mirrored ? -a[p].im[j] : a[p].im[j];
    }
  }
}

std::unique_ptr<TComparison> MakeReal(bool forward, std::uint32_t n, TKernel kernel) {
  auto c = std::make_unique<TComparison>();
  c->name = std::string(forward ? "RealForward/" : "RealInverse/") + std::to_string(n);
  c->flopsPerCall = 4.0 * 2.5 * n * std::log2(double(n));
  c->callsPerSample = CallsPerSample(n);
  const TNaturalRealLayout layout(n);
  auto ours = std::make_shared<TFloats>(std::size_t(n) * 4);
  auto samples = std::make_shared<TFloats>(std::size_t(n) * 4);
  auto spectrum = std::make_shared<TFloats>(std::size_t(layout.complexCount()) * 8);
  auto *complexes = spectrum->as<fftwf_complex>();
  const fftwf_plan plan =
      forward ? fftwf_plan_many_dft_r2c(1, layout.sizes, 4, samples->get(), nullptr, 1, int(n),
                                        complexes, nullptr, 1, layout.complexCount(), FFTW_MEASURE)
              : fftwf_plan_many_dft_c2r(1, layout.sizes, 4, complexes, nullptr, 1,
                                        layout.complexCount(), samples->get(), nullptr, 1, int(n),
                                        FFTW_MEASURE);
  c->plans.push_back(plan);
  SetMemory(c->kernels, ours, n);
  SetMemory(c->fftw, forward ? samples : spectrum, n);
  c->kernels.call = [kernel, ours] { kernel(ours->as<TFftQuadComplex>()); };
  c->fftw.call = [plan] { fftwf_execute(plan); };
  // The layout side converts one call's input and output (its own copies of the buffers).
  auto layoutSamples = std::make_shared<TFloats>(samples->size());
  auto layoutSpectrum = std::make_shared<TFloats>(spectrum->size());
  SetMemory(c->layout, ours, n);
  c->buffers = {samples, spectrum, layoutSamples, layoutSpectrum};
  const std::uint32_t *order = FftFrequencyTables.GetRealFrequencies(std::uint32_t(std::log2(n)));
  if (forward) {
    c->layout.call = [=] {
      SamplesToKernelLayout(layoutSamples->get(), ours->as<TFftQuadComplex>(), n);
      PackedToSpectrum(ours->as<TFftQuadComplex>(), layoutSpectrum->as<fftwf_complex>(), n, order);
    };
  } else {
    c->layout.call = [=] {
      SpectrumToPacked(layoutSpectrum->as<fftwf_complex>(), ours->as<TFftQuadComplex>(), n, order);
      KernelLayoutToSamples(ours->as<TFftQuadComplex>(), layoutSamples->get(), n);
    };
  }
  return c;
}

// FFTW's side of the 2D benchmark: its floats times the scale, rounded and saturated to 16 bits.
void FloatsToShorts(const float *in, std::int16_t *out, std::size_t count, float scale) {
  const __m128 factor = _mm_set1_ps(scale);
  const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
  for (std::size_t i = 0; i < count; i += 8) {
    const __m128 a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_load_ps(in + i), factor), low), high);
    const __m128 b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_load_ps(in + i + 4), factor), low), high);
    _mm_store_si128(reinterpret_cast<__m128i *>(out + i),
                    _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
}

std::unique_ptr<TComparison> MakeInverse2D(std::uint32_t size) {
  auto c = std::make_unique<TComparison>();
  const std::uint32_t rows = size, columns = size;
  c->name = "Inverse2DToShort/" + std::to_string(rows) + "x" + std::to_string(columns);
  const double values = double(rows) * columns;
  c->flopsPerCall = 2.5 * values * std::log2(values);
  auto spectrum = std::make_shared<TFloats>(std::size_t(rows) * columns);
  auto heights = std::make_shared<TFloats>(std::size_t(rows) * columns / 2);
  auto fftwSpectrum = std::make_shared<TFloats>(std::size_t(rows) * (columns / 2 + 1) * 2);
  auto fftwFloats = std::make_shared<TFloats>(std::size_t(rows) * columns);
  auto fftwHeights = std::make_shared<TFloats>(std::size_t(rows) * columns / 2);
  const fftwf_plan plan = fftwf_plan_dft_c2r_2d(
      int(rows), int(columns), fftwSpectrum->as<fftwf_complex>(), fftwFloats->get(), FFTW_MEASURE);
  c->plans.push_back(plan);
  c->buffers = {spectrum, heights, fftwSpectrum, fftwFloats, fftwHeights};
  SetMemory(c->kernels, spectrum, size);
  SetMemory(c->fftw, fftwSpectrum, size);
  const float scale = 32767.0f / kHeightNorm;
  c->kernels.call = [=] {
    QuadFftInverse2DToShort(heights->as<std::int16_t>(), spectrum->as<TFftQuadComplex>(), rows,
                            columns, kHeightNorm);
  };
  c->fftw.call = [=] {
    fftwf_execute(plan);
    FloatsToShorts(fftwFloats->get(), fftwHeights->as<std::int16_t>(), fftwFloats->size(), scale);
  };
  return c;
}

void RunSamples(benchmark::State &state, TComparison *c, TSide *side) {
  for (auto _ : state) {
    std::memcpy(side->memory->get(), side->input.data(), side->input.size() * sizeof(float));
    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < c->callsPerSample; ++i) {
      side->call();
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
  std::printf("\n%-28s %12s %12s %8s %10s %10s %12s\n", "transform (median)", "ns kernels",
              "ns FFTW", "ratio", "MFLOPS", "FFTW", "ns layout");
  for (const auto &c : comparisons) {
    const auto ours = medians.find(c->name + "/kernels");
    const auto theirs = medians.find(c->name + "/fftw");
    if (ours == medians.end() || theirs == medians.end()) {
      continue;
    }
    // A sample is a run of calls.
    const double oursPerCall = ours->second / c->callsPerSample;
    const double theirsPerCall = theirs->second / c->callsPerSample;
    const auto layout = medians.find(c->name + "/layout");
    std::printf("%-28s %12.1f %12.1f %8.2f %10.0f %10.0f", c->name.c_str(), oursPerCall,
                theirsPerCall, oursPerCall / theirsPerCall, c->flopsPerCall * 1e3 / oursPerCall,
                c->flopsPerCall * 1e3 / theirsPerCall);
    if (layout != medians.end()) {
      std::printf(" %12.1f", layout->second / c->callsPerSample);
    }
    std::printf("\n");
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
  const TKernel realForward[] = {
      QuadFftRealForward2,   QuadFftRealForward4,    QuadFftRealForward8,    QuadFftRealForward16,
      QuadFftRealForward32,  QuadFftRealForward64,   QuadFftRealForward128,  QuadFftRealForward256,
      QuadFftRealForward512, QuadFftRealForward1024, QuadFftRealForward2048, QuadFftRealForward4096,
      QuadFftRealForward8192};
  const TKernel realInverse[] = {
      QuadFftRealForward2,   QuadFftRealInverse4,    QuadFftRealInverse8,    QuadFftRealInverse16,
      QuadFftRealInverse32,  QuadFftRealInverse64,   QuadFftRealInverse128,  QuadFftRealInverse256,
      QuadFftRealInverse512, QuadFftRealInverse1024, QuadFftRealInverse2048, QuadFftRealInverse4096,
      QuadFftRealInverse8192};
  std::vector<std::unique_ptr<TComparison>> comparisons;
  for (std::uint32_t k = 1; k <= 13; ++k) {
    comparisons.push_back(MakeComplex("Forward", 1u << k, forward[k - 1], true));
    comparisons.push_back(MakeComplex("Inverse", 1u << k, inverse[k - 1], false));
  }
  for (std::uint32_t k = 2; k <= 13; ++k) {
    comparisons.push_back(MakeReal(true, 1u << k, realForward[k - 1]));
    comparisons.push_back(MakeReal(false, 1u << k, realInverse[k - 1]));
  }
  for (std::uint32_t size : {64u, 128u, 256u, 512u}) {
    comparisons.push_back(MakeInverse2D(size));
  }
  for (const auto &c : comparisons) {
    for (auto [label, side] :
         {std::pair{"/kernels", &c->kernels}, {"/fftw", &c->fftw}, {"/layout", &c->layout}}) {
      if (side->call) {
        benchmark::RegisterBenchmark((c->name + label).c_str(), RunSamples, c.get(), side)
            ->UseManualTime()
            ->Unit(benchmark::kNanosecond);
      }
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
    for (fftwf_plan plan : c->plans) {
      fftwf_destroy_plan(plan);
    }
  }
  return 0;
}
