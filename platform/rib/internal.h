// Shared between the stand-in daemon's parts; not for the plug-in or the host.
#pragma once

#include <string>
#include <vector>

#include "rib/nuv.h"

namespace Rib::detail {

// Applies one execution to the configuration tree (rib/daemon.h); `secret`:
// the operation's strings are secrets.
void treeApply(const std::vector<NuvPathElement>& path, const std::vector<NuvValueEntry>& values,
               bool deletion, bool secret);
// A datum's text and "TYPE:TAG=VALUE"; a non-empty string reads <set> when
// `secret`.
std::string secretDatumText(const NuvDatum& value, bool secret);
std::string secretTaggedText(uint32_t tag, const NuvDatum& value, bool secret);
// The same forms (rib/nuv.h) appended to `out`: a datum, "TYPE:TAG=VALUE",
// "[...]" and one value entry.
void appendNumber(std::string& out, uint32_t v);
void appendDatum(std::string& out, const NuvDatum& value, bool secret);
void appendTagged(std::string& out, uint32_t tag, const NuvDatum& value, bool secret);
void appendPath(std::string& out, const std::vector<NuvPathElement>& elements);
// Forgets queued answers and pending queries; posted answers are dropped.
void dgetReset();

Kavel::Ip6Addr ip6Mask(uint8_t len);

}  // namespace Rib::detail
