// Interface ids, and the short name of every id that reads.
#include "check.h"
#include "kavel/intf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = CorvexFuzz::textOf(data, size);
  CorvexFuzz::checkParser<Kavel::IntfId>(text);
  try {
    (void)Kavel::IntfId::fromString(text).shortName();
  } catch (const Vyr::RangeException&) {
  }
  return 0;
}
