// Pictures against what a user would pick instead: Resize of a 1920 x 1080 screenshot to 1280 x
// 720 and to 3840 x 2160 beside the scalar kernels (the same results) and stb_image_resize's
// stbir_resize_uint8; SavePng beside a plain libpng row loop with the same settings; SaveTga
// beside stbi_write_tga_to_func without run-length coding. The picture is shaped like a
// screenshot: smooth gradients (sky, ground), noisy texture and hard edges (interface panels).
#include "core/files/MemoryStream.h"
#include "core/runtime/CoreStartup.h"
#include "core3d/images/Image.h"
#include "core3d/images/ResamplingKernels.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

using namespace Qelvane;

constexpr TImageSize kScreen{1920, 1080};
constexpr TImageSize kTargets[] = {{1280, 720}, {3840, 2160}};

refptr<TImage32> Screenshot() {
  refptr<TImage32> image(new TImage32(kScreen));
  std::uint32_t state = 12345;
  for (std::uint32_t y = 0; y < kScreen.Height; ++y) {
    std::uint32_t *row = image->GetRow(y);
    for (std::uint32_t x = 0; x < kScreen.Width; ++x) {
      state = state * 1664525u + 1013904223u;
      const std::uint32_t noise = (state >> 28) & 7;
      std::uint32_t b = 255 - y * 200 / kScreen.Height, g = 120 + x * 60 / kScreen.Width, r = 40;
      if (y > kScreen.Height / 2) {
        b = 30 + noise * 4;
        g = 90 + noise * 6;
        r = 60 + noise * 5;
      }
      // Panels with hard edges along the bottom.
      if (y > kScreen.Height - 160 && (x / 240) % 2 == 0) {
        b = g = r = 20;
      }
      row[x] = b | g << 8 | r << 16 | 0xFFu << 24;
    }
  }
  return image;
}

void ResizeEngine(benchmark::State &state) {
  const refptr<TImage32> source = Screenshot();
  const TImageSize target = kTargets[state.range(0)];
  for (auto _ : state) {
    TImage32 image(*source);
    image.Resize(target);
    benchmark::DoNotOptimize(image.GetPixels());
  }
}

void ResizeScalar(benchmark::State &state) {
  const refptr<TImage32> source = Screenshot();
  const TImageSize target = kTargets[state.range(0)];
  for (auto _ : state) {
    TImage32 image(*source);
    TImage32 resized(target);
    ImageResampling::Resample(resized, image, ImageResampling::ScalarKernels());
    benchmark::DoNotOptimize(resized.GetPixels());
  }
}

void ResizeStb(benchmark::State &state) {
  const refptr<TImage32> source = Screenshot();
  const TImageSize target = kTargets[state.range(0)];
  std::vector<std::uint32_t> resized(std::size_t(target.Width) * target.Height);
  for (auto _ : state) {
    // The engine's Resize starts with a copy of the picture too.
    TImage32 image(*source);
    stbir_resize_uint8(reinterpret_cast<const unsigned char *>(image.GetPixels()),
                       int(kScreen.Width), int(kScreen.Height), 0,
                       reinterpret_cast<unsigned char *>(resized.data()), int(target.Width),
                       int(target.Height), 0, 4);
    benchmark::DoNotOptimize(resized.data());
  }
}

void SavePngEngine(benchmark::State &state) {
  const refptr<TImage32> source = Screenshot();
  for (auto _ : state) {
    refptr<TMemoryStream> stream(new TMemoryStream());
    source->SavePng(*stream);
    benchmark::DoNotOptimize(stream->GetData());
  }
}

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// The plain loop: header, blue-green-red order, every row, end; the same settings as the encoder.
bool WritePlainPng(png_structp png, png_infop info, const TImage32 *image) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_IHDR(png, info, image->GetWidth(), image->GetHeight(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  for (std::uint32_t y = 0; y < image->GetHeight(); ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(image->GetRow(y)));
  }
  png_write_end(png, info);
  return true;
}

void SavePngLibpng(benchmark::State &state) {
  const refptr<TImage32> source = Screenshot();
  for (auto _ : state) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_compression_level(png, -1);
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    WritePlainPng(png, info, source.Get());
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
  }
}

void SaveTgaEngine(benchmark::State &state) {
  const refptr<TImage32> source = Screenshot();
  for (auto _ : state) {
    refptr<TMemoryStream> stream(new TMemoryStream());
    source->SaveTga(*stream);
    benchmark::DoNotOptimize(stream->GetData());
  }
}

void AppendBytes(void *context, void *data, int size) {
  auto *out = static_cast<std::vector<std::uint8_t> *>(context);
  const auto *bytes = static_cast<const std::uint8_t *>(data);
  out->insert(out->end(), bytes, bytes + size);
}

void SaveTgaStb(benchmark::State &state) {
  const refptr<TImage32> source = Screenshot();
  stbi_write_tga_with_rle = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> out;
    stbi_write_tga_to_func(AppendBytes, &out, int(kScreen.Width), int(kScreen.Height), 4,
                           source->GetPixels());
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(ResizeEngine)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeScalar)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeStb)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePngEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePngLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTgaEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveTgaStb)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
