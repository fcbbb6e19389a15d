/*
 * Pure conversions of configuration values, each a chain of early returns whose order sets the
 * precedence.
 */
#include "instance/config_values.h"

#include <cmath>
#include <limits>

#include "model/ip.h"

namespace Corvex {

uint32_t wholeSeconds(double seconds) {
  if (std::isnan(seconds) || seconds <= 0) return 0;
  // Casting an out-of-range double to an integer is undefined, so the bound is tested first.
  if (seconds >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
    return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(seconds);
}

bool triState(uint32_t own, uint32_t inherited, bool unset) {
  constexpr uint32_t on = Ip::tristateTrue;
  if (own != Ip::tristateUnset) return own == on;
  if (inherited != Ip::tristateUnset) return inherited == on;
  return unset;
}

}  // namespace Corvex
