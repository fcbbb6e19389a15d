// Kavel prefixes, IPv4, IPv6 and either.
#include "check.h"
#include "kavel/ip.h"

// Runs one fuzz input through three prefix parsers in turn, and a clear refusal by one does not
// keep the text from the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = CorvexFuzz::textOf(data, size);
  CorvexFuzz::checkParser<Kavel::IpPrefix>(text);
  CorvexFuzz::checkParser<Kavel::Ip6Prefix>(text);
  CorvexFuzz::checkParser<Kavel::IpGenPrefix>(text);
  return 0;
}
