// Names and paths of a BGP instance's daemon objects outside its operations.
#pragma once

#include "model/types/vrf_name.h"
#include "rib/nuv.h"

namespace Corvex {

// The daemon trace facilities of a VRF's instance: "Bgp" for the default
// VRF, else "Bgp" and the VRF name without separator.
Vyr::String8 bgpTraceFacilityName(const L3::VrfName& vrfName);

// Where they live: the VRF's prefix, level 2304, level 2313.
Vyr::Ptr<Rib::NuvTagArray> bgpTraceFacilityPath(const L3::VrfName& vrfName);

// The VRF's AS object (its prefix, level 256): "As", "AllowAs" and "ConfedAs"
// go here. The object is shared by every caller: nothing may be pushed onto it.
Vyr::Ptr<Rib::NuvTagArray> asPath(const L3::VrfName& vrfName);

}  // namespace Corvex
