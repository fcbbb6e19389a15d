// VRF names: at most 100 bytes, any bytes.
#include "check.h"
#include "model/types/vrf_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CorvexFuzz::checkParser<L3::VrfName>(CorvexFuzz::textOf(data, size));
  return 0;
}
