// Placeholders of the per-neighbor reactor until its handlers are written.
#include "neighbor/neighbor_config.h"
#include "root/trace.h"
#include "transport/update_src_ip_status_sm.h"

namespace Corvex {

using Sm = BgpConfigSm;

// The defaulted destructor just lets the members release what they hold; it runs no retirement
// step. neighbor_config.cpp defines this and several members below with full bodies, and a program
// may link only one definition of each.
Sm::VyrNeighborConfig::~VyrNeighborConfig() = default;
// Sends no operation and leaves asNumberInUse_ and peerGroupConfigInUse_ untouched.
void Sm::VyrNeighborConfig::addPeer() {}
// Only traces. An unbound reactor is fine here, because key() then yields the empty key.
void Sm::VyrNeighborConfig::deletePeer() { CORVEX_TRACE(8, this, "for " << key()); }
// With both group tests false, a peer group counts as neither static nor dynamic, so code that
// asks them neither fans out to members nor pushes for the group itself.
bool Sm::VyrNeighborConfig::isStaticPeerGroup() const { return false; }
bool Sm::VyrNeighborConfig::isDynamicPeerGroup() const { return false; }
// Stores the value without comparing it to the old one; handleMaintTrigger is empty below, so a
// change has nothing to run.
void Sm::VyrNeighborConfig::maintTriggerIs(bool trigger) { maintTrigger_ = trigger; }
// Queues no request, which leaves removeBgpTtlSecServiceAcl nothing to take back; the two belong
// together.
void Sm::VyrNeighborConfig::configureBgpTtlSecAcl(bool, uint32_t, bool) {}
void Sm::VyrNeighborConfig::removeBgpTtlSecServiceAcl() {}
// The base class must be named: an unqualified call would reach this override again and recurse
// without end.
void Sm::VyrNeighborConfig::hasNotificationActiveIs(bool active) { Reactor::hasNotificationActiveIs(active); }
void Sm::VyrNeighborConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  // Rebinding is left to the base class, and no handler is replayed from here.
  Reactor::notifierIs(notifier);
}
// Handlers are run through member pointers, so each one listed needs a definition to link even
// while its body is empty. Running one sends and commits nothing.
void Sm::VyrNeighborConfig::handleImportLocalPref() {}
void Sm::VyrNeighborConfig::handleExportLocalPref() {}
void Sm::VyrNeighborConfig::handleSoftReconfigInbound() {}
void Sm::VyrNeighborConfig::handleLocalAs() {}
void Sm::VyrNeighborConfig::handleKeepaliveTime() {}
void Sm::VyrNeighborConfig::handleHoldTime() {}
void Sm::VyrNeighborConfig::handleIdleHoldTime() {}
void Sm::VyrNeighborConfig::handleRouteMapIn() {}
void Sm::VyrNeighborConfig::handleRouteMapOut() {}
void Sm::VyrNeighborConfig::handleRouteMapAfV4UniIn() {}
void Sm::VyrNeighborConfig::handleRouteMapAfV4UniOut() {}
void Sm::VyrNeighborConfig::handleRouteMapAfV6UniIn() {}
void Sm::VyrNeighborConfig::handleRouteMapAfV6UniOut() {}
void Sm::VyrNeighborConfig::handlePrefixListAfV4UniIn() {}
void Sm::VyrNeighborConfig::handlePrefixListAfV4UniOut() {}
void Sm::VyrNeighborConfig::handlePrefixListAfV6UniIn() {}
void Sm::VyrNeighborConfig::handlePrefixListAfV6UniOut() {}
void Sm::VyrNeighborConfig::handleMaxRoutes() {}
void Sm::VyrNeighborConfig::handleMaxAcceptedRoutes() {}
void Sm::VyrNeighborConfig::handlePassword() {}
void Sm::VyrNeighborConfig::handleNextHopSelf() {}
void Sm::VyrNeighborConfig::handleNextHopPeer() {}
// Builds no update-source dispatcher, so hasNotificationActiveIs above has none from here to
// switch.
void Sm::VyrNeighborConfig::handleUpdateSrcIntf() {}
void Sm::VyrNeighborConfig::handleRouteToPeer() {}
void Sm::VyrNeighborConfig::handleEbgpMultiHop() {}
void Sm::VyrNeighborConfig::handleBgpTtlSecMaxHop() {}
void Sm::VyrNeighborConfig::handleRRClient() {}
void Sm::VyrNeighborConfig::handleNeighborShutdown() {}
void Sm::VyrNeighborConfig::handleDontCapabilityNegotiate() {}
void Sm::VyrNeighborConfig::handleDescription() {}
// policy_communities.cpp holds full bodies for this handler, the next one and handleLinkBw;
// linking both definitions of one breaks the one-definition rule.
void Sm::VyrNeighborConfig::handleSendCommunity() {}
void Sm::VyrNeighborConfig::handleSendCommunityLinkBandwidth() {}
void Sm::VyrNeighborConfig::handleRemovePrivateAs() {}
void Sm::VyrNeighborConfig::handleLocalIp6Addr() {}
void Sm::VyrNeighborConfig::handleRemoteIp6Addr() {}
void Sm::VyrNeighborConfig::handleLocalIp4Addr() {}
void Sm::VyrNeighborConfig::handleAutoLocalAddr() {}
void Sm::VyrNeighborConfig::handleAfV4Uni() {}
void Sm::VyrNeighborConfig::handleAfV6Uni() {}
void Sm::VyrNeighborConfig::handleAfV4UniLab() {}
void Sm::VyrNeighborConfig::handleAfV6UniLab() {}
// Never sets gracefulRestartConfigured_, which matches a deletePeer that uncounts nothing.
void Sm::VyrNeighborConfig::handleGracefulRestart() {}
void Sm::VyrNeighborConfig::handleGrHelper() {}
void Sm::VyrNeighborConfig::handleOutDelay() {}
void Sm::VyrNeighborConfig::handleLinkBwDelay() {}
void Sm::VyrNeighborConfig::handleAllowAs() {}
void Sm::VyrNeighborConfig::handleWeight() {}
void Sm::VyrNeighborConfig::handleWeightV4() {}
void Sm::VyrNeighborConfig::handleWeightV6() {}
void Sm::VyrNeighborConfig::handleAPRecv() {}
void Sm::VyrNeighborConfig::handleAPRecvIPv4Uni() {}
void Sm::VyrNeighborConfig::handleAPRecvIPv6Uni() {}
void Sm::VyrNeighborConfig::handleAPRecvIPv4LabeledUni() {}
// The overloads taking an AddPathAppType are separate members; these empty bodies do not define
// them.
void Sm::VyrNeighborConfig::handleAPSend() {}
void Sm::VyrNeighborConfig::handleAPSendIPv4Uni() {}
void Sm::VyrNeighborConfig::handleAPSendIPv6Uni() {}
void Sm::VyrNeighborConfig::handleStall() {}
void Sm::VyrNeighborConfig::handleSockFault() {}
void Sm::VyrNeighborConfig::handlePassive() {}
void Sm::VyrNeighborConfig::handleRemotePort() {}
void Sm::VyrNeighborConfig::handleBfdEnabledState() {}
void Sm::VyrNeighborConfig::handleLinkBw() {}
void Sm::VyrNeighborConfig::handleDefaultOriginate() {}
void Sm::VyrNeighborConfig::handleDefaultOriginateV4Uni() {}
void Sm::VyrNeighborConfig::handleDefaultOriginateV6Uni() {}
void Sm::VyrNeighborConfig::handleEnforceFirstAs() {}
void Sm::VyrNeighborConfig::handleMetricOut() {}
void Sm::VyrNeighborConfig::handleV6NextHop() {}
// Leaves the maintenance fields at their initial values: no route map, and false for both flags.
void Sm::VyrNeighborConfig::handleMaintInitialized() {}
void Sm::VyrNeighborConfig::handleMaintTrigger() {}

}  // namespace Corvex
