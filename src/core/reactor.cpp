// The level-1 trace of a reactor's callback that threw.
#include "core/reactor.h"

#include <exception>

#include "core/trace.h"
#include "vyr/reflect.h"

namespace Corvex {

namespace {

// The text of the exception being handled; a placeholder for one that is not
// a std::exception, empty outside a handler.
std::string currentExceptionText() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return {};
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

}  // namespace

std::string attributeName(const Vyr::Entity* entity, Vyr::AttributeId attr) {
  const Vyr::TypeInfo* info = entity ? entity->typeInfo() : nullptr;
  if (!info || attr >= info->attrs.size()) return {};
  return info->attrs[attr].name;
}

void traceNotificationException(const std::string& reactor, const Vyr::Entity* notifier,
                                Vyr::AttributeId attr) {
  const std::string name = attributeName(notifier, attr);
  const std::string text = currentExceptionText();
  CORVEX_TRACE_TEXT(1, reactor << ": a callback for attribute " << attr
                               << (name.empty() ? "" : " (" + name + ")") << " failed"
                               << (text.empty() ? "" : ": " + text) << "; the change was not handled");
}

}  // namespace Corvex
