// The daemon's scripted answers to queries (`respond`).
//
//   respond any [first={VALUES}] [second={VALUES}] [c=N] [d=N]
//   respond HANDLE [...]          the next query with that handle
//   respond pending HANDLE [...]  answers the oldest pending query with it now
//   respond result R              what later queries return (0: accepted)
//
// `failed` among the options stands for c=1: the first number is the status
// that the clear relay reads (0: done, anything else: failed).
//
// VALUES are entries separated by blanks, as the transcript writes them:
// u32:TAG=N, flag:TAG=1|0, str:TAG="TEXT", ip4:TAG=ADDR, ip6:TAG=ADDR,
// reset:TAG, plen4:ADDRTAG/LENTAG=PREFIX, pmask4:ADDRTAG/MASKTAG=ADDR/MASK
// (or PREFIX) and the plen6/pmask6 forms. A missing array, or `null`, is no
// array; {} is an empty one.
#pragma once

#include <string>
#include <vector>

#include "rib/nuv.h"

namespace CorvexHost {

// Reads "{...}" or "null"; throws std::invalid_argument or Vyr::Exception.
Vyr::Ptr<Rib::NuvValueTagArray> parseValueArray(const std::string& raw);

// Runs one respond command (its arguments as written); throws as above.
void respond(const std::vector<std::string>& args);

}  // namespace CorvexHost
