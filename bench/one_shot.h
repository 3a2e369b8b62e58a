// One-shot decodes: each picture decoded once in a fresh process, as a user
// who shows one picture pays for it - new heap pages for the output, cold
// tables, the first calls into a shared library - rather than in a warm loop.
#pragma once

#include <string>
#include <vector>

#include "comparison_table.h"
#include "decoders.h"
#include "pictures.h"

// Runs `rounds` rounds; in each, every decoder decodes every picture once,
// each decode in a new process (this program, run again with
// --decode-once), in an order shuffled anew every round so that a change in
// the machine's load falls on all alike. The floor runs once per picture
// size. Gives the median megapixels per second of each pair.
Figures RunOneShot(const std::vector<Picture>& pictures, const std::string& folder,
                   const std::vector<Decoder>& decoders, int rounds);

// The child's side: reads the file, then times one decode with `decoder` from
// the call to the freed buffer (a TurboJPEG handle's making and destroying
// included: a one-shot caller needs one) and prints the nanoseconds. The
// picture's size comes from the parent, so that no peer runs before the
// timed call. Returns the process's exit status.
int DecodeOnceAndReport(const std::string& decoderName, const std::string& path, int32_t width, int32_t height);
