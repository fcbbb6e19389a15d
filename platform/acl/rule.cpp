/*
 * Writes a rule as the text that the ACL state machines queue and print, leaving out the TTL
 * condition when its operator is zero.
 */
#include "acl/rule.h"

namespace Acl {

namespace {

std::string ttlText(const TtlCondition& ttl) {
  if (ttl.op == 0) return {};
  return " ttl=" + std::to_string(ttl.op) + ":" + std::to_string(ttl.value);
}

}  // namespace

std::string IpRuleConfig::text() const {
  return "src=" + filter.source.stringValue() + "/" + filter.sourceMask.stringValue() + ttlText(filter.ttl);
}

std::string Ip6RuleConfig::text() const {
  return "src=" + filter.source.stringValue() + "/" + std::to_string(filter.sourceLen) + ttlText(filter.ttl);
}

}  // namespace Acl
