// The splash path over arbitrary picture bytes, as the splash fuzz target
// and the replay of its findings run it: the bytes as the picture file beside
// the executable, a fresh stand-in and decoder state (a fresh process), the
// heap ceiling given, a message script that ends the dialog at once with a
// left click, and ShowSplash. Afterwards no handle and no block may be live,
// and a dialog that was made must have ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A scratch folder for the picture file, made once and removed at exit.
const std::string& SplashScratchFolder();

// Runs the splash over `bytes`; the failure, or empty when every check held.
std::string CheckedSplash(const uint8_t* bytes, std::size_t size, std::size_t heapCeiling);
