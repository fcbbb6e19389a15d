// Shared between the stand-in daemon's parts; not for the plug-in or the host.
#pragma once

#include <vector>

#include "rib/nuv.h"

namespace Rib::detail {

// Applies one execution to the configuration tree (rib/daemon.h).
void treeApply(const std::vector<NuvPathElement>& path, const std::vector<NuvValueEntry>& values,
               bool deletion);
// Forgets queued answers and pending queries; posted answers are dropped.
void dgetReset();

Kavel::Ip6Addr ip6Mask(uint8_t len);

}  // namespace Rib::detail
