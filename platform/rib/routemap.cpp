// The route-map interface's stand-in (rib/routemap.h).
#include "rib/routemap.h"

#include "rib/internal.h"
#include "rib/nuv.h"
#include "rib/sink.h"
#include "rib/transcript.h"

namespace RibRouteMap {

namespace {

std::map<Vyr::Name, Vyr::Ptr<Nuv>>& interfaces() {
  static std::map<Vyr::Name, Vyr::Ptr<Nuv>> theInterfaces;
  return theInterfaces;
}

std::string q(const std::string& s) { return Rib::nuvQuoted(s); }
std::string n(uint64_t v) { return std::to_string(v); }
std::string b(bool v) { return v ? "1" : "0"; }

// Under a daemon sink that keeps nothing a call writes no line and changes no
// state (rib/sink.h).
bool kept() { return Rib::daemonSink().keeps(); }

// The pieces of a call's line: a quoted string, a number, or text as it
// stands, each after one blank.
struct Quoted {
  const std::string& text;
};
void put(Rib::detail::Text& line, const Quoted& q) { Rib::detail::appendQuoted(line, q.text); }
void put(Rib::detail::Text& line, uint32_t v) { line.number(v); }
void put(Rib::detail::Text& line, std::string_view text) { line += text; }
std::string_view flag(bool v) { return v ? "1" : "0"; }

// "routemap "VRF" METHOD PIECE ...", written into one buffer for every line
// rather than joined from a string per piece.
template <class... Pieces>
void callLine(const Vyr::Name& vrfName, std::string_view method, const Pieces&... pieces) {
  static Rib::detail::Text line;
  line.clear();
  line += "routemap ";
  Rib::detail::appendQuoted(line, vrfName);
  line += ' ';
  line += method;
  ((line += ' ', put(line, pieces)), ...);
  Rib::transcript().lineIs(line.view());
}

}  // namespace

void Nuv::doAddCommunityList(const Vyr::String8& name) {
  if (!kept()) return;
  callLine(vrfName_, "doAddCommunityList", Quoted{name});
  communityLists_[name];
}

void Nuv::doAddCommunityListEntry(const Vyr::String8& name,
                                  const Vyr::Ptr<const Acl::CommunityListEntry>& entry) {
  if (!kept()) return;
  const std::string text = communityListEntryText(entry.ptr());
  callLine(vrfName_, "doAddCommunityListEntry", Quoted{name}, std::string_view(text));
  if (entry) communityLists_[name][entry->seqNo()] = text;
}

void Nuv::doAddMapSequence(const Vyr::String8& map, Acl::MatchAction permit, uint32_t seq) {
  if (!kept()) return;
  callLine(vrfName_, "doAddMapSequence", Quoted{map}, static_cast<uint32_t>(permit), seq);
  Sequence& s = sequence(map, seq);
  if (s.permit == "-") s.permit = n(static_cast<uint32_t>(permit));
}

void Nuv::doSetIntValue(const Vyr::String8& map, uint32_t seq, uint32_t attr, uint32_t value) {
  if (!kept()) return;
  callLine(vrfName_, "doSetIntValue", Quoted{map}, seq, attr, value);
  sequence(map, seq).settings.push_back("int:" + n(attr) + "=" + n(value));
}

void Nuv::doApplyCommListToRouteMap(const Vyr::String8& map, uint32_t seq, const Vyr::String8& list,
                                    Acl::CommSetAction flag) {
  if (!kept()) return;
  const std::string f = n(static_cast<uint32_t>(flag));
  callLine(vrfName_, "doApplyCommListToRouteMap", Quoted{map}, seq, Quoted{list}, std::string_view(f));
  sequence(map, seq).settings.push_back("set-comm-list=" + q(list) + "/" + f);
}

void Nuv::doAddMatchCommunity(const Vyr::String8& map, uint32_t seq, const Vyr::String8& list, bool first,
                              bool second) {
  if (!kept()) return;
  callLine(vrfName_, "doAddMatchCommunity", Quoted{map}, seq, Quoted{list}, flag(first), flag(second));
  sequence(map, seq).settings.push_back("match-community=" + q(list) + "/" + b(first) + "/" + b(second));
}

Vyr::String8 Nuv::getCommunitySetName(const Vyr::String8& name, uint32_t number) {
  Vyr::String8 setName = name + ":" + n(number);
  if (!kept()) return setName;
  callLine(vrfName_, "getCommunitySetName", Quoted{name}, number, std::string_view("->"), Quoted{setName});
  return setName;
}

void Nuv::doDelCommSet(const Vyr::String8& name, bool flag) {
  if (!kept()) return;
  callLine(vrfName_, "doDelCommSet", Quoted{name}, RibRouteMap::flag(flag));
}

void Nuv::doDelCommunityList(const Vyr::String8& name) {
  if (!kept()) return;
  callLine(vrfName_, "doDelCommunityList", Quoted{name});
  communityLists_.erase(name);
}

void Nuv::doDeleteRouteMap(const Vyr::String8& name) {
  if (!kept()) return;
  callLine(vrfName_, "doDeleteRouteMap", Quoted{name});
  routeMaps_.erase(name);
}

std::vector<std::string> Nuv::stateLines() const {
  std::vector<std::string> lines;
  for (const auto& [name, entries] : communityLists_) {
    std::string line = q(vrfName_) + " community-list " + q(name);
    for (const auto& [number, text] : entries) line += " " + text;
    lines.push_back(std::move(line));
  }
  for (const auto& [map, sequences] : routeMaps_) {
    for (const auto& [seq, s] : sequences) {
      std::string line = q(vrfName_) + " route-map " + q(map) + " " + n(seq) + " permit=" + s.permit;
      for (const std::string& setting : s.settings) line += " " + setting;
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::string communityListEntryText(const Acl::CommunityListEntry* entry) {
  if (!entry) return "null";
  std::string out = "{" + q(entry->name()) + " " + n(entry->seqNo());
  for (const auto& [community, present] : entry->communityColl())
    out += (present ? " " : " !") + n(community);
  return out + "}";
}

Vyr::Ptr<Nuv> nuvFactory(const Vyr::Name& vrfName) {
  // Nothing is kept, the interface neither: its calls change nothing.
  if (!kept()) return Vyr::make<Nuv>(vrfName);
  Vyr::Ptr<Nuv>& nuv = interfaces()[vrfName];
  if (!nuv) nuv = Vyr::make<Nuv>(vrfName);
  return nuv;
}

std::vector<std::string> routeMapStateLines() {
  std::vector<std::string> lines;
  for (const auto& [vrf, nuv] : interfaces()) {
    for (std::string& line : nuv->stateLines()) lines.push_back(std::move(line));
  }
  return lines;
}

void routeMapReset() { interfaces().clear(); }

}  // namespace RibRouteMap
