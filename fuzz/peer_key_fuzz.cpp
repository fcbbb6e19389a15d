// Neighbor and peer-group keys: an IPv4 or IPv6 address, or group:NAME.
#include "check.h"
#include "model/types/peer_config_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CorvexFuzz::checkParser<Routing::Bgp::PeerConfigKey>(CorvexFuzz::textOf(data, size));
  return 0;
}
