// Maintenance::Unit::StageMgrInstKey: the key of a stage instance, read from
// its name "UNIT#GENID".
//
// The empty name gives the empty unit and genId 0. Any other name must hold a
// '#' with text before and after its first one, and the text after it must
// read as a non-zero unsigned decimal; otherwise Vyr::InternalException
// "Unexpected instanceName format" followed by what could not be read.
#pragma once

#include <cstdint>
#include <string>

#include "vyr/entity.h"

namespace Maintenance::Unit {

class StageMgrInstKey {
 public:
  StageMgrInstKey() = default;
  explicit StageMgrInstKey(const Vyr::String8& instanceName) { instanceNameIs(instanceName); }

  // Reads `instanceName` into this key; on an exception the key is unchanged.
  void instanceNameIs(const Vyr::String8& instanceName);

  const Vyr::Name& unitName() const noexcept { return unitName_; }
  uint32_t genId() const noexcept { return genId_; }

 private:
  Vyr::Name unitName_;
  uint32_t genId_ = 0;
};

}  // namespace Maintenance::Unit
