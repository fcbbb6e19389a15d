/*
 * Builds the daemon path prefix that selects a VRF and sorts interfaces by how their names begin.
 */
#include "root/nuv_root_path.h"

namespace Corvex {

namespace {
constexpr uint32_t vrfLevel = 7936;
constexpr uint32_t vrfNameKey = 7937;
constexpr uint32_t vrfNameKeyAgain = 7938;
constexpr uint32_t vrfBelowLevel = 7940;

// Searching backwards from position 0 can match only at the start. The test is case-sensitive.
bool beginsWith(const Vyr::Name& name, std::string_view prefix) { return name.rfind(prefix, 0) == 0; }
}  // namespace

Vyr::Ptr<Rib::NuvTagArray> getNuvRootPath(const L3::VrfName& vrfName) {
  auto path = Vyr::make<Rib::NuvTagArray>();
  // The default VRF gets an empty path, not null. A VRF "red" gets 7936, 7937 "red", 7938 "red",
  // 7940.
  if (vrfName.name() == "default") return path;
  path->doPushPath(vrfLevel);
  path->doPushString(vrfNameKey, vrfName.name());
  path->doPushString(vrfNameKeyAgain, vrfName.name());
  path->doPushPath(vrfBelowLevel);
  return path;
}

bool isLoopbackInterface(const Vyr::Name& intfName) { return beginsWith(intfName, "Loopback"); }

bool isManagementOrInternalInterface(const Vyr::Name& intfName) {
  return beginsWith(intfName, "Management") || beginsWith(intfName, "Internal");
}

}  // namespace Corvex
