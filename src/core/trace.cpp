/*
 * Builds the text of a trace line and hands it to Vyr::traceHelper on the facility of one shared
 * handle. Each line form has an overload that takes file, line and signature and emits without
 * looking at the level, which the macros have tested by then, and one that takes a
 * source_location, tests the level itself and forwards to the first.
 */
#include "core/trace.h"

#include <cstdio>
#include <string_view>

#include "obrik/function_name.h"

namespace Corvex {

// Never destroyed: the root, released when the library unloads, may still
// trace after the statics made at first use are gone.
const Vyr::TraceHandle& traceHandle() {
  static const auto* handle = new Vyr::TraceHandle("Rib::Bgp");
  return *handle;
}

std::string traceObject(const Vyr::Entity* entity) {
  // The cast selects the const void* overload, so a null entity is shown as a null address; a bare
  // nullptr would match both overloads equally.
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
  // The last argument is the offset of the message within text: for "Corvex:42:f o up" with
  // message "up" it is 16 - 2 = 14.
  Vyr::traceHelper(traceHandle().facility(), "<unknown>", text, level, 0, file, line, function.c_str(),
                   text.size() - message.size());
}

namespace {

// A message that starts with the function's signature quotes it the way GCC
// writes it (no space before '&' or '*'), whichever compiler built us.
std::string withSignature(const std::string& message, const char* prettyFunction) {
  // A string_view must not be built from a null pointer, so null becomes an empty signature and
  // the message passes unchanged.
  const std::string_view signature = prettyFunction ? prettyFunction : "";
  if (signature.empty() || !message.starts_with(signature)) return message;
  std::string out;
  out.reserve(message.size());
  // Only the signature part is rewritten, "void f(const A &)" to "void f(const A&)"; the rest is
  // appended as it stands.
  for (std::size_t i = 0; i < signature.size(); ++i)
    if (!(signature[i] == ' ' && i + 1 < signature.size() &&
          (signature[i + 1] == '&' || signature[i + 1] == '*')))
      out += signature[i];
  out.append(message, signature.size());
  return out;
}

}  // namespace

void traceText(int level, const std::string& message, const char* file, int line,
               const char* prettyFunction) {
  const std::string function = Obrik::SanitizedFunctionName(prettyFunction);
  const std::string text = withSignature(message, prettyFunction);
  Vyr::traceHelper(traceHandle().facility(), "<unknown>", text, level, 0, file, line, function.c_str());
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
