// The per-neighbor reactor's side of maintenance mode: taking over a
// maintenance state the peer or its group already has, and the peer's
// maintenance push. For now both write their entry trace.
#include "neighbor/neighbor_config.h"
#include "root/trace.h"

namespace Corvex {

using R = BgpConfigSm::VyrNeighborConfig;

void R::handleMaintInitialized() { CORVEX_TRACE(8, this, "for " << key()); }

void R::handleMaintTrigger() { CORVEX_TRACE(8, this, "for " << key()); }

void R::maintTriggerIs(bool trigger) {
  if (trigger == maintTrigger_) return;
  maintTrigger_ = trigger;
  handleMaintTrigger();
}

}  // namespace Corvex
