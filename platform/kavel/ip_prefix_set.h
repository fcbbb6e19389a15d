// A counted set of IPv4-or-IPv6 prefixes.
//
// prefixIs(p, true) adds p, prefixIs(p, false) takes it out; adding a prefix
// that is there, or taking out one that is not, changes nothing. A walk goes
// in ascending prefix order (IPv4 before IPv6, see kavel/ip.h).
#pragma once

#include <cstddef>
#include <set>

#include "kavel/ip.h"
#include "vyr/ptr.h"

namespace Kavel {

class IpGenPrefixSet : public Vyr::PtrInterface {
 public:
  using const_iterator = std::set<IpGenPrefix>::const_iterator;

  static Vyr::Ptr<IpGenPrefixSet> IpGenPrefixSetIs() { return Vyr::make<IpGenPrefixSet>(); }

  void prefixIs(const IpGenPrefix& prefix, bool member) {
    if (member) {
      prefixes_.insert(prefix);
    } else {
      prefixes_.erase(prefix);
    }
  }
  bool prefix(const IpGenPrefix& prefix) const { return prefixes_.contains(prefix); }
  std::size_t size() const noexcept { return prefixes_.size(); }
  bool empty() const noexcept { return prefixes_.empty(); }
  const_iterator begin() const noexcept { return prefixes_.begin(); }
  const_iterator end() const noexcept { return prefixes_.end(); }

 private:
  std::set<IpGenPrefix> prefixes_;
};

}  // namespace Kavel
