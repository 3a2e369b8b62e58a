#include "report_output.h"

#include <cmath>
#include <string>

#include "json_text.h"

void PrintReportText(const FileReport& report, FILE* out) {
  if (report.verdict == Verdict::Unreadable) {
    std::fprintf(out, "%s: %s\n", report.path.c_str(), report.reason.c_str());
    return;
  }
  std::fprintf(out, "%s: %s, %llu bytes\n", report.path.c_str(), report.description.c_str(),
               static_cast<unsigned long long>(report.fileSize));
  for (const Finding& finding : report.findings) {
    std::fprintf(out, "  - %s [%s]\n", finding.what.c_str(), finding.id.c_str());
    std::fprintf(out, "    You will see: %s\n", finding.effect.c_str());
    std::fprintf(out, "    Fix: %s\n", finding.fix.c_str());
  }
  std::fprintf(out, "  Verdict: %s. %s\n", VerdictText(report.verdict), report.reason.c_str());
}

void PrintReportsJson(const std::vector<FileReport>& reports, FILE* out) {
  std::string json = "{\"files\": [";
  for (size_t i = 0; i < reports.size(); ++i) {
    const FileReport& r = reports[i];
    json += i == 0 ? "\n" : ",\n";
    json += "  {\"file\": " + JsonString(r.path) + ", \"verdict\": " + JsonString(VerdictText(r.verdict)) +
            ", \"reason\": " + JsonString(r.reason);
    if (r.verdict != Verdict::Unreadable) {
      json += ", \"bytes\": " + std::to_string(r.fileSize) + ", \"picture\": " + JsonString(r.description);
      json += ", \"splashWidth\": " + std::to_string(r.splashWidth) +
              ", \"splashHeight\": " + std::to_string(r.splashHeight);
      if (!r.compared) {
        json += ", \"psnr\": null, \"identical\": false";
      } else if (std::isinf(r.psnr)) {
        json += ", \"psnr\": null, \"identical\": true";
      } else {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.2f", r.psnr);
        json += std::string(", \"psnr\": ") + figure + ", \"identical\": false";
      }
      json += ", \"findings\": [";
      for (size_t k = 0; k < r.findings.size(); ++k) {
        const Finding& f = r.findings[k];
        json += (k == 0 ? "" : ", ") + std::string("{\"id\": ") + JsonString(f.id) +
                ", \"what\": " + JsonString(f.what) + ", \"effect\": " + JsonString(f.effect) +
                ", \"fix\": " + JsonString(f.fix) + "}";
      }
      json += "]";
    }
    json += "}";
  }
  json += "\n]}\n";
  std::fputs(json.c_str(), out);
}
