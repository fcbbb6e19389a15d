#include "neighbor/handler_shape.h"

#include <cmath>
#include <vector>

namespace Corvex::NeighborShape {

// Texts are turned into strings only while the level is on.
void tracePrefixed(int level, const Reactor& r, std::string_view text, const Site& site) {
  if (!traceHandle().enabled(level)) return;
  ::Corvex::tracePrefixed(level, static_cast<const void*>(&r), std::string(text), site);
}

void traceText(int level, std::string_view text, const Site& site) {
  if (!traceHandle().enabled(level)) return;
  ::Corvex::traceText(level, std::string(text), site);
}

Vyr::Ptr<const Config> groupLink(const Reactor& r, const Site& site) {
  const Config& own = *r.watched();
  if (own.isPeerGroup()) return nullptr;
  const Vyr::Ptr<BgpConfigSm::VyrNeighborAsConfig> gate = r.bgpConfigSm()->vyrNeighborAsConfig(own.key());
  if (!gate) {
    if (traceHandle().enabled(1)) {
      std::ostringstream text;
      text << "no remote-AS gate for " << r.key() << ": taken as without peer group";
      tracePrefixed(1, r, text.str(), site);
    }
    return nullptr;
  }
  return gate->peerGroupConfig();
}

void fanOut(Reactor& r, Handler handler) {
  if (!r.isStaticPeerGroup()) return;
  BgpConfigSm& sm = *r.bgpConfigSm();
  const Vyr::Ptr<BgpConfigSm::VyrDefaultNeighborAsConfig> group = sm.vyrDefaultNeighborAsConfig(r.key());
  // The keys first: the set is walked as it stands when the group's run starts.
  const std::vector<Routing::Bgp::PeerConfigKey> members = group->peerGroupPeerColl().keys();
  for (const Routing::Bgp::PeerConfigKey& member : members)
    if (const Vyr::Ptr<Reactor> reactor = sm.vyrNeighborConfig(member)) (reactor.ptr()->*handler)();
}

bool pushesForItself(const Reactor& r) { return !r.watched()->isPeerGroup() || r.isDynamicPeerGroup(); }

bool membersThenGate(Reactor& r, Handler handler) {
  fanOut(r, handler);
  return pushesForItself(r);
}

Vyr::Ptr<const Config> source(const Reactor& r, Present present, const Site& site) {
  const Config& own = *r.watched();
  if ((own.*present)()) {
    traceText(8, "Present in neighbor config", site);
    return Vyr::Ptr<const Config>(&own);
  }
  if (const Vyr::Ptr<const Config> group = groupLink(r, site); group && ((*group).*present)()) {
    if (traceHandle().enabled(8)) {
      std::ostringstream text;
      text << "Present in peer-group config " << group->key();
      traceText(8, text.str(), site);
    }
    return group;
  }
  traceText(8, "Attribute not present", site);
  return nullptr;
}

Operation::Operation(const Reactor& r, const char* name, Nuv::PeerTag tag, const Site& site)
    : reactor_(r),
      site_(site),
      op_(Rib::NuvOp::NuvOpIs(name, r.nuvPath())),
      dynamic_(r.isDynamicPeerGroup()),
      tag_(tag.of(dynamic_)) {}

void Operation::executeAndCommit() const {
  op_->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex::NeighborShape
