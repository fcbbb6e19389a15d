// Hand-written members of the Ip6 model types.
#include "model/ip6.h"

#include <bit>

namespace Ip6 {

namespace {

int commonLeadingBits(const Kavel::Ip6Addr& a, const Kavel::Ip6Addr& b) {
  int bits = 0;
  for (std::size_t i = 0; i < a.bytes().size(); ++i) {
    // The xor promotes to int; the cast back to eight bits makes countl_zero count within the
    // byte, so 0x20 against 0x30 leaves 0x10 and adds 3.
    const auto diff = static_cast<uint8_t>(a.bytes()[i] ^ b.bytes()[i]);
    if (diff != 0) return bits + std::countl_zero(diff);
    bits += 8;
  }
  return bits;
}

}  // namespace

// Matching link-local scope outranks the number of shared leading bits, and on a full tie the
// address met first stays. With no nonzero address on the interface the result is the zero
// address, which a caller can tell by isZero().
Kavel::Ip6Addr IntfStatus::sourceAddressForDestination(const Kavel::Ip6Addr& destination) const {
  const bool linkLocalDestination = destination.isLinkLocal();
  Kavel::Ip6Addr best;
  bool found = false;
  bool bestScopeMatches = false;
  int bestBits = -1;
  for (const auto& [addrWithMask, present] : addrColl()) {
    const Kavel::Ip6Addr candidate = addrWithMask.addr();
    if (candidate.isZero()) continue;
    const bool scopeMatches = candidate.isLinkLocal() == linkLocalDestination;
    const int bits = commonLeadingBits(candidate, destination);
    if (!found || (scopeMatches && !bestScopeMatches) ||
        (scopeMatches == bestScopeMatches && bits > bestBits)) {
      best = candidate;
      found = true;
      bestScopeMatches = scopeMatches;
      bestBits = bits;
    }
  }
  return best;
}

}  // namespace Ip6
