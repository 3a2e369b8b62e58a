// splashpic fix: turns a JPEG or PNG into a baseline JPEG the splash shows as
// intended, and proves it by checking the result.
#include <cmath>
#include <cstdio>

#include "check_report.h"
#include "psnr.h"
#include "splash_decode.h"
#include "command_line.h"
#include "input_file.h"
#include "jpeg_encoder.h"
#include "output_file.h"
#include "png_reader.h"
#include "reference_decoder.h"
#include "report_output.h"
#include "resize.h"
#include "tool_limits.h"

namespace {

const char kUsage[] =
    "usage: splashpic fix [--sampling 444|422|420|gray] [--quality N] [--max-size WxH] IN OUT.jpg\n";

const char kHelp[] =
    "Reads IN (a JPEG or a PNG) and writes OUT.jpg as a baseline JPEG that the\n"
    "splash shows as intended: 8-bit samples, two quantisation tables for colour,\n"
    "the standard Huffman tables, only a JFIF header, no restart markers, no\n"
    "thumbnail or other metadata. Then checks the new picture as `splashpic check`\n"
    "does, and fails if it would not show as intended; OUT.jpg is written only\n"
    "when it passes, and a file already there is otherwise left as it was.\n"
    "\n"
    "  --sampling S  chroma sampling: 420 (default), 422, 444, or gray\n"
    "  --quality N   JPEG quality 1..100 (default 90; above 95 gains nothing, as\n"
    "                the splash's decoder drops the finest quantisation steps)\n"
    "  --max-size WxH  first scale a larger picture down to fit, keeping its shape\n"
    "\n"
    "IN may hold at most 256 MiB and 134217728 pixels (16384 x 8192, say).\n"
    "\n"
    "Exit codes: 0 written and passing check; 1 IN cannot be read or converted, or\n"
    "the result does not pass check, or OUT.jpg cannot be written; 2 wrong\n"
    "arguments.\n";

bool ParseSampling(const std::string& text, Sampling& sampling) {
  if (text == "444") {
    sampling = Sampling::Yuv444;
  } else if (text == "422") {
    sampling = Sampling::Yuv422;
  } else if (text == "420") {
    sampling = Sampling::Yuv420;
  } else if (text == "gray" || text == "grey") {
    sampling = Sampling::Grey;
  } else {
    return false;
  }
  return true;
}

// The input's pixels, from a PNG or any JPEG libjpeg-turbo reads.
bool ReadInput(const std::string& path, RgbImage& image) {
  const FileBytes file = ReadInputFile(path, kMaxInputFileBytes);
  if (file.outcome != ReadOutcome::Read) {
    ReportProblem(path, file.problem);
    return false;
  }
  if (file.bytes.empty()) {
    ReportProblem(path, "the file is empty");
    return false;
  }
  if (IsPng(file.bytes)) {
    const std::string problem = ReadPng(file.bytes, image);
    if (!problem.empty()) ReportProblem(path, problem);
    return problem.empty();
  }
  if (file.bytes.size() >= 2 && file.bytes[0] == 0xFF && file.bytes[1] == 0xD8) {
    const ReferenceDecode decode = DecodeWithLibjpegTurbo(file.bytes, Upsampling::Smooth);
    if (!decode.decoded) {
      ReportProblem(path, "cannot decode this JPEG: " + decode.message);
      return false;
    }
    if (decode.warned) std::fprintf(stderr, "splashpic: %s: warning: %s\n", path.c_str(), decode.message.c_str());
    image = decode.image;
    return true;
  }
  ReportProblem(path, "neither a JPEG nor a PNG");
  return false;
}

}  // namespace

int RunFix(const std::vector<std::string>& arguments) {
  Sampling sampling = Sampling::Yuv420;
  int32_t quality = 90, maxWidth = 0, maxHeight = 0;
  std::vector<std::string> files;
  CommandLine line("fix", kUsage, kHelp);
  line.Value("--sampling", "takes 444, 422, 420 or gray", [&](const std::string& v) { return ParseSampling(v, sampling); });
  line.Value("--quality", "takes a number from 1 to 100",
             [&](const std::string& v) { return ParseNumber(v, 1, 100, quality); });
  line.Value("--max-size", "needs a size such as 1024x768",
             [&](const std::string& v) { return ParseSize(v, maxWidth, maxHeight); });
  if (const int exit = line.Parse(arguments, files); exit != kGoOn) return exit;
  if (files.size() != 2) return line.Error("needs an input picture and an output file");
  const std::string& in = files[0];
  const std::string& out = files[1];
  if (!HasExtension(out, ".jpg") && !HasExtension(out, ".jpeg")) {
    return line.Error("the output file must end in .jpg or .jpeg, as it is a JPEG: " + out);
  }
  if (IsSameFile(in, out)) {
    ReportProblem(out, "is the input file: splashpic never writes over its input; give another output name");
    return kExitFailed;
  }
  RgbImage image;
  if (!ReadInput(in, image)) return kExitFailed;
  if (maxWidth > 0) {
    int32_t width = 0, height = 0;
    FitWithin(image.width, image.height, maxWidth, maxHeight, width, height);
    if (width != image.width || height != image.height) {
      std::printf("%s: scaled from %d x %d to %d x %d\n", in.c_str(), image.width, image.height, width, height);
      image = ScaleDown(image, width, height);
    }
  }
  std::vector<uint8_t> jpeg;
  const std::string problem = CompressBaseline(image, sampling, quality, jpeg);
  if (!problem.empty()) {
    ReportProblem(in, "cannot compress: " + problem);
    return kExitFailed;
  }
  CheckOptions options;
  if (maxWidth > 0) {
    options.screenWidth = maxWidth;
    options.screenHeight = maxHeight;
  }
  const FileReport report = CheckBytes(out, jpeg, options);
  if (report.verdict != Verdict::ShowsAsIntended) {
    PrintReportText(report, stderr);
    ReportProblem(out, "the new picture does not pass check, so it was not written; try another --quality or --sampling");
    return kExitFailed;
  }
  const std::string written = WriteOutputFile(out, jpeg);
  if (!written.empty()) {
    ReportProblem(out, written);
    return kExitFailed;
  }
  std::printf("%s: %d x %d, %s, quality %d, %zu bytes: %s. %s\n", out.c_str(), image.width, image.height,
              SamplingName(sampling), quality, jpeg.size(), VerdictText(report.verdict), report.reason.c_str());
  if (sampling != Sampling::Grey) {
    // How close the splash comes to the picture the user gave, which chroma
    // subsampling (the splash does not interpolate chroma) costs most of.
    const SplashPicture shown = DecodeInFreshProcess(jpeg);
    if (shown.outcome == SplashOutcome::Picture && shown.hasBuffer) {
      const double psnr = Psnr(WordsToRgb(shown.width, shown.height, shown.words), image);
      std::printf("  against %s: PSNR %.2f dB%s\n", in.c_str(), psnr,
                  psnr < kIntendedPsnr && sampling != Sampling::Yuv444
                      ? " (--sampling 444 keeps the full colour detail)"
                      : "");
    }
  }
  for (const Finding& finding : report.findings) {
    std::printf("  note: %s %s\n", finding.what.c_str(), finding.effect.c_str());
  }
  return kExitOk;
}
