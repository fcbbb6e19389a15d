/*
 * Turns the words of a respond command into a daemon response. respond() first settles the target
 * (any query, a handle, a pending handle, or a bare result number), then reads the fields into one
 * Rib::DgetResponse. The values of first= and second= go through parseValueArray, which splits the
 * braces into entries for pushEntry to add by type. The daemon is called last, so a command
 * refused while it is being read hands over nothing.
 */
#include "respond.h"

#include <stdexcept>

#include "rib/daemon.h"
#include "text.h"
#include "vyr/value_traits.h"

namespace CorvexHost {

namespace {

uint32_t number(const std::string& text) { return Vyr::ValueTraits<uint32_t>::parse(text); }

// "A/B" of the prefix forms.
std::pair<uint32_t, uint32_t> tagPair(const std::string& text, const std::string& entry) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) throw std::invalid_argument("expected ADDRTAG/TAG in '" + entry + "'");
  return {number(text.substr(0, slash)), number(text.substr(slash + 1))};
}

std::vector<uint8_t> maskBytes(const Kavel::IpAddr& a) {
  const uint32_t v = a.value();
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}
std::vector<uint8_t> maskBytes(const Kavel::Ip6Addr& a) { return {a.bytes().begin(), a.bytes().end()}; }

// "ADDR/LEN" or, as the transcript writes the mask forms, "ADDR/MASK".
template <class Prefix, class Addr>
Prefix prefixText(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos || text.find_first_of(".:", slash) == std::string::npos)
    return Prefix::fromString(text);
  const Addr mask = Addr::fromString(text.substr(slash + 1));
  std::size_t len = 0;
  bool ended = false;
  for (uint8_t byte : maskBytes(mask)) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool one = (byte >> bit) & 1;
      if (one && ended) throw std::invalid_argument("not a contiguous mask in '" + text + "'");
      if (one) ++len;
      ended = ended || !one;
    }
  }
  return Prefix(Addr::fromString(text.substr(0, slash)), static_cast<uint8_t>(len));
}

void pushEntry(Rib::NuvValueTagArray& array, const std::string& entry) {
  // The first colon ends the type, so colons of an IPv6 value stay in the rest: "ip6:3=::1" splits
  // into "ip6" and "3=::1".
  const std::size_t colon = entry.find(':');
  if (colon == std::string::npos) throw std::invalid_argument("expected TYPE:TAG=VALUE, got '" + entry + "'");
  const std::string type = entry.substr(0, colon);
  const std::string rest = entry.substr(colon + 1);
  // Handled before the search for '=', since a reset carries a number and no value.
  if (type == "reset") {
    array.doPushReset(number(rest));
    return;
  }
  const std::size_t eq = rest.find('=');
  if (eq == std::string::npos) throw std::invalid_argument("expected TYPE:TAG=VALUE, got '" + entry + "'");
  const std::string tag = rest.substr(0, eq);
  // Unquoted only after the split at the first '=', so a value may itself contain '='.
  const std::string value = unquote(rest.substr(eq + 1));
  if (type == "u32") {
    array.doPushU32(number(tag), number(value));
  } else if (type == "flag") {
    array.doPushFlag(number(tag), Vyr::ValueTraits<bool>::parse(value));
  } else if (type == "str") {
    array.doPushString(number(tag), value);
  } else if (type == "ip4") {
    array.doPushIpAddr(number(tag), Kavel::IpAddr::fromString(value));
  } else if (type == "ip6") {
    array.doPushIp6Addr(number(tag), Kavel::Ip6Addr::fromString(value));
  } else if (type == "plen4") {
    auto [a, b] = tagPair(tag, entry);
    array.doPushPrefixLen(a, b, Kavel::IpPrefix::fromString(value));
  } else if (type == "pmask4") {
    // The mask types accept a length or a written mask through prefixText; the length types hand
    // their text straight to fromString.
    auto [a, b] = tagPair(tag, entry);
    array.doPushPrefixMask(a, b, prefixText<Kavel::IpPrefix, Kavel::IpAddr>(value));
  } else if (type == "plen6") {
    auto [a, b] = tagPair(tag, entry);
    array.doPushIp6PrefixLen(a, b, Kavel::Ip6Prefix::fromString(value));
  } else if (type == "pmask6") {
    auto [a, b] = tagPair(tag, entry);
    array.doPushIp6PrefixMask(a, b, prefixText<Kavel::Ip6Prefix, Kavel::Ip6Addr>(value));
  } else {
    throw std::invalid_argument("unknown value type '" + type + "' in '" + entry +
                                "': expected u32, flag, str, ip4, ip6, plen4, pmask4, plen6 or pmask6");
  }
}

}  // namespace

Vyr::Ptr<Rib::NuvValueTagArray> parseValueArray(const std::string& raw) {
  // The word null gives a null pointer, whereas braces give an array object.
  if (raw == "null") return nullptr;
  if (raw.size() < 2 || raw.front() != '{' || raw.back() != '}')
    throw std::invalid_argument("expected {VALUES} or null, got '" + raw + "'");
  Vyr::Ptr<Rib::NuvValueTagArray> array = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  for (const std::string& entry : tokenize(raw.substr(1, raw.size() - 2))) pushEntry(*array, entry);
  return array;
}

void respond(const std::vector<std::string>& args) {
  if (args.empty()) throw std::invalid_argument("respond needs any, a handle, pending HANDLE or result R");
  std::size_t i = 0;
  // Sets the result number alone and returns, so no response fields can be combined with it.
  if (args[0] == "result") {
    if (args.size() != 2) throw std::invalid_argument("respond result takes one number");
    Rib::dgetResultIs(Vyr::ValueTraits<int>::parse(args[1]));
    return;
  }
  const bool pending = args[0] == "pending";
  if (pending) ++i;
  if (i == args.size()) throw std::invalid_argument("respond pending needs a handle");
  const bool any = args[i] == "any";
  if (any && pending) throw std::invalid_argument("respond pending needs a handle, not 'any'");
  // The 0 used for "any" is a filler that is not passed on: that case calls the overload without a
  // handle.
  const uint16_t handle = any ? 0 : Vyr::ValueTraits<uint16_t>::parse(args[i]);
  ++i;

  Rib::DgetResponse response;
  for (; i < args.size(); ++i) {
    if (args[i] == "failed") {
      // Shorthand for c=1. Words apply in order and the last one wins, so "failed c=0" ends with
      // 0.
      response.c = 1;
      continue;
    }
    // Splits at the first '=', so "first={u32:1=5}" keeps "{u32:1=5}" whole as the value.
    const std::size_t eq = args[i].find('=');
    const std::string key = eq == std::string::npos ? args[i] : args[i].substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : args[i].substr(eq + 1);
    if (eq == std::string::npos)
      throw std::invalid_argument("expected first=, second=, c=, d= or failed, got '" + key + "'");
    if (key == "first") {
      response.first = parseValueArray(value);
    } else if (key == "second") {
      response.second = parseValueArray(value);
    } else if (key == "c") {
      response.c = Vyr::ValueTraits<int>::parse(value);
    } else if (key == "d") {
      response.d = Vyr::ValueTraits<int>::parse(value);
    } else {
      throw std::invalid_argument("expected first=, second=, c=, d= or failed, got '" + key + "'");
    }
  }
  if (pending) {
    // Unlike the two calls below, this one reports whether it found a query to answer, and a false
    // result becomes an error naming the handle.
    if (!Rib::dgetAnswerIs(handle, response))
      throw std::invalid_argument("no pending query with handle " + std::to_string(handle));
  } else if (any) {
    Rib::dgetResponseIs(response);
  } else {
    Rib::dgetResponseIs(handle, response);
  }
}

}  // namespace CorvexHost
