#include "summary_reporter.h"

#include <cstdio>

#include "decoders.h"

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    // With repetitions the median stands for the picture; without, the run.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type != Run::RT_Iteration && !median) continue;
    const std::string name = run.benchmark_name();
    const size_t slash = name.find('/');
    if (slash == std::string::npos) continue;
    const std::string decoder = name.substr(0, slash);
    std::string picture = name.substr(slash + 1);
    picture = picture.substr(0, picture.find('/'));  // drop "/min_time:..." and the like
    picture = picture.substr(0, picture.find('_'));  // drop "_median" and the like
    auto found = run.counters.find("MP/s");
    if (found == run.counters.end()) continue;
    megapixelsPerSecond_[picture][decoder] = found->second.value;
  }
}

void SummaryReporter::Finalize() {
  ConsoleReporter::Finalize();
  const Decoder columns[] = {Decoder::Ours, Decoder::Reference, Decoder::Turbo, Decoder::TurboFast, Decoder::Stb};
  std::printf("\nMegapixels per second (one pinned core; the median when repeated) and ratios of ours to the peers\n\n");
  std::printf("| picture |");
  for (Decoder d : columns) std::printf(" %s |", DecoderName(d));
  std::printf(" ours / turbo | ours / turbo-fast | ours / stb |\n|---|");
  for (size_t i = 0; i < std::size(columns) + 3; ++i) std::printf("---:|");
  std::printf("\n");
  auto figure = [](const std::map<std::string, double>& row, const char* decoder) {
    auto found = row.find(decoder);
    return found == row.end() ? 0.0 : found->second;
  };
  for (const std::string& picture : rows_) {
    if (megapixelsPerSecond_.count(picture) == 0) continue;
    const auto& row = megapixelsPerSecond_[picture];
    std::printf("| %s |", picture.c_str());
    if (row.count(DecoderName(Decoder::Floor))) {
      // The floor has no peers to compare with: one figure.
      std::printf(" floor %.0f |", figure(row, DecoderName(Decoder::Floor)));
      for (size_t i = 1; i < std::size(columns) + 3; ++i) std::printf(" |");
      std::printf("\n");
      continue;
    }
    for (Decoder d : columns) {
      const double value = figure(row, DecoderName(d));
      if (value > 0) {
        std::printf(" %.1f |", value);
      } else {
        std::printf(" – |");
      }
    }
    const double ours = figure(row, DecoderName(Decoder::Ours));
    for (Decoder peer : {Decoder::Turbo, Decoder::TurboFast, Decoder::Stb}) {
      const double value = figure(row, DecoderName(peer));
      if (ours > 0 && value > 0) {
        std::printf(" %.2f |", ours / value);
      } else {
        std::printf(" – |");
      }
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}
