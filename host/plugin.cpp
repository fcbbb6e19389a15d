#include "plugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "vyr/entity.h"

namespace CorvexHost {

std::string defaultPluginPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "libcorvex.so";
  return (self.parent_path() / "libcorvex.so").string();
}

std::string loadPlugin(const std::string& path) {
  // Global, so that the plug-in's symbols resolve like those of a library
  // linked in; never closed.
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return {};
  const char* reason = dlerror();
  return reason ? reason : "unknown error";
}

}  // namespace CorvexHost

namespace CorvexHost {

void releasePluginRoot() {
  // Corvex::bgpRoot is a counted pointer to the plug-in's root, whose only
  // base is Vyr::Entity: the same pointer seen as a Vyr::Ptr<Vyr::Entity>.
  void* symbol = dlsym(RTLD_DEFAULT, "_ZN6Corvex7bgpRootE");
  if (symbol) *static_cast<Vyr::Ptr<Vyr::Entity>*>(symbol) = nullptr;
}

}  // namespace CorvexHost
