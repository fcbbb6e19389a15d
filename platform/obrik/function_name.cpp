#include "obrik/function_name.h"

#include <cctype>

namespace Obrik {

namespace {

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the name that ends `head` begins: after the last blank outside <> and
// (), or at an operator's keyword, whose symbols may hold any of those.
std::size_t nameStart(const std::string& head) {
  std::size_t end = head.size();
  for (std::size_t p = head.rfind("operator"); p != std::string::npos;
       p = p ? head.rfind("operator", p - 1) : std::string::npos) {
    const bool wordStart = p == 0 || !isIdentChar(head[p - 1]);
    const bool wordEnd = p + 8 >= head.size() || !isIdentChar(head[p + 8]);
    if (wordStart && wordEnd) {
      end = p;
      break;
    }
  }
  int depth = 0;
  for (std::size_t i = end; i > 0; --i) {
    const char c = head[i - 1];
    if (c == '>' || c == ')') ++depth;
    if ((c == '<' || c == '(') && depth > 0) --depth;
    if (c == ' ' && depth == 0) return i;
  }
  return 0;
}

}  // namespace

std::string SanitizedFunctionName(const char* prettyFunction) {
  if (!prettyFunction) return {};
  std::string s = prettyFunction;
  if (const std::size_t with = s.rfind(" [with "); with != std::string::npos && s.back() == ']')
    s.resize(with);

  // The parameter list is the last parenthesised group; what follows it is
  // qualifiers.
  const std::size_t close = s.rfind(')');
  std::size_t open = std::string::npos;
  if (close != std::string::npos) {
    int depth = 0;
    for (std::size_t i = close + 1; i > 0; --i) {
      const char c = s[i - 1];
      if (c == ')') ++depth;
      if (c == '(' && --depth == 0) {
        open = i - 1;
        break;
      }
    }
  }
  const std::string head = open == std::string::npos ? s : s.substr(0, open);
  return head.substr(nameStart(head));
}

}  // namespace Obrik
