/*
 * Builds the paths, values and operations meant for the daemon and renders them as text. The push
 * and set methods only record elements and entries; the daemon's sink is called when an operation
 * is executed or committed. The text methods share one family of append functions that write into
 * a growing buffer, so a value reads alike alone, in an array or in an operation's line. A
 * `secret` flag travels down these functions to mask strings, and an operation's own text takes it
 * from a process-wide list of names.
 */
#include "rib/nuv.h"

#include <algorithm>
#include <vector>

#include "rib/daemon.h"
#include "rib/internal.h"
#include "rib/sink.h"

namespace Rib {

namespace {

std::string_view typeName(const NuvDatum& v) {
  // Indexed by the variant's active alternative, so the names must stay in the order of NuvDatum's
  // types. The case numbers in appendTagged rest on the same order.
  static constexpr std::string_view names[] = {"u32", "flag", "str", "ip4", "ip6", "pfx4", "pfx6"};
  return names[v.index()];
}

// Joins several lambdas into one callable, so that std::visit can choose among them by overload
// resolution.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

}  // namespace

namespace detail {

Kavel::Ip6Addr ip6Mask(uint8_t len) {
  Kavel::Ip6Addr::Bytes bytes{};
  for (unsigned i = 0; i < bytes.size(); ++i) {
    // How many mask bits are left from byte i on. For length 20, bytes 0 to 2 get 20, 12 and 4;
    // from byte 3 on the comparison gives 0, where the unsigned subtraction alone would wrap.
    const unsigned bits = len > 8 * i ? len - 8 * i : 0;
    // Eight or more bits fill the byte, which also keeps 8 - bits from wrapping. 4 bits give 0xff
    // << 4, cut to 0xf0, and 0 bits give 0xff << 8, whose low byte is 0; length 20 thus starts ff
    // ff f0 00.
    bytes[i] = bits >= 8 ? 0xff : static_cast<uint8_t>(0xff << (8 - bits));
  }
  return Kavel::Ip6Addr(bytes);
}

}  // namespace detail

// The line forms are written into one buffer: a transcript line is built
// once, without a string per element or value.
namespace detail {

// The caller, number(), has made room for ten bytes. The largest value, 4294967295, has ten
// digits, so to_chars cannot run out and its error code is not read.
void Text::longNumber(uint32_t v) {
  char* at = data_.get() + size_;
  size_ = static_cast<std::size_t>(std::to_chars(at, at + 10, v).ptr - data_.get());
}

void Text::grow(std::size_t need) {
  // More than doubles, so that many small appends cause few copies: small needs take the capacity
  // from 0 to 64, 192 and 448, while a first need of 200 gets exactly 200.
  const std::size_t capacity = std::max<std::size_t>(need, 2 * capacity_ + 64);
  auto data = std::make_unique<char[]>(capacity);
  // On the first growth data_ is still null, and memcpy must not be given a null pointer.
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  // Frees the old buffer, so a view() taken before an append may dangle after it.
  data_ = std::move(data);
  capacity_ = capacity;
}

void appendNumber(Text& out, uint32_t v) { out.number(v); }

void appendIp4(Text& out, const Kavel::IpAddr& a) {
  // The first octet is the highest byte: 0x0a000001 is written as 10.0.0.1.
  const uint32_t v = a.value();
  appendNumber(out, v >> 24);
  out += '.';
  appendNumber(out, (v >> 16) & 0xff);
  out += '.';
  appendNumber(out, (v >> 8) & 0xff);
  out += '.';
  appendNumber(out, v & 0xff);
}

Text& namedLine(std::string_view word, const std::string& name) {
  static Text line;
  // Resets the size but keeps the capacity, so later lines reuse the room already made.
  line.clear();
  line += word;
  line += ' ';
  appendQuoted(line, name);
  line += ' ';
  return line;
}

void appendQuoted(Text& out, const std::string& s) {
  out += '"';
  // The plain part before the first byte that needs an escape in one copy:
  // names and descriptions seldom hold any.
  const auto plain = std::find_if(s.begin(), s.end(), [](char c) {
    // Through unsigned char, because a plain char may be signed: 0xc3 would then be negative and
    // give a wrong index into the hex digits below.
    const auto byte = static_cast<unsigned char>(c);
    return c == '"' || c == '\\' || byte < 0x20 || byte > 0x7e;
  });
  out += std::string_view(s.data(), static_cast<std::size_t>(plain - s.begin()));
  // From the first special byte on, each byte is looked at by itself: a tab becomes \x09, and a
  // quote or backslash gets a backslash before it. For a plain string nothing is left here.
  for (const char c : std::string_view(s).substr(static_cast<std::size_t>(plain - s.begin()))) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7e) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendDatum(Text& out, const NuvDatum& value, bool secret) {
  // For its own type a plain lambda wins over the generic one, so the last one is left with the
  // IPv6 address and the IPv6 prefix.
  std::visit(Overload{
                 [&](uint32_t v) { appendNumber(out, v); },
                 [&](bool v) { out += v ? '1' : '0'; },
                 [&](const Vyr::String8& v) {
                   if (secret && !v.empty())
                     out += "<set>";
                   else
                     appendQuoted(out, v);
                 },
                 [&](const Kavel::IpAddr& v) { appendIp4(out, v); },
                 [&](const Kavel::IpPrefix& v) {
                   appendIp4(out, v.addr());
                   out += '/';
                   appendNumber(out, v.len());
                 },
                 [&](const auto& v) { out += v.stringValue(); },
             },
             value);
}

void appendTagged(Text& out, uint32_t tag, const NuvDatum& value, bool secret) {
  // The names as literals, each copied as the few bytes it is.
  switch (value.index()) {
    case 0:
      out += "u32";
      break;
    case 1:
      out += "flag";
      break;
    case 2:
      out += "str";
      break;
    case 3:
      out += "ip4";
      break;
    default:
      out += typeName(value);
      break;
  }
  out += ':';
  appendNumber(out, tag);
  out += '=';
  appendDatum(out, value, secret);
}

void appendElement(Text& out, const NuvPathElement& e) {
  if (e.level) {
    out += '/';
    appendNumber(out, e.id);
  } else {
    // Strings in a path print in full whatever the operation: masking covers the value entries
    // alone.
    appendTagged(out, e.id, e.value, false);
  }
}

void appendPath(Text& out, const std::vector<NuvPathElement>& elements) {
  out += '[';
  bool first = true;
  for (const NuvPathElement& e : elements) {
    if (!first) out += ' ';
    first = false;
    appendElement(out, e);
  }
  out += ']';
}

void appendEntry(Text& out, const NuvValueEntry& e, bool secret) {
  using Kind = NuvValueEntry::Kind;
  // Writes the form's name and both tags: "plen4:" with tags 2 and 3 gives "plen4:2/3=".
  auto tags = [&](const char* form) {
    out += form;
    appendNumber(out, e.tag);
    out += '/';
    appendNumber(out, e.secondTag);
    out += '=';
  };
  switch (e.kind) {
    case Kind::push:
      appendTagged(out, e.tag, e.value, secret);
      return;
    case Kind::set:
      appendTagged(out, e.tag, e.value, secret);
      // The default follows the bar without a type or tag, as in "u32:5=10|0", and is masked like
      // the value.
      out += '|';
      appendDatum(out, e.dflt, secret);
      return;
    case Kind::reset:
      out += "reset:";
      appendNumber(out, e.tag);
      return;
    case Kind::prefixLen:
      // The kind is the same for both families, so the type of the stored prefix decides which
      // form is written.
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&e.value)) {
        tags("plen6:");
        out += p->stringValue();
        return;
      }
      tags("plen4:");
      appendDatum(out, e.value, false);
      return;
    case Kind::prefixMask:
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&e.value)) {
        tags("pmask6:");
        out += p->addr().stringValue();
        out += '/';
        // The entry holds the prefix and not the mask, which is worked out from the length when
        // the text is written.
        out += detail::ip6Mask(p->len()).stringValue();
        return;
      }
      // std::get throws if the value is not an IPv4 prefix, so a prefixMask entry has to carry one
      // of the two prefix types, as the doPush...PrefixMask methods give it.
      const auto& p = std::get<Kavel::IpPrefix>(e.value);
      tags("pmask4:");
      appendIp4(out, p.addr());
      out += '/';
      appendIp4(out, p.mask());
      return;
  }
}

void appendEntries(Text& out, const std::vector<NuvValueEntry>& entries, bool secret) {
  bool first = true;
  for (const NuvValueEntry& e : entries) {
    if (!first) out += ' ';
    first = false;
    appendEntry(out, e, secret);
  }
}

std::string secretDatumText(const NuvDatum& value, bool secret) {
  Text out;
  appendDatum(out, value, secret);
  return out.str();
}

std::string secretTaggedText(uint32_t tag, const NuvDatum& value, bool secret) {
  Text out;
  appendTagged(out, tag, value, secret);
  return out.str();
}

void appendOp(Text& out, const NuvOp& op, bool secret) {
  // The path gets a buffer of its own because the other overload takes it as finished text; that
  // text must not be a view into `out`, whose buffer can move while it grows.
  Text path;
  appendPath(path, op.path()->elements());
  appendOp(out, op, path.view(), secret);
}

void appendOp(Text& out, const NuvOp& op, std::string_view pathText, bool secret) {
  out += "exec ";
  out += op.name();
  out += ' ';
  out += pathText;
  // The blank belongs to the values, so an operation without any has no doubled or trailing one:
  // "exec NAME [/256] delete".
  if (!op.value()->entries().empty()) {
    out += ' ';
    appendEntries(out, op.value()->entries(), secret);
  }
  if (op.deletion()) out += " delete";
}

}  // namespace detail

std::string nuvQuoted(const std::string& s) {
  detail::Text out;
  detail::appendQuoted(out, s);
  return out.str();
}

std::string nuvDatumText(const NuvDatum& value) { return detail::secretDatumText(value, false); }

std::string nuvTaggedText(uint32_t tag, const NuvDatum& value) {
  return detail::secretTaggedText(tag, value, false);
}

namespace {

// A list, not a set: it holds one name or two, and every execution asks.
std::vector<Vyr::Name>& secretOperations() {
  static std::vector<Vyr::Name> names;
  return names;
}

}  // namespace

void secretOperationIs(const Vyr::Name& name) {
  // A name already listed is not added again, which keeps the search made for each text short.
  if (!secretOperation(name)) secretOperations().push_back(name);
}
void secretOperationDel(const Vyr::Name& name) { std::erase(secretOperations(), name); }
bool secretOperation(const Vyr::Name& name) {
  for (const Vyr::Name& n : secretOperations())
    if (n == name) return true;
  return false;
}

std::string NuvPathElement::text() const {
  detail::Text out;
  if (level) {
    out += '/';
    out.number(id);
  } else {
    detail::appendTagged(out, id, value, false);
  }
  return out.str();
}

// Orders by id, then puts a level before a value with the same id, so "/5" comes before "u32:5=1".
// Values under one tag compare as variants do, by type first: any u32 comes before any string.
bool operator<(const NuvPathElement& a, const NuvPathElement& b) {
  if (a.id != b.id) return a.id < b.id;
  if (a.level != b.level) return a.level;
  return a.value < b.value;
}

std::string NuvValueEntry::text(bool secret) const {
  detail::Text out;
  detail::appendEntry(out, *this, secret);
  return out.str();
}

// --- paths

NuvTagArray::NuvTagArray(const NuvTagArray& prefix, std::size_t more) {
  // `more` is only a hint: that many pushes can follow without moving the elements, and further
  // ones still work.
  elements_.reserve(prefix.elements_.size() + more);
  elements_.insert(elements_.end(), prefix.elements_.begin(), prefix.elements_.end());
}

// The empty value is the variant's first alternative, u32 0, the same for every level, so levels
// with equal ids compare equal.
void NuvTagArray::doPushPath(uint32_t id) { elements_.push_back({true, id, {}}); }
void NuvTagArray::doPushString(uint32_t tag, const Vyr::String8& value) {
  elements_.push_back({false, tag, value});
}
void NuvTagArray::doPushU32(uint32_t tag, uint32_t value) { elements_.push_back({false, tag, value}); }
void NuvTagArray::doPushIpAddr(uint32_t tag, const Kavel::IpAddr& value) {
  elements_.push_back({false, tag, value});
}
void NuvTagArray::doPushIp6Addr(uint32_t tag, const Kavel::Ip6Addr& value) {
  elements_.push_back({false, tag, value});
}
void NuvTagArray::doPushPrefix(uint32_t tag, const Kavel::IpPrefix& value) {
  elements_.push_back({false, tag, value});
}
void NuvTagArray::doPushIp6Prefix(uint32_t tag, const Kavel::Ip6Prefix& value) {
  elements_.push_back({false, tag, value});
}

std::string nuvPathText(const std::vector<NuvPathElement>& elements) {
  detail::Text out;
  detail::appendPath(out, elements);
  return out.str();
}

// --- value arrays

using Kind = NuvValueEntry::Kind;

Vyr::Ptr<NuvValueTagArray> NuvValueTagArray::NuvValueTagArrayIs() { return Vyr::make<NuvValueTagArray>(); }

// The argument's type picks the variant's alternative, and with it the printed type: the same 1
// reads "u32:" from here and "flag:" from a bool. The 0 fills the second tag, which only prefix
// entries print.
void NuvValueTagArray::doPushU32(uint32_t tag, uint32_t value) { entryIs({Kind::push, tag, 0, value, {}}); }
void NuvValueTagArray::doPushFlag(uint32_t tag, bool value) { entryIs({Kind::push, tag, 0, value, {}}); }
void NuvValueTagArray::doPushString(uint32_t tag, const Vyr::String8& value) {
  entryIs({Kind::push, tag, 0, value, {}});
}
void NuvValueTagArray::doPushIpAddr(uint32_t tag, const Kavel::IpAddr& value) {
  entryIs({Kind::push, tag, 0, value, {}});
}
void NuvValueTagArray::doPushIp6Addr(uint32_t tag, const Kavel::Ip6Addr& value) {
  entryIs({Kind::push, tag, 0, value, {}});
}
void NuvValueTagArray::doPushPrefixLen(uint32_t addrTag, uint32_t lenTag, const Kavel::IpPrefix& prefix) {
  entryIs({Kind::prefixLen, addrTag, lenTag, prefix, {}});
}
// Stores the same data as the length form; the kind alone makes the text show a mask.
void NuvValueTagArray::doPushPrefixMask(uint32_t addrTag, uint32_t maskTag, const Kavel::IpPrefix& prefix) {
  entryIs({Kind::prefixMask, addrTag, maskTag, prefix, {}});
}
void NuvValueTagArray::doPushIp6PrefixLen(uint32_t addrTag, uint32_t lenTag, const Kavel::Ip6Prefix& prefix) {
  entryIs({Kind::prefixLen, addrTag, lenTag, prefix, {}});
}
void NuvValueTagArray::doPushIp6PrefixMask(uint32_t addrTag, uint32_t maskTag,
                                           const Kavel::Ip6Prefix& prefix) {
  entryIs({Kind::prefixMask, addrTag, maskTag, prefix, {}});
}
void NuvValueTagArray::doPushReset(uint32_t tag) { entryIs({Kind::reset, tag, 0, {}, {}}); }

std::string NuvValueTagArray::text(bool secret) const {
  detail::Text out;
  detail::appendEntries(out, entries_, secret);
  return out.str();
}

// The pointer refers to a member of the array object, so it is valid only while something holds
// that object.
nuv_value_tag_array_t* NuvValueTagArrayAccessor::get(const Vyr::Ptr<NuvValueTagArray>& array) {
  return array ? &array->raw_ : nullptr;
}

// --- operations

NuvOp::NuvOp(Vyr::Name name, Vyr::Ptr<NuvTagArray> path)
    : name_(std::move(name)),
      path_(path ? std::move(path) : Vyr::make<NuvTagArray>()),
      value_(NuvValueTagArray::NuvValueTagArrayIs()) {}

// A null path becomes an empty one in the constructor, which also makes an empty value array, so
// neither needs a null check later.
Vyr::Ptr<NuvOp> NuvOp::NuvOpIs(Vyr::Name name, Vyr::Ptr<NuvTagArray> path) {
  return Vyr::Ptr<NuvOp>(new NuvOp(std::move(name), std::move(path)));
}

// The doSet methods pass a value and a default of one type, which lets the text name the type once
// for both.
void NuvOp::setIs(uint32_t tag, NuvDatum value, NuvDatum dflt) {
  value_->entryIs({Kind::set, tag, 0, std::move(value), std::move(dflt)});
}
void NuvOp::doSetU32(uint32_t tag, uint32_t value, uint32_t dflt) { setIs(tag, value, dflt); }
void NuvOp::doSetFlag(uint32_t tag, bool value, bool dflt) { setIs(tag, value, dflt); }
void NuvOp::doSetString(uint32_t tag, const Vyr::String8& value, const Vyr::String8& dflt) {
  setIs(tag, value, dflt);
}
void NuvOp::doSetIpAddr(uint32_t tag, const Kavel::IpAddr& value, const Kavel::IpAddr& dflt) {
  setIs(tag, value, dflt);
}
void NuvOp::doSetIp6Addr(uint32_t tag, const Kavel::Ip6Addr& value, const Kavel::Ip6Addr& dflt) {
  setIs(tag, value, dflt);
}

// Null becomes a fresh empty array, since setIs and appendOp use value_ unchecked. Entries set
// earlier stay with the old array, so call this before the doSet methods.
void NuvOp::valueIs(Vyr::Ptr<NuvValueTagArray> value) {
  value_ = value ? std::move(value) : NuvValueTagArray::NuvValueTagArrayIs();
}

std::string NuvOp::text() const {
  detail::Text out;
  // The list is asked at each rendering, so adding or removing a name also changes how existing
  // operations read.
  detail::appendOp(out, *this, secretOperation(name_));
  return out.str();
}

// The sink is asked for at each execution and not kept in the operation.
void NuvOp::doExecute() { daemonSink().executed(*this); }

// Nothing of this operation is passed on: to the sink it is the same call as a NuvCommit's.
void NuvOp::doCommit() { daemonSink().committed(); }

void NuvCommit::doCommit() { daemonSink().committed(); }

}  // namespace Rib
