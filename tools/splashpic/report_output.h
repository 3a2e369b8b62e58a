// Printing check reports: plain words for people, JSON for scripts.
#pragma once

#include <cstdio>
#include <vector>

#include "check_report.h"

void PrintReportText(const FileReport& report, FILE* out);
void PrintReportsJson(const std::vector<FileReport>& reports, FILE* out);
