#include "rib/nuv.h"

#include <cstdio>
#include <set>

#include "rib/daemon.h"
#include "rib/internal.h"
#include "rib/sink.h"

namespace Rib {

namespace {

const char* typeName(const NuvDatum& v) {
  static constexpr const char* names[] = {"u32", "flag", "str", "ip4", "ip6", "pfx4", "pfx6"};
  return names[v.index()];
}

template <class... F>
struct Overload : F... {
  using F::operator()...;
};

}  // namespace

namespace detail {

Kavel::Ip6Addr ip6Mask(uint8_t len) {
  Kavel::Ip6Addr::Bytes bytes{};
  for (unsigned i = 0; i < bytes.size(); ++i) {
    const unsigned bits = len > 8 * i ? len - 8 * i : 0;
    bytes[i] = bits >= 8 ? 0xff : static_cast<uint8_t>(0xff << (8 - bits));
  }
  return Kavel::Ip6Addr(bytes);
}

}  // namespace detail

std::string nuvQuoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7e) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", byte);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string nuvDatumText(const NuvDatum& value) {
  return std::visit(Overload{
                        [](uint32_t v) { return std::to_string(v); },
                        [](bool v) { return std::string(v ? "1" : "0"); },
                        [](const Vyr::String8& v) { return nuvQuoted(v); },
                        [](const auto& v) { return v.stringValue(); },
                    },
                    value);
}

std::string nuvTaggedText(uint32_t tag, const NuvDatum& value) {
  return std::string(typeName(value)) + ":" + std::to_string(tag) + "=" + nuvDatumText(value);
}

namespace detail {

std::string secretDatumText(const NuvDatum& value, bool secret) {
  if (secret)
    if (const auto* s = std::get_if<Vyr::String8>(&value); s && !s->empty()) return "<set>";
  return nuvDatumText(value);
}

std::string secretTaggedText(uint32_t tag, const NuvDatum& value, bool secret) {
  return std::string(typeName(value)) + ":" + std::to_string(tag) + "=" + secretDatumText(value, secret);
}

}  // namespace detail

namespace {

std::set<Vyr::Name>& secretOperations() {
  static std::set<Vyr::Name> names;
  return names;
}

}  // namespace

void secretOperationIs(const Vyr::Name& name) { secretOperations().insert(name); }
void secretOperationDel(const Vyr::Name& name) { secretOperations().erase(name); }
bool secretOperation(const Vyr::Name& name) { return secretOperations().contains(name); }

std::string NuvPathElement::text() const {
  return level ? "/" + std::to_string(id) : nuvTaggedText(id, value);
}

bool operator<(const NuvPathElement& a, const NuvPathElement& b) {
  if (a.id != b.id) return a.id < b.id;
  if (a.level != b.level) return a.level;
  return a.value < b.value;
}

std::string NuvValueEntry::text(bool secret) const {
  const std::string tags = std::to_string(tag) + "/" + std::to_string(secondTag) + "=";
  switch (kind) {
    case Kind::push:
      return detail::secretTaggedText(tag, value, secret);
    case Kind::set:
      return detail::secretTaggedText(tag, value, secret) + "|" + detail::secretDatumText(dflt, secret);
    case Kind::reset:
      return "reset:" + std::to_string(tag);
    case Kind::prefixLen:
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&value)) return "plen6:" + tags + p->stringValue();
      return "plen4:" + tags + std::get<Kavel::IpPrefix>(value).stringValue();
    case Kind::prefixMask:
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&value)) {
        return "pmask6:" + tags + p->addr().stringValue() + "/" + detail::ip6Mask(p->len()).stringValue();
      }
      const auto& p = std::get<Kavel::IpPrefix>(value);
      return "pmask4:" + tags + p.addr().stringValue() + "/" + p.mask().stringValue();
  }
  return {};
}

// --- paths

NuvTagArray::NuvTagArray(const NuvTagArray& prefix, std::size_t more) {
  elements_.reserve(prefix.elements_.size() + more);
  elements_.insert(elements_.end(), prefix.elements_.begin(), prefix.elements_.end());
}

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
  std::string out = "[";
  for (const NuvPathElement& e : elements) {
    if (out.size() > 1) out += ' ';
    out += e.text();
  }
  return out + "]";
}

// --- value arrays

using Kind = NuvValueEntry::Kind;

Vyr::Ptr<NuvValueTagArray> NuvValueTagArray::NuvValueTagArrayIs() { return Vyr::make<NuvValueTagArray>(); }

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
  std::string out;
  for (const NuvValueEntry& e : entries_) {
    if (!out.empty()) out += ' ';
    out += e.text(secret);
  }
  return out;
}

nuv_value_tag_array_t* NuvValueTagArrayAccessor::get(const Vyr::Ptr<NuvValueTagArray>& array) {
  return array ? &array->raw_ : nullptr;
}

// --- operations

NuvOp::NuvOp(Vyr::Name name, Vyr::Ptr<NuvTagArray> path)
    : name_(std::move(name)),
      path_(path ? std::move(path) : Vyr::make<NuvTagArray>()),
      value_(NuvValueTagArray::NuvValueTagArrayIs()) {}

Vyr::Ptr<NuvOp> NuvOp::NuvOpIs(Vyr::Name name, Vyr::Ptr<NuvTagArray> path) {
  return Vyr::Ptr<NuvOp>(new NuvOp(std::move(name), std::move(path)));
}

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

void NuvOp::valueIs(Vyr::Ptr<NuvValueTagArray> value) {
  value_ = value ? std::move(value) : NuvValueTagArray::NuvValueTagArrayIs();
}

std::string NuvOp::text() const {
  std::string out = "exec " + name_ + " " + path_->text();
  if (!value_->entries().empty()) out += " " + value_->text(secretOperation(name_));
  if (deletion_) out += " delete";
  return out;
}

void NuvOp::doExecute() { daemonSink().executed(*this); }

void NuvOp::doCommit() { daemonSink().committed(); }

void NuvCommit::doCommit() { daemonSink().committed(); }

}  // namespace Rib
