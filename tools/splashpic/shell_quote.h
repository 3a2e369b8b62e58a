// File names in the commands the tool suggests, so that a copied command
// works in a POSIX shell whatever the name holds.
#pragma once

#include <string>

// The name as is when it holds only characters no shell treats specially,
// else in single quotes (a quote inside becoming '\''). A name that begins
// with "-" gets "./" in front, so that it is not taken for an option.
std::string ShellQuote(const std::string& name);
