// splash_bench --pictures=DIR [--no-reference] [--no-peak-memory] [--kernels=scalar|sse2|best]
//              [Google Benchmark flags]
//
// Decodes every picture in DIR (made by bench/make_pictures.sh) with our
// decoder (DecodeJpeg, the fast walk; and the reference walk), libjpeg-turbo
// (TurboJPEG, default flags and TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE, to
// BGRX) and stb_image (4 channels), each decode into a new buffer; for every
// picture size also the floor, one write of a new output buffer. Prints the
// usual Google Benchmark lines, then a summary with megapixels per second and
// the ratios of ours to the peers, then the peak memory of one decode.
// --kernels caps the fast walk's kernels (default: the best this processor
// has, as the DLL takes them).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "blocks.h"
#include "decoders.h"
#include "fast_kernels.h"
#include "jpeg_decoder.h"
#include "native/stand_in.h"
#include "peak_memory.h"
#include "pictures.h"
#include "summary_reporter.h"

const char* DecoderName(Decoder decoder) {
  switch (decoder) {
    case Decoder::Ours:
      return "ours";
    case Decoder::Reference:
      return "reference";
    case Decoder::Turbo:
      return "turbo";
    case Decoder::TurboFast:
      return "turbo-fast";
    case Decoder::Stb:
      return "stb";
    case Decoder::Floor:
      return "floor";
  }
  return "?";
}

namespace {

bool DecodeOurs(bool reference, const std::vector<uint8_t>& jpeg) {
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, bits = 0;
  const auto decode = reference ? DecodeJpegReference : DecodeJpeg;
  if (decode(jpeg.data(), static_cast<uint32_t>(jpeg.size()), &pixels, &width, &height, &bits) != 1) return false;
  FreeBlock(pixels);
  return pixels != nullptr;
}

bool WriteFloor(int32_t width, int32_t height) {
  const uint32_t count = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  auto* pixels = static_cast<uint32_t*>(AllocUncleared(count * 4));
  if (pixels == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) pixels[i] = 0xFF000000u | i;
  benchmark::DoNotOptimize(pixels);
  benchmark::ClobberMemory();
  FreeBlock(pixels);
  return true;
}

}  // namespace

bool DecodeOnce(Decoder decoder, TurboDecoder* turbo, const std::vector<uint8_t>& jpeg, int32_t width,
                int32_t height) {
  switch (decoder) {
    case Decoder::Ours:
      return DecodeOurs(false, jpeg);
    case Decoder::Reference:
      return DecodeOurs(true, jpeg);
    case Decoder::Turbo:
      return DecodeWithTurbo(turbo, TurboMode::Default, jpeg);
    case Decoder::TurboFast:
      return DecodeWithTurbo(turbo, TurboMode::Fast, jpeg);
    case Decoder::Stb:
      return DecodeWithStb(jpeg);
    case Decoder::Floor:
      return WriteFloor(width, height);
  }
  return false;
}

namespace {

void RunDecodes(benchmark::State& state, Decoder decoder, const Picture* picture) {
  TurboDecoder* turbo = CreateTurboDecoder();
  for (auto _ : state) {
    if (!DecodeOnce(decoder, turbo, picture->bytes, picture->width, picture->height)) {
      state.SkipWithError("the decoder refused the picture");
      break;
    }
  }
  DestroyTurboDecoder(turbo);
  state.counters["MP/s"] = benchmark::Counter(double(picture->width) * picture->height / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void PrintPeakMemory(const std::vector<Picture>& pictures) {
  std::printf("\nPeak memory of one decode, KiB above the resident set before it (output buffer included)\n\n");
  std::printf("| picture | input | output | ours | turbo | stb |\n|---|---:|---:|---:|---:|---:|\n");
  for (const Picture& picture : pictures) {
    if (picture.name.find("-q75-420") == std::string::npos || picture.name.find("-rst") != std::string::npos)
      continue;
    const int64_t output = int64_t{picture.width} * picture.height * 4 / 1024;
    std::printf("| %s | %zu | %lld |", picture.name.c_str(), picture.bytes.size() / 1024,
                static_cast<long long>(output));
    for (Decoder d : {Decoder::Ours, Decoder::Turbo, Decoder::Stb}) {
      std::printf(" %lld |", static_cast<long long>(PeakDecodeKib(d, picture.bytes, picture.width, picture.height)));
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  bool withReference = true;
  bool withPeakMemory = true;
  KernelCap kernels = KernelCap::Best;
  bool kernelsKnown = true;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
      folder = argv[i] + 11;
    } else if (std::strcmp(argv[i], "--no-reference") == 0) {
      withReference = false;
    } else if (std::strcmp(argv[i], "--no-peak-memory") == 0) {
      withPeakMemory = false;
    } else if (std::strncmp(argv[i], "--kernels=", 10) == 0) {
      const std::string cap = argv[i] + 10;
      kernels = cap == "scalar" ? KernelCap::Scalar : cap == "sse2" ? KernelCap::Sse2 : KernelCap::Best;
      kernelsKnown = cap == "scalar" || cap == "sse2" || cap == "best";
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (folder.empty() || !kernelsKnown) {
    std::fprintf(stderr,
                 "usage: splash_bench --pictures=DIR [--no-reference] [--no-peak-memory] "
                 "[--kernels=scalar|sse2|best] [benchmark flags]\n");
    return 2;
  }
  ChooseFastKernels(kernels);
  // The stand-in heap fills uncleared blocks for the tests' sake; a decode
  // on the platform does not pay for that, so neither does one here.
  standin::PoisonUnclearedBlocks(false);
  const std::vector<Picture> pictures = LoadPictures(folder);
  if (pictures.empty()) {
    std::fprintf(stderr, "splash_bench: no pictures in %s (make them with bench/make_pictures.sh)\n", folder.c_str());
    return 1;
  }

  std::set<std::string> sizesWithFloor;
  std::vector<std::string> rows;
  for (const Picture& picture : pictures) {
    const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
    if (sizesWithFloor.insert(size).second) {
      rows.push_back(size);
      benchmark::RegisterBenchmark(("floor/" + size).c_str(), RunDecodes, Decoder::Floor, &picture);
    }
    rows.push_back(picture.name);
    for (Decoder d : {Decoder::Ours, Decoder::Reference, Decoder::Turbo, Decoder::TurboFast, Decoder::Stb}) {
      if (d == Decoder::Reference && !withReference) continue;
      benchmark::RegisterBenchmark((std::string(DecoderName(d)) + "/" + picture.name).c_str(), RunDecodes, d,
                                   &picture)
          ->Unit(benchmark::kMillisecond);
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  SummaryReporter reporter(std::move(rows));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (withPeakMemory) PrintPeakMemory(pictures);
  return 0;
}
