/*
 * Keeps the list of live log handles: a handle's constructor appends its address and its
 * destructor takes it out.
 */
#include "vyr/log.h"

#include <algorithm>

namespace Vyr {

const String8 NoActionRequired = "No action is required.";

namespace {
// Never destroyed: handles in other libraries' statics leave it at exit.
std::vector<const LogHandle*>& catalogue() {
  static auto* c = new std::vector<const LogHandle*>;
  return *c;
}
}  // namespace

LogHandle::LogHandle(String8 name, LogSeverity severity, String8 format, String8 explanation, String8 action,
                     double minInterval, double maxBurst, std::uint8_t flags)
    : name_(std::move(name)),
      severity_(severity),
      format_(std::move(format)),
      explanation_(std::move(explanation)),
      action_(std::move(action)),
      minInterval_(minInterval),
      maxBurst_(maxBurst),
      flags_(flags) {
  // Only the address is stored; it stays good because handles cannot be copied or moved.
  catalogue().push_back(this);
}

LogHandle::~LogHandle() { std::erase(catalogue(), this); }

// This is the live list, not a copy, so creating or destroying a handle invalidates iterators over
// it.
const std::vector<const LogHandle*>& logCatalogue() { return catalogue(); }

}  // namespace Vyr
