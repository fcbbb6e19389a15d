/*
 * Keeps a process-wide map from name to view function, which registration fills and lookup reads.
 */
#include "vyr/state_view.h"

#include <map>

namespace Vyr {

namespace {
// Never destroyed: views are registered from other libraries' statics.
std::map<std::string, StateView>& views() {
  static auto* v = new std::map<std::string, StateView>;
  return *v;
}
}  // namespace

void stateViewIs(const std::string& name, StateView view) {
  if (view)
    views()[name] = std::move(view);
  else
    views().erase(name);
}

const StateView* stateView(const std::string& name) {
  auto it = views().find(name);
  // Points into the map node: registering other names leaves it good, replacing this view changes
  // what it points to, and removal ends it.
  return it == views().end() ? nullptr : &it->second;
}

std::vector<std::string> stateViewNames() {
  std::vector<std::string> out;
  for (const auto& [name, view] : views()) out.push_back(name);
  return out;
}

}  // namespace Vyr
