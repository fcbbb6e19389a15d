// Loading the library makes the plug-in's types known to the framework.
#include "root/root.h"
#include "vyr/reflect.h"

namespace Corvex {
namespace {

struct Registration {
  Registration() { Vyr::typeRegistry().typeIs(&Root::typeInfoStatic()); }
};
const Registration registration;

}  // namespace
}  // namespace Corvex
