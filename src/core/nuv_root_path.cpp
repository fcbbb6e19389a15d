#include "core/nuv_root_path.h"

#include "core/nuv_tags.h"

namespace Corvex {

namespace {
bool beginsWith(const Vyr::Name& name, std::string_view prefix) { return name.rfind(prefix, 0) == 0; }
}  // namespace

Vyr::Ptr<Rib::NuvTagArray> getNuvRootPath(const L3::VrfName& vrfName) {
  // Made with room for the prefix and what callers push after it, so that it
  // does not grow element by element. Never destroyed: the root, released
  // when the library unloads, may still build paths after the statics made
  // at first use are gone.
  static const Rib::NuvTagArray& empty = *new Rib::NuvTagArray;
  constexpr std::size_t prefixAndMore = 8;
  auto path = Vyr::make<Rib::NuvTagArray>(empty, prefixAndMore);
  if (vrfName.name() == "default") return path;
  path->doPushPath(Nuv::Path::vrf);
  path->doPushString(Nuv::Path::vrfName, vrfName.name());
  path->doPushString(Nuv::Path::vrfNameAgain, vrfName.name());
  path->doPushPath(Nuv::Path::vrfObjects);
  return path;
}

bool peerHasNuvPath(const Routing::Bgp::PeerConfigKey& key) {
  switch (key.kind()) {
    case Routing::Bgp::peerIpv4:
    case Routing::Bgp::peerIpv6:
      return true;
    case Routing::Bgp::peerGroup:
      return !key.name().empty();
    default:
      return false;
  }
}

bool pushPeerPath(Rib::NuvTagArray& path, const Routing::Bgp::PeerConfigKey& key) {
  switch (key.kind()) {
    case Routing::Bgp::peerIpv4:
      path.doPushIpAddr(Nuv::Path::peerAddress, key.ipv4Addr());
      return true;
    case Routing::Bgp::peerIpv6:
      path.doPushIp6Addr(Nuv::Path::peerAddress, key.ipv6Addr());
      return true;
    case Routing::Bgp::peerGroup:
      path.doPushString(Nuv::Path::peerGroupName, key.name());
      return true;
    default:
      return false;
  }
}

bool isLoopbackInterface(const Vyr::Name& intfName) { return beginsWith(intfName, "Loopback"); }

bool isManagementOrInternalInterface(const Vyr::Name& intfName) {
  return beginsWith(intfName, "Management") || beginsWith(intfName, "Internal");
}

}  // namespace Corvex
