// Log-message handles.
//
// A handle defines one message (name, severity, format, explanation and the
// recommended action, plus two numbers and a byte kept as given). It joins
// the catalogue when constructed and leaves it when destroyed; the catalogue
// lists the live handles in construction order. Nothing is emitted here.
#pragma once

#include <cstdint>
#include <vector>

#include "vyr/entity.h"

namespace Vyr {

enum LogSeverity : std::uint8_t {
  LogEmergency = 0,
  LogAlert = 1,
  LogCritical = 2,
  LogError = 3,
  LogWarning = 4,
  LogNotice = 5,
  LogInfo = 6,
  LogDebug = 7,
};

extern const String8 NoActionRequired;  // "No action is required."

class LogHandle {
 public:
  LogHandle(String8 name, LogSeverity severity, String8 format, String8 explanation, String8 action,
            double minInterval, double maxBurst, std::uint8_t flags);
  ~LogHandle();
  LogHandle(const LogHandle&) = delete;
  LogHandle& operator=(const LogHandle&) = delete;

  const String8& name() const noexcept { return name_; }
  LogSeverity severity() const noexcept { return severity_; }
  const String8& format() const noexcept { return format_; }
  const String8& explanation() const noexcept { return explanation_; }
  const String8& action() const noexcept { return action_; }
  double firstNumber() const noexcept { return minInterval_; }
  double secondNumber() const noexcept { return maxBurst_; }
  std::uint8_t byte() const noexcept { return flags_; }

 private:
  String8 name_;
  LogSeverity severity_;
  String8 format_;
  String8 explanation_;
  String8 action_;
  double minInterval_;
  double maxBurst_;
  std::uint8_t flags_;
};

const std::vector<const LogHandle*>& logCatalogue();

}  // namespace Vyr
