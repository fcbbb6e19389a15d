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

#define CORVEX_TRACE(level, object, message)                                                            \
  do {                                                                                                  \
    if (::Corvex::traceHandle().enabled(level)) {                                                       \
      std::ostringstream corvexTraceStream_;                                                            \
      corvexTraceStream_ << message;                                                                    \
      ::Corvex::tracePrefixed(level, ::Corvex::traceObject(object), corvexTraceStream_.str(), __FILE__, \
                              __LINE__, __PRETTY_FUNCTION__);                                           \
    }                                                                                                   \
  } while (0)

#define CORVEX_TRACE_TEXT(level, message)                                                            \
  do {                                                                                               \
    if (::Corvex::traceHandle().enabled(level)) {                                                    \
      std::ostringstream corvexTraceStream_;                                                         \
      corvexTraceStream_ << message;                                                                 \
      ::Corvex::traceText(level, corvexTraceStream_.str(), __FILE__, __LINE__, __PRETTY_FUNCTION__); \
    }                                                                                                \
  } while (0)
