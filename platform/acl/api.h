// The ACL interface: one state machine per ACL change, and its stand-in.
//
// ApiSmIs makes a new state machine for the ACL named `aclName` of
// `aclType`. A rule batch (ApiType::ruleBatch) collects rule additions and
// removals; commit() applies them, in call order, to the ACL of that name and
// type, and a later commit applies only what came after. remove() deletes the
// ACL of that name and type with all its rules and drops what the batch
// collected. The configuration, interface, hardware, status and status
// directory handles are only kept.
//
// Every call appends one transcript line (rib/transcript.h) naming the ACL:
//   acl "NAME" ApiSmIs TYPE STANDARD APITYPE CONFIG INTF HW STATUS DIR
//   acl "NAME" addIpRule SEQ src=10.0.0.1/255.255.255.255[ ttl=OP:VALUE]
//   acl "NAME" addIp6Rule SEQ src=2001:db8::1/128[ ttl=OP:VALUE]
//   acl "NAME" removeRuleBySequence FIRST LAST
//   acl "NAME" dynamicIs 1|0
//   acl "NAME" commit
//   acl "NAME" remove
// Numbers and enum values are decimal, bools 1 or 0, a handle is the entity's
// quoted name or null. The state machine keeps its own calls (the line
// without `acl "NAME" `), in order, in calls(). Switching notifications on
// or off is kept, not written.
//
// The ACLs that commits built (aclLines): one line per rule,
//   "NAME" TYPE SEQ RULE
// sorted by name, type and sequence number.
//
// The ACL state (aclStateLines): those lines, then one line per service
// binding of a control-plane ACL configuration,
//   binding TYPE VRF SERVICE acl="NAME" protocol=P port=N sport=N vrf=VRF
// in the configuration's order (type, VRF, service). A VRF's service
// directory without services binds nothing and has no line. Nothing of it is
// kept apart from the ACLs and the configuration it reads.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "acl/rule.h"
#include "vyr/entity.h"
#include "vyr/ptr.h"

namespace Acl {
class Config;
}

namespace AclApi {

enum class ApiType : uint8_t { ruleBatch = 0, removal = 1 };

class ApiSm : public Vyr::PtrInterface {
 public:
  using Handle = Vyr::Ptr<const Vyr::Entity>;

  static Vyr::Ptr<ApiSm> ApiSmIs(Vyr::Name aclName, Acl::AclType aclType, bool standard, ApiType apiType,
                                 Handle config, Handle intfConfig, Handle hwConfig, Handle status,
                                 Handle statusDpDir);

  const Vyr::Name& aclName() const { return aclName_; }
  Acl::AclType aclType() const { return aclType_; }
  bool standard() const { return standard_; }
  ApiType apiType() const { return apiType_; }
  const Handle& config() const { return config_; }
  const Handle& intfConfig() const { return intfConfig_; }
  const Handle& hwConfig() const { return hwConfig_; }
  const Handle& status() const { return status_; }
  const Handle& statusDpDir() const { return statusDpDir_; }

  void addIpRule(uint32_t seq, const Acl::IpRuleConfig& rule);
  void addIp6Rule(uint32_t seq, const Acl::Ip6RuleConfig& rule);
  // Removes the rules numbered first to last, both included.
  void removeRuleBySequence(uint32_t first, uint32_t last);
  bool dynamic() const { return dynamic_; }
  void dynamicIs(bool dynamic);
  void commit();
  void remove();

  bool notificationActive() const { return notificationActive_; }
  void hasNotificationActiveIs(bool active) override { notificationActive_ = active; }

  const std::vector<std::string>& calls() const { return calls_; }

 private:
  ApiSm(Vyr::Name aclName, Acl::AclType aclType, bool standard, ApiType apiType, Handle config,
        Handle intfConfig, Handle hwConfig, Handle status, Handle statusDpDir);
  void callIs(std::string call);

  struct Add {
    uint32_t seq;
    std::string rule;
  };
  struct Remove {
    uint32_t first;
    uint32_t last;
  };

  Vyr::Name aclName_;
  Acl::AclType aclType_;
  bool standard_;
  ApiType apiType_;
  Handle config_, intfConfig_, hwConfig_, status_, statusDpDir_;
  bool dynamic_ = false;
  bool notificationActive_ = false;
  std::vector<std::variant<Add, Remove>> batch_;
  std::vector<std::string> calls_;
};

std::vector<std::string> aclLines();
// The ACLs and the service bindings of `config` (none when null).
std::vector<std::string> aclStateLines(const Acl::Config* config);
// Forgets every ACL.
void aclReset();

}  // namespace AclApi
