// Multipath limits: how the UCMP path count is bounded.
#pragma once

#include <cstdint>

namespace Corvex {

// The UCMP path count `requested` bounded by the path counts `lower` and
// `upper` and the hardware ECMP limit `hardware` (0: none): the hardware
// limit when there is one, `upper` exceeds it and the request lies outside
// lower .. hardware; else `upper` when the request lies outside
// lower .. upper; else the request. All compared unsigned.
uint32_t bgpComputeMaxUcmp(uint32_t hardware, uint32_t lower, uint32_t upper, uint32_t requested);

}  // namespace Corvex
