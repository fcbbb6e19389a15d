// How values of a BGP configuration are read, for every subsystem: timers in
// whole seconds, and the tri-state switches with their inheritance from the
// default VRF.
#pragma once

#include <cstdint>

namespace Corvex {

// A timer in whole seconds, truncated toward zero; a value outside
// 0 .. 2^32-1 (or not a number) is held to that range (0 for not a number).
uint32_t wholeSeconds(double seconds);

// A tri-state switch (0 not set, 2 on, any other value off): this VRF's value
// when set, else the default VRF's when set, else `unset`.
bool triState(uint32_t own, uint32_t inherited, bool unset);

}  // namespace Corvex
