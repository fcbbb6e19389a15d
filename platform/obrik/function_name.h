// Function names for trace prefixes.
#pragma once

#include <string>

namespace Obrik {

// The qualified name of a function from its __PRETTY_FUNCTION__ text: the
// return type, static/virtual, the parameter list, the qualifiers after it
// and a template's " [with ...]" are dropped, so
// "void Corvex::BgpConfigSm::handleAsNumber()" gives
// "Corvex::BgpConfigSm::handleAsNumber". Null gives "".
std::string SanitizedFunctionName(const char* prettyFunction);

}  // namespace Obrik
