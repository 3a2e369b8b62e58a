// splashpic check: will the splash show these pictures as intended, and if
// not, why not and what to do.
#include <cstdio>

#include "check_report.h"
#include "command_line.h"
#include "report_output.h"

namespace {

const char kUsage[] = "usage: splashpic check [--json] [--screen WxH] FILE...\n";

const char kHelp[] =
    "Reads each FILE's structure (ITU-T T.81 markers and segments) and lists every\n"
    "property the splash's decoder will not show as intended: what it is, what you\n"
    "will see, and how to fix it. Then decodes the file with the splash's decoder\n"
    "and with libjpeg-turbo and compares them: \"shows as intended\" at a PSNR of\n"
    "30 dB or more, otherwise \"will look wrong\" with the figure.\n"
    "\n"
    "  --json        print the same findings as JSON\n"
    "  --screen WxH  the smallest screen the picture must fit (default 1024x768)\n"
    "\n"
    "Exit codes: 0 every file shows as intended; 1 some file will look wrong or\n"
    "not show at all; 2 some file cannot be read (or wrong arguments).\n";

}  // namespace

int RunCheck(const std::vector<std::string>& arguments) {
  bool json = false;
  CheckOptions options;
  std::vector<std::string> files;
  CommandLine line("check", kUsage, kHelp);
  line.Flag("--json", json);
  line.Value("--screen", "needs a size such as 1024x768",
             [&](const std::string& v) { return ParseSize(v, options.screenWidth, options.screenHeight); });
  if (const int exit = line.Parse(arguments, files); exit != kGoOn) return exit;
  if (files.empty()) return line.Error("needs at least one picture");
  std::vector<FileReport> reports;
  for (const std::string& file : files) {
    reports.push_back(CheckFile(file, options));
    const FileReport& report = reports.back();
    if (report.verdict == Verdict::Unreadable) ReportProblem(report.path, report.reason);
    if (!json && report.verdict != Verdict::Unreadable) PrintReportText(report, stdout);
  }
  if (json) PrintReportsJson(reports, stdout);
  return CheckExitCode(reports);
}
