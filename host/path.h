// Paths to entities: a mount name, then steps separated by '/'.
//
//   config
//   config/neighborConfig[10.0.0.1]
//   bgpVrfConfigDir/vrfConfig[red]/neighborConfig[group:G1]
//
// A step is an attribute name, with a key in brackets when the attribute is a
// collection. A key runs to the next ']' unless it is double-quoted
// (["a b"]); '/' inside brackets belongs to the key (networkList[10.0.0.0/8]).
// Keys stay text here: the collection parses them when the path is resolved.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CorvexHost {

struct PathStep {
  std::string attr;
  std::optional<std::string> key;  // unquoted

  bool operator==(const PathStep&) const = default;
};

struct Path {
  std::string mount;
  std::vector<PathStep> steps;

  // Written back in the scenario's form, keys quoted where needed.
  std::string text() const;
  bool operator==(const Path&) const = default;
};

// Reads a path from `text` starting at `pos` and leaves `pos` on the first
// character after it (the end, or '=' in "PATH=VALUE"). Throws
// std::invalid_argument naming the fault.
Path parsePath(const std::string& text, std::size_t& pos);
// The whole text must be one path.
Path parsePath(const std::string& text);
// One step alone, "ATTR" or "ATTR[KEY]" (the attribute of `notify`).
PathStep parseStep(const std::string& text);

}  // namespace CorvexHost
