// Small pieces shared by the commands: option values, messages, exit codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

bool IsHelpOption(const std::string& argument);
bool EndsWith(const std::string& text, const std::string& tail);

// "WxH" with both at least 1 (and at most 65535).
bool ParseSize(const std::string& text, int32_t& width, int32_t& height);
bool ParseNumber(const std::string& text, int32_t low, int32_t high, int32_t& value);

// "splashpic: FILE: problem" on stderr.
void ReportProblem(const std::string& file, const std::string& problem);

// "splashpic CMD: problem" and the usage line on stderr; returns kExitUsage.
int UsageError(const char* command, const std::string& problem, const char* usage);

// The commands, each given the arguments after its name.
int RunDecode(const std::vector<std::string>& arguments);
int RunCheck(const std::vector<std::string>& arguments);
int RunFix(const std::vector<std::string>& arguments);
