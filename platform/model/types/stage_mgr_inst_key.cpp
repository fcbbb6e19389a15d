/*
 * Splits an instance name at its first '#' into a unit and a number, and checks both before it
 * stores either.
 */
#include "model/types/stage_mgr_inst_key.h"

#include <charconv>

#include "vyr/exception.h"

namespace Maintenance::Unit {

void StageMgrInstKey::instanceNameIs(const Vyr::String8& instanceName) {
  if (instanceName.empty()) {
    unitName_.clear();
    genId_ = 0;
    return;
  }
  static const std::string format = "Unexpected instanceName format";
  // The first '#' decides: "A#1#2" leaves "1#2" as the number's text, which is then refused.
  const std::size_t hash = instanceName.find('#');
  if (hash == std::string::npos) throw Vyr::InternalException(format);
  if (hash == 0) throw Vyr::InternalException(format + ", couldn't extract unitName");
  if (hash + 1 == instanceName.size()) throw Vyr::InternalException(format + ", couldn't extract genId");
  const char* first = instanceName.data() + hash + 1;
  const char* last = instanceName.data() + instanceName.size();
  uint32_t genId = 0;
  // from_chars stops at the first non-digit and reports overflow, so "A#12x" and "A#4294967296"
  // both become 0 and throw below, as "A#0" does.
  auto [end, ec] = std::from_chars(first, last, genId);
  // Text that is not a whole decimal number, or does not fit, reads as no genId.
  if (ec != std::errc() || end != last) genId = 0;
  if (genId == 0) throw Vyr::InternalException(format + ", genId is invalid");
  unitName_ = instanceName.substr(0, hash);
  genId_ = genId;
}

}  // namespace Maintenance::Unit
