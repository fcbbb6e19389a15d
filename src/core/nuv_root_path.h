// Daemon path of a VRF and the interface-name tests of the router-id choice.
#pragma once

#include "model/types/peer_config_key.h"
#include "model/types/vrf_name.h"
#include "rib/nuv.h"
#include "vyr/entity.h"

namespace Corvex {

// A new path object naming the VRF: empty for "default" (compared byte for
// byte), else level 7936, key 7937 and key 7938 both the VRF name, level 7940.
// Every call builds a new object, so callers may extend it.
Vyr::Ptr<Rib::NuvTagArray> getNuvRootPath(const L3::VrfName& vrfName);

// Whether a peer key names a daemon object below the instance: an IPv4 or
// IPv6 neighbor, or a peer group with a name. Any other key (the empty key
// above all) has no path of its own, and what it pushed would land on the
// instance's.
bool peerHasNuvPath(const Routing::Bgp::PeerConfigKey& key);

// Pushes a peer's level below an instance path: an IPv4 or IPv6 neighbor's
// address, or a peer group's name; false, pushing nothing, for any other key.
bool pushPeerPath(Rib::NuvTagArray& path, const Routing::Bgp::PeerConfigKey& key);

// True when the name begins with "Loopback" (case matters).
bool isLoopbackInterface(const Vyr::Name& intfName);
// True when the name begins with "Management" or with "Internal".
bool isManagementOrInternalInterface(const Vyr::Name& intfName);

}  // namespace Corvex
