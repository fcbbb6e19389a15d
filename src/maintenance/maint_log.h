// The maintenance trace file "CorvexMaintenance.bl": one handle per process,
// shared by all of maintenance mode, open from the first state machine on.
//
// CORVEX_MAINT_LOG(level, ({pieces}), args...) writes one message while the
// file is open: `pieces` are fixed texts and Brisklog::arg slots, defined
// once per process on first use; each argument is rendered as text, in slot
// order (CORVEX_MAINT_LOG0: no argument). While the file is not open the
// message costs one test.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "brisklog/brisklog.h"

namespace Corvex {

inline constexpr const char* maintenanceTraceFileName = "CorvexMaintenance.bl";

// The process's handle; null until opened.
const Brisklog::File* maintLogFile();
// Opens the file unless the process has it already; true when it opened it.
bool maintLogOpen();
inline bool maintLogWriting() {
  const Brisklog::File* file = maintLogFile();
  return file && file->hasFile();
}

template <class T>
std::string maintLogText(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
inline std::string maintLogText(bool value) { return value ? "true" : "false"; }
inline std::string maintLogText(const std::string& value) { return value; }
inline std::string maintLogText(const char* value) { return value; }

template <class... A>
std::vector<std::string> maintLogArgs(const A&... args) {
  return {maintLogText(args)...};
}

}  // namespace Corvex

#define CORVEX_MAINT_LOG(level, pieces, ...)                                  \
  do {                                                                        \
    if (::Corvex::maintLogWriting()) {                                        \
      static const ::Brisklog::Message corvexMaintMessage_ pieces;            \
      ::Brisklog::write(::Corvex::maintLogFile(), level, corvexMaintMessage_, \
                        ::Corvex::maintLogArgs(__VA_ARGS__));                 \
    }                                                                         \
  } while (0)

#define CORVEX_MAINT_LOG0(level, pieces)                                           \
  do {                                                                             \
    if (::Corvex::maintLogWriting()) {                                             \
      static const ::Brisklog::Message corvexMaintMessage_ pieces;                 \
      ::Brisklog::write(::Corvex::maintLogFile(), level, corvexMaintMessage_, {}); \
    }                                                                              \
  } while (0)
