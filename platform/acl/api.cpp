/*
 * Keeps a process-wide table of ACL rules and changes it through one state machine per change.
 * Additions and removals only queue in the machine's batch; commit() replays them on the shared
 * table, whereas remove() acts on the table at once. When the daemon sink keeps output, each call
 * is also written to the transcript and to the machine's own list, but the table changes either
 * way. The line functions read the table alone, so queued changes do not show there until they are
 * committed.
 */
#include "acl/api.h"

#include <map>
#include <utility>

#include "model/acl.h"
#include "rib/internal.h"
#include "rib/nuv.h"
#include "rib/sink.h"
#include "rib/transcript.h"

namespace AclApi {

namespace {

using Key = std::pair<Vyr::Name, Acl::AclType>;

std::map<Key, std::map<uint32_t, std::string>>& acls() {
  static std::map<Key, std::map<uint32_t, std::string>> theAcls;
  return theAcls;
}

// Under a sink that keeps nothing (benchmarks) the calls are neither written
// nor kept; the rules themselves still are, as they are the ACLs' state.
bool kept() { return Rib::daemonSink().keeps(); }

std::string n(uint64_t v) { return std::to_string(v); }
// A missing handle is written as a bare null, which the quotes keep apart from an entity that
// happens to be named null.
void appendHandle(Rib::detail::Text& out, const ApiSm::Handle& h) {
  if (h)
    Rib::detail::appendQuoted(out, h->name());
  else
    out += "null";
}

}  // namespace

ApiSm::ApiSm(Vyr::Name aclName, Acl::AclType aclType, bool standard, ApiType apiType, Handle config,
             Handle intfConfig, Handle hwConfig, Handle status, Handle statusDpDir)
    : aclName_(std::move(aclName)),
      aclType_(aclType),
      standard_(standard),
      apiType_(apiType),
      config_(std::move(config)),
      intfConfig_(std::move(intfConfig)),
      hwConfig_(std::move(hwConfig)),
      status_(std::move(status)),
      statusDpDir_(std::move(statusDpDir)) {}

Vyr::Ptr<ApiSm> ApiSm::ApiSmIs(Vyr::Name aclName, Acl::AclType aclType, bool standard, ApiType apiType,
                               Handle config, Handle intfConfig, Handle hwConfig, Handle status,
                               Handle statusDpDir) {
  Vyr::Ptr<ApiSm> sm(new ApiSm(std::move(aclName), aclType, standard, apiType, std::move(config),
                               std::move(intfConfig), std::move(hwConfig), std::move(status),
                               std::move(statusDpDir)));
  if (kept()) {
    // Written into one buffer: a string per piece, joined, cost more than
    // the call.
    static Rib::detail::Text call;
    // The buffer is static and still holds the previous call's text, so it has to be emptied
    // first.
    call.clear();
    call += "ApiSmIs ";
    call.number(static_cast<uint8_t>(aclType));
    call += standard ? " 1 " : " 0 ";
    call.number(static_cast<uint8_t>(apiType));
    // The members are read, not the parameters: those were moved into the constructor and may be
    // empty by now.
    for (const Handle* h :
         {&sm->config_, &sm->intfConfig_, &sm->hwConfig_, &sm->status_, &sm->statusDpDir_}) {
      call += ' ';
      appendHandle(call, *h);
    }
    sm->callIs(call.str());
  }
  return sm;
}

void ApiSm::callIs(std::string call) {
  Rib::detail::Text& line = Rib::detail::namedLine("acl", aclName_);
  line += call;
  Rib::transcript().lineIs(line.view());
  // Moved only after the transcript line was built from it.
  calls_.push_back(std::move(call));
}

void ApiSm::addIpRule(uint32_t seq, const Acl::IpRuleConfig& rule) {
  if (kept()) callIs("addIpRule " + n(seq) + " " + rule.text());
  // The rule is turned into text now, so the batch does not depend on the caller's object living
  // until commit().
  batch_.push_back(Add{seq, rule.text()});
}

void ApiSm::addIp6Rule(uint32_t seq, const Acl::Ip6RuleConfig& rule) {
  if (kept()) callIs("addIp6Rule " + n(seq) + " " + rule.text());
  batch_.push_back(Add{seq, rule.text()});
}

void ApiSm::removeRuleBySequence(uint32_t first, uint32_t last) {
  if (kept()) callIs("removeRuleBySequence " + n(first) + " " + n(last));
  batch_.push_back(Remove{first, last});
}

void ApiSm::dynamicIs(bool dynamic) {
  if (kept()) callIs(std::string("dynamicIs ") + (dynamic ? "1" : "0"));
  dynamic_ = dynamic;
}

void ApiSm::commit() {
  if (kept()) callIs("commit");
  // This creates an empty entry for an ACL not seen before; the last line of the function drops it
  // again if no rule ends up in it.
  auto& rules = acls()[{aclName_, aclType_}];
  for (const auto& change : batch_) {
    if (const auto* add = std::get_if<Add>(&change)) {
      // An addition with a sequence number already in use replaces that rule.
      rules[add->seq] = add->rule;
    } else {
      const auto& r = std::get<Remove>(change);
      // Both ends are included: removing 10 to 20 from rules 10, 20 and 30 leaves 30. A reversed
      // range is skipped, because its bounds could be out of order and erase() needs them in
      // order.
      if (r.first <= r.last) rules.erase(rules.lower_bound(r.first), rules.upper_bound(r.last));
    }
  }
  batch_.clear();
  // Erasing ends the life of what `rules` refers to, so this must stay the last use of it.
  if (rules.empty()) acls().erase({aclName_, aclType_});
}

void ApiSm::remove() {
  if (kept()) callIs("remove");
  acls().erase({aclName_, aclType_});
  // Without this a later commit() would apply changes queued before the removal.
  batch_.clear();
}

std::vector<std::string> aclLines() {
  std::vector<std::string> lines;
  for (const auto& [key, rules] : acls()) {
    for (const auto& [seq, rule] : rules) {
      lines.push_back(Rib::nuvQuoted(key.first) + " " + n(static_cast<uint8_t>(key.second)) + " " + n(seq) +
                      " " + rule);
    }
  }
  return lines;
}

std::vector<std::string> aclStateLines(const Acl::Config* config) {
  std::vector<std::string> lines = aclLines();
  if (!config) return lines;
  for (const auto& [type, cp] : config->cpAclTypeConfigColl())
    for (const auto& [vrf, services] : cp->serviceAclColl())
      for (const auto& [name, service] : services->serviceColl())
        lines.push_back("binding " + n(static_cast<uint8_t>(type)) + " " + Rib::nuvQuoted(vrf.name()) + " " +
                        Rib::nuvQuoted(name) + " acl=" + Rib::nuvQuoted(service->aclName()) +
                        " protocol=" + n(service->protocol()) + " port=" + n(service->port()) + " sport=" +
                        n(service->sport()) + " vrf=" + Rib::nuvQuoted(service->vrfName().name()));
  return lines;
}

void aclReset() { acls().clear(); }

}  // namespace AclApi
