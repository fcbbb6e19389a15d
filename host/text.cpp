#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "vyr/exception.h"

namespace CorvexHost {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Index just past the closing quote of the string opening at `open`.
std::size_t skipQuoted(const std::string& s, std::size_t open) {
  for (std::size_t i = open + 1; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  throw std::invalid_argument("unterminated string");
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7e) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

std::vector<std::string> tokenize(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size() || line[i] == '#') break;
    const std::size_t start = i;
    int braces = 0;
    while (i < line.size() && (braces > 0 || !isBlank(line[i]))) {
      if (line[i] == '"') {
        i = skipQuoted(line, i);
        continue;
      }
      if (line[i] == '{') ++braces;
      if (line[i] == '}' && --braces < 0) throw std::invalid_argument("unbalanced '}'");
      ++i;
    }
    if (braces > 0) throw std::invalid_argument("unbalanced '{'");
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string unquote(const std::string& raw) {
  if (raw.empty() || raw[0] != '"') {
    if (raw.find('"') != std::string::npos)
      throw std::invalid_argument("stray quote in '" + shown(raw) + "'");
    return raw;
  }
  if (skipQuoted(raw, 0) != raw.size())
    throw std::invalid_argument("text after the closing quote in " + shown(raw));
  std::string out;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    const char e = raw[++i];
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == 'x' && i + 2 < raw.size() - 1 && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
      i += 2;
    } else {
      throw std::invalid_argument("unknown escape '\\" + shown(std::string(1, e)) + "' in " + shown(raw));
    }
  }
  return out;
}

std::string quoteIfNeeded(const std::string& text) {
  const bool bare = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c > 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  return bare ? text : quoted(text);
}

std::string keyText(const std::string& key) {
  const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return c > 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '[' && c != ']';
  });
  return bare ? key : quoted(key);
}

std::string shown(const std::string& text) { return Vyr::shownText(text); }

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> dedent(const std::vector<std::string>& lines) {
  std::size_t indent = std::string::npos;
  for (const std::string& l : lines) {
    const std::size_t first = l.find_first_not_of(" \t");
    if (first != std::string::npos) indent = std::min(indent, first);
  }
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    std::string t = l.size() > indent ? l.substr(indent) : std::string();
    while (!t.empty() && isBlank(t.back())) t.pop_back();
    out.push_back(t);
  }
  return out;
}

bool isIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace CorvexHost
