/*
 * Builds the change records and error texts that model code shares, and converts struct fields to
 * and from their escaped text. Each report helper fills a fresh Vyr::Change with just the parts
 * its kind of change has, a key for collection members and the erased flag for removals, and
 * passes back the answer of Vyr::reportChange. escapeField and splitFields are two halves of one
 * format, so a change to the escaping in one needs the same in the other.
 */
#include "model/types/model_support.h"

#include "vyr/exception.h"
#include "vyr/reflect.h"

namespace ModelGen {

bool reportValue(const Vyr::Entity* entity, const char* attr, std::string value) {
  Vyr::Change c;
  c.entity = entity;
  c.attr = attr;
  c.value = std::move(value);
  return Vyr::reportChange(c);
}

// A null ref is reported as erased with no value; otherwise the value is the name of the
// referenced entity.
bool reportRef(const Vyr::Entity* entity, const char* attr, const Vyr::Entity* ref) {
  Vyr::Change c;
  c.entity = entity;
  c.attr = attr;
  c.erased = ref == nullptr;
  if (ref) c.value = ref->name();
  return Vyr::reportChange(c);
}

bool reportMember(const Vyr::Entity* entity, const char* attr, std::string key, std::string value) {
  Vyr::Change c;
  c.entity = entity;
  c.attr = attr;
  c.key = std::move(key);
  c.value = std::move(value);
  return Vyr::reportChange(c);
}

bool reportErase(const Vyr::Entity* entity, const char* attr, std::string key) {
  Vyr::Change c;
  c.entity = entity;
  c.attr = attr;
  c.key = std::move(key);
  c.erased = true;
  return Vyr::reportChange(c);
}

// A null attr makes the message speak of "entity", and a null entity leaves out the part saying
// what was given instead.
void throwWrongType(const Vyr::Entity* entity, const char* expected, const char* attr) {
  std::string text = std::string(attr ? attr : "entity") + " must be a " + expected;
  if (entity) text += ", not a " + entity->fwkType() + " '" + entity->name() + "'";
  throw Vyr::RangeException(text);
}

std::string escapeField(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    if (ch == ',' || ch == '\\') out += '\\';
    out += ch;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> splitFields(const std::string& text, const char* type,
                                                             const char* names) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (text.empty()) return fields;
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as an ordinary character.
    if (text[i] == '\\' && i + 1 < text.size()) {
      parts.back() += text[++i];
    } else if (text[i] == ',') {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  for (const std::string& part : parts) {
    // Only the first '=' separates, so "a=b=c" gives (a, b=c) and "a=" an empty value. "=1" is
    // refused, and so is "a=1,", whose last part is empty.
    const std::size_t eq = part.find('=');
    if (eq == std::string::npos || eq == 0)
      throw Vyr::RangeException(std::string("invalid ") + type + " '" + Vyr::shownText(text) +
                                "': expected FIELD=VALUE pairs separated by ',' (fields: " + names + ")");
    fields.emplace_back(part.substr(0, eq), part.substr(eq + 1));
  }
  return fields;
}

void throwUnknownField(const std::string& field, const char* type, const std::string& text,
                       const char* fields) {
  throw Vyr::RangeException("unknown field '" + Vyr::shownText(field) + "' of " + type + " in '" +
                            Vyr::shownText(text) + "' (fields: " + fields + ")");
}

}  // namespace ModelGen
