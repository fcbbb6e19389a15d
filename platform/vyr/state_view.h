// Named views of state that reflection does not reach.
//
// A state machine that is not an entity (a plug-in's instance, say) cannot be
// walked by attribute name, so the code that owns it registers a view: a
// function from a key (the text that picks one object, a VRF name say) to the
// object's attribute lines ("NAME=VALUE", "COLL[KEY] A=V ..."), in a fixed
// order. No value for an unknown key; a key that does not convert raises
// Vyr::RangeException. Registering a name again replaces its view; a null
// view removes it. Views show no secrets.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vyr {

using StateView = std::function<std::optional<std::vector<std::string>>(const std::string& key)>;

void stateViewIs(const std::string& name, StateView view);
// Null when no view has that name.
const StateView* stateView(const std::string& name);
std::vector<std::string> stateViewNames();  // sorted

}  // namespace Vyr
