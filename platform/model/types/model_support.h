// What the generated model code shares (platform/model/gen/modelgen.py).
//
// same(): the equality of the setter rule; two NaNs count as equal, so a NaN
// stored again changes nothing. The report helpers hand one change to
// Vyr::reportChange (callers test Vyr::changesWatched() first) and return
// whether the observers are to be told (false: a quiet change). self() narrows
// an entity given to reflection and raises RangeException for another type.
// Struct text forms are "field=value,..." with ',' and '\' escaped by '\'.
//
// Text is how an entity stores a string attribute: one word, empty when it is
// null, up to seven bytes in the word itself and a longer text in a block of
// its own (an entity has many string attributes, most of them empty). It reads
// back as the std::string it was given.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vyr/entity.h"
#include "vyr/exception.h"
#include "vyr/value_traits.h"

namespace Vyr {
// Single-precision values (link-bandwidth figures) read and write like doubles.
template <>
struct ValueTraits<float> {
  static float parse(const std::string& text) { return static_cast<float>(detail::parseDouble(text)); }
  static std::string format(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
  }
};
}  // namespace Vyr

namespace ModelGen {

class Text {
 public:
  Text() noexcept = default;
  Text(std::string_view text) { assign(text); }             // NOLINT(google-explicit-constructor)
  Text(const char* text) : Text(std::string_view(text)) {}  // NOLINT(google-explicit-constructor)
  Text(const Text& o) : Text(o.view()) {}
  Text(Text&& o) noexcept : word_(std::exchange(o.word_, 0)) {}
  Text& operator=(const Text& o) {
    if (this != &o) {
      const std::string copy(o.view());
      release();
      assign(copy);
    }
    return *this;
  }
  Text& operator=(Text&& o) noexcept {
    std::swap(word_, o.word_);
    return *this;
  }
  Text& operator=(std::string_view text) {
    const std::string copy(text);  // `text` may be ours
    release();
    assign(copy);
    return *this;
  }
  ~Text() { release(); }

  std::string_view view() const noexcept {
    if (word_ == 0) return {};
    if (word_ & inlineMark) {
      const auto* bytes = reinterpret_cast<const char*>(&word_);
      return {bytes + 1, static_cast<std::size_t>((word_ & 0xff) >> 1)};
    }
    const char* block = reinterpret_cast<const char*>(word_);
    std::uint32_t size;
    std::memcpy(&size, block, sizeof size);
    return {block + sizeof size, size};
  }
  operator std::string() const { return std::string(view()); }  // NOLINT(google-explicit-constructor)
  bool empty() const noexcept { return word_ == 0; }

  friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }

 private:
  // Inline: the first byte is the length shifted left, with this mark (a
  // block's address is even); the bytes follow it (the word is
  // little-endian on the machines we build for).
  static constexpr std::uintptr_t inlineMark = 1;
  static constexpr std::size_t inlineMax = sizeof(std::uintptr_t) - 1;

  void assign(std::string_view text) {
    if (text.empty()) return;
    if (text.size() <= inlineMax) {
      word_ = (static_cast<std::uintptr_t>(text.size()) << 1) | inlineMark;
      std::memcpy(reinterpret_cast<char*>(&word_) + 1, text.data(), text.size());
      return;
    }
    const auto size = static_cast<std::uint32_t>(text.size());
    char* block = new char[sizeof size + size];
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), size);
    word_ = reinterpret_cast<std::uintptr_t>(block);
  }
  void release() noexcept {
    if (word_ != 0 && !(word_ & inlineMark)) delete[] reinterpret_cast<char*>(word_);
    word_ = 0;
  }

  std::uintptr_t word_ = 0;
};
static_assert(sizeof(Text) == sizeof(void*));
static_assert(std::endian::native == std::endian::little, "Text keeps its length in the word's first byte");

inline bool same(const Text& a, const std::string& b) { return a == b; }

template <class T>
bool same(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>)
    return a == b || (std::isnan(a) && std::isnan(b));
  else
    return a == b;
}

inline std::size_t hashMix(std::size_t seed, std::size_t v) {
  return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

bool reportValue(const Vyr::Entity* entity, const char* attr, std::string value);
bool reportRef(const Vyr::Entity* entity, const char* attr, const Vyr::Entity* ref);
bool reportMember(const Vyr::Entity* entity, const char* attr, std::string key, std::string value);
bool reportErase(const Vyr::Entity* entity, const char* attr, std::string key);

[[noreturn]] void throwWrongType(const Vyr::Entity* entity, const char* expected, const char* attr);

template <class T>
const T& self(const Vyr::Entity& e, const char* type) {
  const T* t = dynamic_cast<const T*>(&e);
  if (!t) throwWrongType(&e, type, nullptr);
  return *t;
}
template <class T>
T& self(Vyr::Entity& e, const char* type) {
  T* t = dynamic_cast<T*>(&e);
  if (!t) throwWrongType(&e, type, nullptr);
  return *t;
}

// The entity given for a reference: null withdraws; another type raises.
template <class U>
Vyr::Ptr<U> refOf(const Vyr::Ptr<Vyr::Entity>& e, const char* type, const char* attr) {
  if (!e) return nullptr;
  Vyr::Ptr<U> u = Vyr::ptr_cast<U>(e);
  if (!u) throwWrongType(e.ptr(), type, attr);
  return u;
}

// The entity given as a collection member: null raises "null ValidPtr" (in the
// mutator); another type raises.
template <class U>
Vyr::Ptr<U> memberOf(const Vyr::Ptr<Vyr::Entity>& e, const char* type, const char* attr) {
  if (!e) return nullptr;
  return refOf<U>(e, type, attr);
}

std::string escapeField(const std::string& value);
// Splits "a=1,b=x\,y" into (a, 1), (b, x,y); the empty text gives nothing.
// `names` (and `fields` below) name the struct's fields ("a, b") for the error messages.
std::vector<std::pair<std::string, std::string>> splitFields(const std::string& text, const char* type,
                                                             const char* names);
[[noreturn]] void throwUnknownField(const std::string& field, const char* type, const std::string& text,
                                    const char* fields);

}  // namespace ModelGen
