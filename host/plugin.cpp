#include "plugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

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
