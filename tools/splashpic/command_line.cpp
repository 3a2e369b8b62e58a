#include "command_line.h"

#include <cstdio>
#include <cstdlib>

bool IsHelpOption(const std::string& argument) { return argument == "--help" || argument == "-h"; }

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool ParseNumber(const std::string& text, int32_t low, int32_t high, int32_t& value) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  if (parsed < low || parsed > high) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), 1, 65535, width) && ParseNumber(text.substr(x + 1), 1, 65535, height);
}

void ReportProblem(const std::string& file, const std::string& problem) {
  std::fprintf(stderr, "splashpic: %s: %s\n", file.c_str(), problem.c_str());
}

int UsageError(const char* command, const std::string& problem, const char* usage) {
  std::fprintf(stderr, "splashpic %s: %s\n%sRun `splashpic %s --help` for more.\n", command, problem.c_str(), usage,
               command);
  return kExitUsage;
}

int CommandLine::Parse(const std::vector<std::string>& arguments, std::vector<std::string>& files) const {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (IsHelpOption(a)) {
      std::printf("%s\n%s", usage_, help_);
      return kExitOk;
    }
    bool known = false;
    for (const FlagOption& flag : flags_) {
      if (a == flag.name) {
        *flag.set = true;
        known = true;
      }
    }
    for (const ValueOption& option : values_) {
      if (a != option.name) continue;
      if (i + 1 >= arguments.size() || !option.parse(arguments[++i])) return Error(a + " " + option.problem);
      known = true;
    }
    if (known) continue;
    if (a.size() > 1 && a[0] == '-') return Error("unknown option " + a);
    files.push_back(a);
  }
  return kGoOn;
}
