// Helpers for the splashpic tests: fixtures, scratch folders, and running
// the built tool as a user would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string Fixture(const std::string& name);

// A fresh empty folder for one test.
std::string ScratchFolder();

bool FileExists(const std::string& path);
std::vector<uint8_t> FileContents(const std::string& path);
void WriteContents(const std::string& path, const std::vector<uint8_t>& bytes);

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built splashpic with these arguments, standard input from
// `input` (nothing when empty) and in the folder `directory` (the test's own
// when empty).
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input = "",
                const std::string& directory = "");
