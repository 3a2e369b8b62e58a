// Console output as usual, and at the end the comparison table
// (comparison_table.h) of the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comparison_table.h"

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // `rows`: the summary's rows in order (pictures, and picture sizes for the
  // floor), whatever order the runs come in; `figuresPath`: where to write the
  // figures for bench/side_by_side.py, or empty.
  SummaryReporter(std::vector<TableRow> rows, std::vector<std::string> decoders, std::string figuresPath)
      : rows_(std::move(rows)), decoders_(std::move(decoders)), figuresPath_(std::move(figuresPath)) {}
  // Benchmarks are named "<decoder>/<picture>".
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::vector<TableRow> rows_;
  std::vector<std::string> decoders_;
  std::string figuresPath_;
  Figures megapixelsPerSecond_;
};
