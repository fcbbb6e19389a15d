/*
 * Builds the text memberIs throws for a null entity.
 */
#include "core/keyed_collection.h"

namespace Corvex {

std::string nullMemberText(const char* owner, const char* name) {
  // Starts as std::string because raw character pointers cannot be added.
  return std::string("null _") + name + " parameter to mutator for Corvex::" + owner + "::" + name +
         " not allowed\"";
}

}  // namespace Corvex
