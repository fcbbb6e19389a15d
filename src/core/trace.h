// Tracing on the facility "Rib::Bgp".
//
// CORVEX_TRACE(level, object, message) writes "Corvex:LINE:FUNCTION OBJECT
// MESSAGE", where FUNCTION is the sanitized function name and OBJECT is an
// entity's name or else the object's address. CORVEX_TRACE_TEXT(level,
// message) writes the message alone. `message` is a stream expression
// (`"for VRF " << vrfName`); nothing is formatted while the level is off.
#pragma once

#include <source_location>
#include <sstream>
#include <string>

#include "vyr/entity.h"
#include "vyr/trace.h"

namespace Corvex {

const Vyr::TraceHandle& traceHandle();

std::string traceObject(const Vyr::Entity* entity);
std::string traceObject(const void* object);

void tracePrefixed(int level, const std::string& object, const std::string& message, const char* file,
                   int line, const char* prettyFunction);
void traceText(int level, const std::string& message, const char* file, int line, const char* prettyFunction);

// The same for shared helpers that trace on behalf of their caller: `site`
// names the calling handler. Nothing happens while the level is off.
void tracePrefixed(int level, const void* object, const std::string& message,
                   const std::source_location& site);
void traceText(int level, const std::string& message, const std::source_location& site);

}  // namespace Corvex

// The body of the trace macros: `message` is formatted only while `level` is
// on, then passed to `emit(level, ARGS..., TEXT, __FILE__, __LINE__,
// __PRETTY_FUNCTION__)`. A file with a line form of its own names its emitter.
#define CORVEX_TRACE_VIA(emit, level, message, ...)                                        \
  do {                                                                                     \
    if (::Corvex::traceHandle().enabled(level)) [[unlikely]] {                             \
      std::ostringstream corvexTraceStream_;                                               \
      corvexTraceStream_ << message;                                                       \
      emit(level, __VA_ARGS__ __VA_OPT__(, ) corvexTraceStream_.str(), __FILE__, __LINE__, \
           __PRETTY_FUNCTION__);                                                           \
    }                                                                                      \
  } while (0)

#define CORVEX_TRACE(level, object, message) \
  CORVEX_TRACE_VIA(::Corvex::tracePrefixed, level, message, ::Corvex::traceObject(object))

#define CORVEX_TRACE_TEXT(level, message) CORVEX_TRACE_VIA(::Corvex::traceText, level, message)
