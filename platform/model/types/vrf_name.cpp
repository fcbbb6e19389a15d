/*
 * Stores a VRF name and refuses one above the byte limit.
 */
#include "model/types/vrf_name.h"

#include "vyr/exception.h"

namespace L3 {

VrfName::VrfName(const Vyr::Name& name) : name_(name) {
  if (name_.size() > maxBytes) throw Vyr::RangeException("VrfName::bytes > 100 not allowed");
}

}  // namespace L3
