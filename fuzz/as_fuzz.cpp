// AS numbers, plain and asdot.
#include "check.h"
#include "kavel/as.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CorvexFuzz::checkParser<Kavel::AutonomousSystem>(CorvexFuzz::textOf(data, size));
  return 0;
}
