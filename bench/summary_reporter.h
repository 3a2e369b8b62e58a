// Console output as usual, and at the end a summary table: megapixels per
// second of every decoder on every picture, and the ratios of ours to
// libjpeg-turbo's (default and fast flags) and to stb_image's.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // `rows`: the summary's rows in order (picture names and picture sizes,
  // the latter for the floor), whatever order the runs come in.
  explicit SummaryReporter(std::vector<std::string> rows) : rows_(std::move(rows)) {}
  // Benchmarks are named "<decoder>/<picture>".
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::vector<std::string> rows_;
  std::map<std::string, std::map<std::string, double>> megapixelsPerSecond_;  // picture -> decoder -> MP/s
};
