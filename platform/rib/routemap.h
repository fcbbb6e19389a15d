// The routing agent's route-map interface, one per VRF, and its stand-in.
//
// nuvFactory(vrf) gives the VRF's interface; the same object while the
// stand-in lives (until daemonReset()). Every call appends one transcript line
//   routemap "VRF" METHOD ARG...
// with the arguments in call order: texts double-quoted and escaped as in
// rib/nuv.h, numbers and enum values in decimal, bools 1 or 0, a community-list
// entry as {"NAME" SEQNO COMMUNITY...} (communities ascending; one set to false
// is written !COMMUNITY), a null entry as null. getCommunitySetName adds its
// result:
//   routemap "VRF" getCommunitySetName "NAME" N -> "NAME:N"
//
// The stand-in also keeps what the calls built, per VRF (routeMapStateLines):
//   "VRF" community-list "NAME" {entry} ...      (entries by seqNo)
//   "VRF" route-map "MAP" SEQ permit=P SETTING ...  (settings in call order)
// with the settings int:ATTR=VALUE, set-comm-list="LIST"/FLAG and
// match-community="LIST"/B1/B2. doDelCommunityList and doDeleteRouteMap
// remove what they name; adding a list or sequence that exists keeps it, and
// a setting for a missing sequence creates the sequence (permit=-).
// doDelCommSet changes nothing kept here.
// Under a daemon sink that keeps nothing (rib/sink.h) the calls write no line
// and keep nothing; getCommunitySetName still gives its result, and
// nuvFactory gives an interface of its own that it does not keep.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/acl.h"
#include "vyr/entity.h"
#include "vyr/ptr.h"

namespace RibRouteMap {

class Nuv : public Vyr::PtrInterface {
 public:
  explicit Nuv(Vyr::Name vrfName) : vrfName_(std::move(vrfName)) {}

  const Vyr::Name& vrfName() const { return vrfName_; }

  void doAddCommunityList(const Vyr::String8& name);
  void doAddCommunityListEntry(const Vyr::String8& name,
                               const Vyr::Ptr<const Acl::CommunityListEntry>& entry);
  void doAddMapSequence(const Vyr::String8& map, Acl::MatchAction permit, uint32_t seq);
  void doSetIntValue(const Vyr::String8& map, uint32_t seq, uint32_t attr, uint32_t value);
  void doApplyCommListToRouteMap(const Vyr::String8& map, uint32_t seq, const Vyr::String8& list,
                                 Acl::CommSetAction flag);
  void doAddMatchCommunity(const Vyr::String8& map, uint32_t seq, const Vyr::String8& list, bool first,
                           bool second);
  // The name of the community set made from the list `name`.
  Vyr::String8 getCommunitySetName(const Vyr::String8& name, uint32_t number);
  void doDelCommSet(const Vyr::String8& name, bool flag);
  void doDelCommunityList(const Vyr::String8& name);
  void doDeleteRouteMap(const Vyr::String8& name);

  // This VRF's part of routeMapStateLines().
  std::vector<std::string> stateLines() const;

  // A text kept once for every interface that keeps it (interned): the same
  // names and settings come back in every VRF.
  using Kept = const std::string*;

 private:
  struct Sequence {
    uint32_t seq;
    Kept permit;  // "-" until the sequence is added
    std::vector<Kept> settings;
  };
  struct CommunityList {
    Kept name;
    std::vector<std::pair<uint32_t, Kept>> entries;  // by seqNo
  };
  struct RouteMap {
    Kept name;
    std::vector<Sequence> sequences;  // by seq
  };
  Sequence& sequence(const Vyr::String8& map, uint32_t seq);

  // Sorted vectors rather than maps: a VRF has a few lists and maps of a few
  // entries each, and thousands of VRFs keep theirs.
  Vyr::Name vrfName_;
  std::vector<CommunityList> communityLists_;  // by name
  std::vector<RouteMap> routeMaps_;            // by name
};

Vyr::Ptr<Nuv> nuvFactory(const Vyr::Name& vrfName);

// {"NAME" SEQNO COMMUNITY...}, or null.
std::string communityListEntryText(const Acl::CommunityListEntry* entry);

// Every VRF's route-map state, VRFs in name order.
std::vector<std::string> routeMapStateLines();
// Forgets every VRF's interface and state.
void routeMapReset();

}  // namespace RibRouteMap
