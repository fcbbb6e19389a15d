#pragma once
// Names for the cases of a parameterized suite, made from the case's own words
// so that `ctest -R` can pick one. GoogleTest takes letters, digits and '_'
// only; a case without a name generator is named by its index, or by its raw
// bytes when the parameter is a struct.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace CorvexTest {

// Words run together, each capitalised; punctuation between words becomes '_',
// and '_' also keeps two numbers apart: "boot bare\nwire foo" -> "BootBareWireFoo",
// "config/neighborConfig[10.0.0.1]" -> "Config_NeighborConfig_10_0_0_1". Nothing: "Empty".
inline std::string caseName(std::string_view words) {
  std::string name;
  bool punctuation = false, space = false;
  for (const char c : words) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u)) {
      (std::isspace(u) ? space : punctuation) = true;
      continue;
    }
    const bool start = name.empty() || punctuation || space;
    if (!name.empty() &&
        (punctuation || (space && std::isdigit(u) && std::isdigit(static_cast<unsigned char>(name.back())))))
      name += '_';
    name += start ? static_cast<char>(std::toupper(u)) : c;
    punctuation = space = false;
  }
  return name.empty() ? "Empty" : name;
}

// A literal input, kept whole: letters, digits and '_' stay, '.', ':' and '/'
// become '_', any other character is spelt out: "10.0.0.300" -> "10_0_0_300",
// "2001:db8::1" -> "2001_db8__1", " 1" -> "Space1", "-1" -> "Minus1". Nothing: "Empty".
inline std::string literalName(std::string_view text) {
  static constexpr std::pair<char, const char*> spelt[] = {
      {' ', "Space"}, {'+', "Plus"},  {'-', "Minus"},       {'%', "Percent"},
      {'#', "Hash"},  {',', "Comma"}, {'=', "Equals"},      {'*', "Star"},
      {'&', "And"},   {'~', "Tilde"}, {'<', "Less"},        {'>', "Greater"},
      {'(', "Open"},  {')', "Close"}, {'[', "OpenBracket"}, {']', "CloseBracket"}};
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      name += c;
    } else if (c == '.' || c == ':' || c == '/') {
      name += '_';
    } else {
      const auto* word =
          std::find_if(std::begin(spelt), std::end(spelt), [c](const auto& s) { return s.first == c; });
      name += word != std::end(spelt) ? std::string(word->second)
                                      : "Char" + std::to_string(static_cast<unsigned char>(c));
    }
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace CorvexTest
