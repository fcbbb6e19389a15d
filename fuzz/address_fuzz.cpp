// Kavel addresses and addresses with masks, IPv4, IPv6 and either.
#include "check.h"
#include "kavel/ip.h"

// Offers one fuzz input, taken as raw bytes, to six address parsers in turn; a refusal by one
// returns normally, so the next still gets the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = CorvexFuzz::textOf(data, size);
  CorvexFuzz::checkParser<Kavel::IpAddr>(text);
  CorvexFuzz::checkParser<Kavel::Ip6Addr>(text);
  CorvexFuzz::checkParser<Kavel::IpGenAddr>(text);
  CorvexFuzz::checkParser<Kavel::IpAddrWithMask>(text);
  CorvexFuzz::checkParser<Kavel::Ip6AddrWithMask>(text);
  CorvexFuzz::checkParser<Kavel::IpGenAddrWithMask>(text);
  return 0;
}
