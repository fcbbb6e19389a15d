// Shared between the stand-in daemon's parts; not for the plug-in or the host.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rib/nuv.h"

namespace Rib::detail {

// Applies one execution to the configuration tree (rib/daemon.h); `secret`:
// the operation's strings are secrets; `shared`: how many leading elements
// the path has in common with the path of the call before, whose nodes the
// tree may then reuse without looking them up again.
void treeApply(const std::vector<NuvPathElement>& path, const std::vector<NuvValueEntry>& values,
               bool deletion, bool secret, std::size_t shared = 0);
// A datum's text and "TYPE:TAG=VALUE"; a non-empty string reads <set> when
// `secret`.
std::string secretDatumText(const NuvDatum& value, bool secret);
std::string secretTaggedText(uint32_t tag, const NuvDatum& value, bool secret);
// A growing buffer that the daemon's lines are written into: plain stores,
// where a std::string checks its room and writes its terminator on every
// append (a line is some thirty pieces: numbers, tags, names).
class Text {
 public:
  Text& operator+=(char c) {
    room(1);
    data_[size_++] = c;
    return *this;
  }
  Text& operator+=(std::string_view s) {
    room(s.size());
    std::memcpy(data_.get() + size_, s.data(), s.size());
    size_ += s.size();
    return *this;
  }
  // A literal: its length known here, so the copy is a few stores rather
  // than a call that measures and copies it.
  template <std::size_t N>
  Text& operator+=(const char (&s)[N]) {
    room(N - 1);
    std::memcpy(data_.get() + size_, s, N - 1);
    size_ += N - 1;
    return *this;
  }
  void number(uint32_t v) {
    room(10);
    char* at = data_.get() + size_;
    if (v < 10) {  // flags' tags, address bytes and most values: one or two digits
      *at = static_cast<char>('0' + v);
      ++size_;
      return;
    }
    if (v < 100) {
      at[0] = static_cast<char>('0' + v / 10);
      at[1] = static_cast<char>('0' + v % 10);
      size_ += 2;
      return;
    }
    longNumber(v);
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  // Back to its first `n` bytes (n <= size()).
  void truncate(std::size_t n) { size_ = n; }
  std::string_view view() const { return {data_.get(), size_}; }
  std::string str() const { return std::string(view()); }

 private:
  void room(std::size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
  }
  void grow(std::size_t need);
  void longNumber(uint32_t v);  // three digits or more, with the room made

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// a == b for path elements, with the common alternatives compared in place
// rather than through the variant's visit (the recording sink compares every
// execution's path with the last one's).
inline bool sameElement(const NuvPathElement& a, const NuvPathElement& b) {
  if (a.level != b.level || a.id != b.id || a.value.index() != b.value.index()) return false;
  if (const auto* u = std::get_if<uint32_t>(&a.value)) return *u == *std::get_if<uint32_t>(&b.value);
  if (const auto* s = std::get_if<Vyr::String8>(&a.value)) return *s == *std::get_if<Vyr::String8>(&b.value);
  if (const auto* ip = std::get_if<Kavel::IpAddr>(&a.value))
    return ip->value() == std::get_if<Kavel::IpAddr>(&b.value)->value();
  return a.value == b.value;
}

// The forms of rib/nuv.h appended to `out`: a datum, "TYPE:TAG=VALUE",
// "[...]" and an execution's line (`secret`: its operation's strings are
// secrets).
void appendQuoted(Text& out, const std::string& s);
// The stand-ins' one line buffer, cleared and begun with `WORD "NAME" `
// (an ACL's or a route map's line); it holds the line until the next call.
Text& namedLine(std::string_view word, const std::string& name);
void appendDatum(Text& out, const NuvDatum& value, bool secret);
void appendTagged(Text& out, uint32_t tag, const NuvDatum& value, bool secret);
void appendPath(Text& out, const std::vector<NuvPathElement>& elements);
// One element of a path: "/ID" or "TYPE:TAG=VALUE".
void appendElement(Text& out, const NuvPathElement& e);
void appendOp(Text& out, const NuvOp& op, bool secret);
// The same with the path's text ("[...]") already written.
void appendOp(Text& out, const NuvOp& op, std::string_view pathText, bool secret);

// Forgets queued answers and pending queries; posted answers are dropped.
void dgetReset();

Kavel::Ip6Addr ip6Mask(uint8_t len);

}  // namespace Rib::detail
