// ACL rules as the ACL interface (acl/api.h) takes them: a source match and an
// optional TTL condition. Every other field of a rule is at its default and
// not modelled here.
#pragma once

#include <cstdint>
#include <string>

#include "kavel/ip.h"

namespace Acl {

enum class AclType : uint8_t { ipv4 = 0, ipv6 = 1 };

// A TTL condition: operator and value; operator 0 means no condition.
struct TtlCondition {
  uint8_t op = 0;
  uint8_t value = 0;
};

struct IpFilter {
  Kavel::IpAddr source;
  Kavel::IpAddr sourceMask;  // leading ones
  TtlCondition ttl;
};

struct Ip6Filter {
  Kavel::Ip6Addr source;
  uint8_t sourceLen = 0;
  TtlCondition ttl;
};

struct IpRuleConfig {
  IpFilter filter;
  // "src=ADDR/MASK", then " ttl=OP:VALUE" when there is a condition.
  std::string text() const;
};

struct Ip6RuleConfig {
  Ip6Filter filter;
  // "src=ADDR/LEN", then " ttl=OP:VALUE" when there is a condition.
  std::string text() const;
};

}  // namespace Acl
