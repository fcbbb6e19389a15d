// Loading the plug-in into the host's process.
//
// The plug-in registers its types with the framework while it loads; the
// host then finds the root by its type name. It stays loaded until the
// process ends.
#pragma once

#include <string>

namespace CorvexHost {

// libcorvex.so in the directory of the running program.
std::string defaultPluginPath();

// Empty on success, else the loader's reason.
std::string loadPlugin(const std::string& path);

// What unloading the plug-in would do to its exported root pointer
// (Corvex::bgpRoot): release the root it still names, so that a root left
// by one scenario is destroyed when that scenario ends, not inside the next.
void releasePluginRoot();

}  // namespace CorvexHost
