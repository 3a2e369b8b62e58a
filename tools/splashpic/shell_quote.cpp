#include "shell_quote.h"

namespace {

bool IsPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == '/' || c == '+' || c == ',' || c == ':' || c == '=' || c == '@' || c == '%';
}

}  // namespace

std::string ShellQuote(const std::string& name) {
  const std::string path = !name.empty() && name[0] == '-' && name != "-" ? "./" + name : name;
  bool plain = !path.empty();
  for (const char c : path) plain = plain && IsPlain(c);
  if (plain) return path;
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
