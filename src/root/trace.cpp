/*
 * Turns trace calls into calls of Vyr::traceHelper, all on the facility of one shared handle. The
 * overloads that take a file and line write without testing the level, as the macros have already
 * tested it. Those that take a source_location test the level themselves, then split the location
 * and forward to the first kind.
 */
#include "root/trace.h"

#include <cstdio>

#include "obrik/function_name.h"

namespace Corvex {

// Never destroyed: the root, released when the library unloads, may still
// trace after the statics made at first use are gone.
const Vyr::TraceHandle& traceHandle() {
  static const auto* handle = new Vyr::TraceHandle("Rib::Bgp");
  return *handle;
}

// The cast picks the address overload for a null entity; a bare nullptr would fit both overloads
// equally.
std::string traceObject(const Vyr::Entity* entity) {
  return entity ? entity->name() : traceObject(static_cast<const void*>(nullptr));
}

std::string traceObject(const void* object) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", object);
  return text;
}

void tracePrefixed(int level, const std::string& object, const std::string& message, const char* file,
                   int line, const char* prettyFunction) {
  const std::string function = Obrik::SanitizedFunctionName(prettyFunction);
  const std::string text = "Corvex:" + std::to_string(line) + ":" + function + " " + object + " " + message;
  // The last argument is the offset at which the message starts in the text: "Corvex:12:f x up"
  // has 16 characters and "up" has 2, which gives 14.
  Vyr::traceHelper(traceHandle().facility(), "<unknown>", text, level, 0, file, line, function.c_str(),
                   text.size() - message.size());
}

void traceText(int level, const std::string& message, const char* file, int line,
               const char* prettyFunction) {
  const std::string function = Obrik::SanitizedFunctionName(prettyFunction);
  Vyr::traceHelper(traceHandle().facility(), "<unknown>", message, level, 0, file, line, function.c_str());
}

void tracePrefixed(int level, const void* object, const std::string& message,
                   const std::source_location& site) {
  if (!traceHandle().enabled(level)) return;
  tracePrefixed(level, traceObject(object), message, site.file_name(), static_cast<int>(site.line()),
                site.function_name());
}

void traceText(int level, const std::string& message, const std::source_location& site) {
  if (!traceHandle().enabled(level)) return;
  traceText(level, message, site.file_name(), static_cast<int>(site.line()), site.function_name());
}

}  // namespace Corvex
