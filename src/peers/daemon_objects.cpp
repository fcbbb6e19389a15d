// The daemon objects behind a dynamic peer group (its two allow lists and
// their entries, the group object, its network list and entries) and the two
// per-peer pushes whose path is a neighbor or one listen-range prefix of a
// dynamic peer group. Each function builds its operations from its
// arguments, executes and commits each one, and reports nothing.
#include "core/nuv_root_path.h"
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"

namespace Corvex {

using Instance = BgpConfigSm;
using Routing::Bgp::PeerConfigKey;

namespace {

// Shared by creation, deletion, the entries and the group object's reference, which find the same
// lists only because they build the name from one prefix.
const Vyr::String8 allowListPrefix = ".BGP_ALLOW";

// Takes the bare peer-group name: group "LEAF" gives ".BGP_ALLOWLEAF".
Vyr::String8 allowListName(const Vyr::String8& peergroupName) { return allowListPrefix + peergroupName; }

// The allow list of one family: the VRF's prefix, the allow lists, the list.
Vyr::Ptr<Rib::NuvTagArray> allowListPath(const L3::VrfName& vrfName, bool ipv6, const Vyr::String8& name) {
  // The pushes run from the root downwards, so their order is the address. The two families use
  // different last tags, which lets an IPv4 and an IPv6 list share one name. Callers may extend
  // the returned path, as doPushStandardAclEntry does with a sequence number.
  Vyr::Ptr<Rib::NuvTagArray> path = getNuvRootPath(vrfName);
  path->doPushPath(Nuv::Path::vrfConfig);
  path->doPushPath(Nuv::Path::allowList);
  path->doPushString(ipv6 ? Nuv::Path::allowListV6 : Nuv::Path::allowListV4, name);
  return path;
}

// Wraps the name in a peer-group key, so the group object gets its path from the same peerNuvPath
// that serves neighbors.
Vyr::Ptr<Rib::NuvTagArray> peerGroupPath(const Instance& sm, const Vyr::String8& peergroupName) {
  return sm.peerNuvPath(PeerConfigKey::peerGroupKey(peergroupName));
}

// The list hangs below the group object and is keyed by the group's name once more. Creation,
// entries and per-peer pushes take the path from here and so address one list.
Vyr::Ptr<Rib::NuvTagArray> networkListPath(const Instance& sm, const Vyr::String8& peergroupName) {
  Vyr::Ptr<Rib::NuvTagArray> path = peerGroupPath(sm, peergroupName);
  path->doPushString(Nuv::Path::networkList, peergroupName);
  return path;
}

// A neighbor, or one listen-range prefix of a dynamic peer group; null, with
// a level-1 trace, for a key that names neither.
Vyr::Ptr<Rib::NuvTagArray> perPeerPath(const Instance& sm, const PeerConfigKey& key,
                                       const Vyr::String8& prefix, const char* operation) {
  // Tested before a path is built; callers must take null as "send nothing" and return.
  if (!peerHasNuvPath(key)) {
    CORVEX_TRACE(1, &sm,
                 operation << ": peer key '" << key << "' of VRF " << sm.vrfName()
                           << " names no neighbor or peer group: not sent");
    return nullptr;
  }
  // For a neighbor the prefix is ignored. For a group it is the entry's key, so it must be the
  // same text that doPushPeerGroupNetworkListEntry used, the prefix's stringValue().
  if (!key.isPeerGroup()) return sm.peerNuvPath(key);
  Vyr::Ptr<Rib::NuvTagArray> path = networkListPath(sm, key.name());
  path->doPushString(Nuv::Path::networkListEntry, prefix);
  return path;
}

// A router-level switch that the group object carries: its flag, and the
// value when neither VRF sets it.
struct GroupSwitch {
  // Doubles as the row's identity: doPushPeerGroupSwitch finds the row by comparing this member
  // pointer with its caller's.
  Ip::TristateBool (Routing::Bgp::Config::*attr)() const;
  uint32_t tag;
  bool unset;
};
constexpr GroupSwitch kGroupLogNeighborChanges{&Routing::Bgp::Config::logNeighborChanges,
                                               Nuv::PeerGroup::logNeighborChanges, true};
// With neither VRF setting them, IPv4 unicast falls back to on and IPv6 unicast, in the next row,
// to off.
constexpr GroupSwitch kGroupAfV4Uni{&Routing::Bgp::Config::defaultV4Uni, Nuv::PeerGroup::afV4Uni, true};
constexpr GroupSwitch kGroupAfV6Uni{&Routing::Bgp::Config::defaultV6Uni, Nuv::PeerGroup::afV6Uni, false};
// Serves the lookup in doPushPeerGroupSwitch only. doCreatePeerGroup names its rows one by one, so
// a new switch needs a row here and a setSwitch call there.
constexpr GroupSwitch kGroupSwitches[] = {kGroupLogNeighborChanges, kGroupAfV4Uni, kGroupAfV6Uni};

// Builds the mask byte by byte from the prefix length. For /61, bytes 0 to 6 become 0xff, byte 7
// has 61 - 56 = 5 bits left and becomes 0xff << 3 cut to 0xf8, and the rest stay zero.
Kavel::Ip6Addr ip6Mask(uint8_t len) {
  Kavel::Ip6Addr::Bytes bytes{};
  for (uint8_t i = 0; i < bytes.size(); ++i) {
    // Bits of the prefix left from this byte on. It goes negative past the prefix's end (length 0,
    // byte 1 gives -8), where neither branch runs and the byte keeps its zero.
    const int bits = static_cast<int>(len) - 8 * i;
    if (bits >= 8)
      bytes[i] = 0xff;
    else if (bits > 0)
      bytes[i] = static_cast<uint8_t>(0xff << (8 - bits));
  }
  return Kavel::Ip6Addr(bytes);
}

// The allow list `name` of both families, IPv4 first: written with its name
// or (reset) deleted, one commit each.
void pushAllowList(const L3::VrfName& vrfName, const Vyr::String8& name, bool reset) {
  for (const bool ipv6 : {false, true}) {
    Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("AllowAcl", allowListPath(vrfName, ipv6, name));
    // A deletion carries no values; the path alone says which list goes.
    if (reset)
      op->deletionIs(true);
    else
      op->value()->doPushString(Nuv::AllowAcl::name, name);
    op->doExecute();
    Rib::NuvCommit::doCommit();
  }
}

}  // namespace

// Creates both families' lists, whichever families the group's prefixes use, so an entry of either
// family has its list. Does nothing while the VRF's status is not enabled.
void Instance::doCreateStandardAcl(const Vyr::String8& peergroupName) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " on " << peergroupName);
  if (!vrfNuvStatusEnabled()) return;
  pushAllowList(vrfName_, allowListName(peergroupName), false);
}

// Despite the parameter's name this wants the peer group's name; a finished list name would get
// the prefix twice and address another list.
void Instance::doDeleteStandardAcl(const Vyr::String8& name) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " on " << name);
  if (!vrfNuvStatusEnabled()) return;
  pushAllowList(vrfName_, allowListName(name), true);
}

// The sequence number is the entry's key within its family's list. A reset must therefore repeat
// the number the entry was written with and pass a network of the same family; the address and
// length play no part in the deletion.
void Instance::doPushStandardAclEntry(const Vyr::String8& peergroupName, const Kavel::IpGenPrefix& network,
                                      bool reset, uint32_t seqno) {
  CORVEX_TRACE(8, this,
               "for VRF " << vrfName_ << " on " << peergroupName << " prefix " << network.stringValue()
                          << " reset " << (reset ? 1 : 0) << " seqno " << seqno);
  if (!vrfNuvStatusEnabled()) return;
  // The network's family picks the list here and must also pick the address and mask tags below.
  Vyr::Ptr<Rib::NuvTagArray> path = allowListPath(vrfName_, network.isV6(), allowListName(peergroupName));
  path->doPushU32(Nuv::Path::allowListSeqno, seqno);
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("AllowAclEntry", path);
  if (reset) {
    op->deletionIs(true);
  } else {
    Rib::NuvValueTagArray& values = *op->value();
    values.doPushU32(Nuv::AllowAclEntry::seqno, seqno);
    // The deny flag is sent as false, so these entries permit their prefix.
    values.doPushFlag(Nuv::AllowAclEntry::deny, false);
    if (network.isV6()) {
      values.doPushIp6Addr(Nuv::AllowAclEntry::addr6, network.v6Prefix().addr());
      // The IPv6 mask is worked out from the length, while the IPv4 prefix supplies its own.
      values.doPushIp6Addr(Nuv::AllowAclEntry::mask6, ip6Mask(network.len()));
    } else {
      values.doPushIpAddr(Nuv::AllowAclEntry::addr4, network.v4Prefix().addr());
      values.doPushIpAddr(Nuv::AllowAclEntry::mask4, network.v4Prefix().mask());
    }
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// Works in three commits: the group with its name and allow list, then its switches and limits,
// then the empty network list that later entries go into.
void Instance::doCreatePeerGroup(const Vyr::String8& peergroupName) {
  // Sent whether or not the daemon serves the VRF.
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " on " << peergroupName);
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("PeerGroup", peerGroupPath(*this, peergroupName));
  op->value()->doPushString(Nuv::PeerGroup::name, peergroupName);
  // Only a reference by name; the lists themselves are written by doCreateStandardAcl.
  op->value()->doPushString(Nuv::PeerGroup::allowList, allowListName(peergroupName));
  op->doExecute();
  Rib::NuvCommit::doCommit();

  const Vyr::Ptr<const Routing::Bgp::Config> own = config();
  const Vyr::Ptr<const Routing::Bgp::Config> dflt = defaultVrfConfig();
  // Traces and carries on: the group is still completed, with vrfSwitch given each row's fallback.
  // The text says "default VRF" only when the VRF's own configuration is there.
  if (!own || !dflt) {
    CORVEX_TRACE(1, this,
                 "peer group " << peergroupName << " of VRF " << vrfName_ << ": no "
                               << (own ? "default VRF " : "") << "configuration, switches unset");
  }
  // Captures the operation by reference, so the switches join the limits in the second execution
  // below.
  auto setSwitch = [this, &op](const GroupSwitch& s) {
    op->doSetFlag(s.tag, vrfSwitch(s.attr, s.unset), false);
  };
  setSwitch(kGroupLogNeighborChanges);
  op->doSetFlag(Nuv::PeerGroup::dynamic, true, false);
  op->doSetFlag(Nuv::PeerGroup::sendCommunity, true, false);
  setSwitch(kGroupAfV4Uni);
  setSwitch(kGroupAfV6Uni);
  op->doSetU32(Nuv::PeerGroup::maxRoutes, Nuv::PeerGroup::defaultMaxRoutes, Nuv::unsetU32);
  op->doSetU32(Nuv::PeerGroup::maxAcceptedRoutes, Nuv::unsetU32, Nuv::unsetU32);
  op->doExecute();
  Rib::NuvCommit::doCommit();

  // Comes after the group's commit because the list's path lies below the group object.
  Vyr::Ptr<Rib::NuvOp> list =
      Rib::NuvOp::NuvOpIs("PeerGroupNetworkList", networkListPath(*this, peergroupName));
  list->value()->doPushString(Nuv::NetworkList::groupName, peergroupName);
  list->doExecute();
  Rib::NuvCommit::doCommit();
}

// Resends one switch with its current value, leaving the group's other settings out of the
// operation. A getter without a row in kGroupSwitches is ignored without a trace.
void Instance::doPushPeerGroupSwitch(const Vyr::String8& peergroupName,
                                     Ip::TristateBool (Routing::Bgp::Config::*attr)() const) {
  const GroupSwitch* s = nullptr;
  for (const GroupSwitch& row : kGroupSwitches)
    if (row.attr == attr) s = &row;
  if (!s) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " on " << peergroupName);
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("PeerGroup", peerGroupPath(*this, peergroupName));
  op->doSetFlag(s->tag, vrfSwitch(s->attr, s->unset), false);
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

void Instance::doDeletePeerGroup(const Vyr::String8& peergroupName) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " on " << peergroupName);
  if (!vrfNuvStatusEnabled()) return;
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("PeerGroup", peerGroupPath(*this, peergroupName));
  op->deletionIs(true);
  op->doExecute();
  Rib::NuvOp::doCommit();
}

// Adds or deletes one listen range of a dynamic group. The prefix text is the key, so a reset
// needs only the group and the network; remoteAs and filterName are then unused.
void Instance::doPushPeerGroupNetworkListEntry(const Vyr::String8& peergroupName,
                                               const Kavel::IpGenPrefix& network, uint32_t remoteAs,
                                               const Vyr::String8& filterName, bool reset) {
  CORVEX_TRACE(8, this,
               "for VRF " << vrfName_ << " on " << peergroupName << " prefix " << network.stringValue()
                          << " reset " << (reset ? 1 : 0));
  Vyr::Ptr<Rib::NuvTagArray> path = networkListPath(*this, peergroupName);
  path->doPushString(Nuv::Path::networkListEntry, network.stringValue());
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("peerGroupNetworkListEntry", path);
  if (reset) {
    op->deletionIs(true);
  } else {
    Rib::NuvValueTagArray& values = *op->value();
    if (network.isV6())
      values.doPushIp6Addr(Nuv::NetworkListEntry::addr6, network.v6Prefix().addr());
    else
      values.doPushIpAddr(Nuv::NetworkListEntry::addr4, network.v4Prefix().addr());
    values.doPushU32(Nuv::NetworkListEntry::length, network.len());
    // The filter wins and just one of the two is sent: with a filter name and remoteAs 65001, the
    // AS number is left out.
    if (!filterName.empty())
      values.doPushString(Nuv::NetworkListEntry::peerFilter, filterName);
    else
      values.doPushU32(Nuv::NetworkListEntry::remoteAs, remoteAs);
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

void Instance::doPushRemovePrivateAs(const PeerConfigKey& key,
                                     const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config,
                                     uint32_t peerAsNum, const Vyr::String8& prefix) {
  const bool group = key.isPeerGroup();
  // The order matters: the flags below go by index, enabled, then all, then replaceAs. Groups and
  // neighbors have their own tags, hence the lookup by key kind.
  const uint32_t tags[] = {Nuv::removePrivateAs1.of(group), Nuv::removePrivateAs2.of(group),
                           Nuv::removePrivateAs3.of(group)};
  const Vyr::Ptr<Rib::NuvTagArray> path = perPeerPath(*this, key, prefix, "RemovePrivateAs");
  if (!path) return;
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("RemovePrivateAs", path);
  Rib::NuvValueTagArray& values = *op->value();
  // A peer of our own AS is internal: nothing private to remove.
  if (!config || peerAsNum == asNumber_.value()) {
    // Resets the three tags together, so none keeps a value from an earlier push.
    for (const uint32_t tag : tags) values.doPushReset(tag);
  } else {
    const Routing::Bgp::RemovePrivateAs setting = config->removePrivateAs();
    values.doPushFlag(tags[0], setting.enabled);
    values.doPushFlag(tags[1], setting.all);
    values.doPushFlag(tags[2], setting.replaceAs);
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// Sends true or a reset, never false. handleUpdateSrcIntf passes a null configuration when no
// update source is in effect, and for a dynamic group calls this once per listen-range prefix.
void Instance::doPushForceUpdateSrcAddr(const PeerConfigKey& key,
                                        const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config,
                                        const Vyr::String8& prefix) {
  const uint32_t tag = Nuv::forceLocalAddress.of(key.isPeerGroup());
  const Vyr::Ptr<Rib::NuvTagArray> path = perPeerPath(*this, key, prefix, "ForceLocalAddress");
  if (!path) return;
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("ForceLocalAddress", path);
  // The null test must come first, as the second test reads the configuration. An empty interface
  // name counts as no update source.
  if (!config || config->updateSrcIntf().stringValue().empty())
    op->value()->doPushReset(tag);
  else
    op->value()->doPushFlag(tag, true);
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
