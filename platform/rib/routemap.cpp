// The route-map interface's stand-in (rib/routemap.h).
#include "rib/routemap.h"

#include <algorithm>
#include <unordered_set>

#include "rib/internal.h"
#include "rib/nuv.h"
#include "rib/sink.h"
#include "rib/transcript.h"

namespace RibRouteMap {

namespace {

// Built on first use. The map's order by VRF name is what gives routeMapStateLines its order.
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
  // Only a reference: build it inside the callLine call, so that the text outlives it. The type
  // itself picks the quoting put, where a string_view would go out unquoted.
  const std::string& text;
};
void put(Rib::detail::Text& line, const Quoted& q) { Rib::detail::appendQuoted(line, q.text); }
void put(Rib::detail::Text& line, uint32_t v) { line.number(v); }
void put(Rib::detail::Text& line, std::string_view text) { line += text; }
// Gives a view of a literal, so nothing is allocated and the view stays valid, unlike one of the
// string that b() returns.
std::string_view flag(bool v) { return v ? "1" : "0"; }

// "routemap "VRF" METHOD PIECE ...", written into one buffer for every line
// rather than joined from a string per piece.
template <class... Pieces>
void callLine(const Vyr::Name& vrfName, std::string_view method, const Pieces&... pieces) {
  Rib::detail::Text& line = Rib::detail::namedLine("routemap", vrfName);
  line += method;
  ((line += ' ', put(line, pieces)), ...);
  // The buffer is reused by the next line, so the text has to reach the transcript before another
  // callLine begins.
  Rib::transcript().lineIs(line.view());
}

// Equal texts give the same pointer. The set is node-based and nothing is erased from it, so a
// pointer stays valid through rehashing, deletions and routeMapReset.
Nuv::Kept intern(const std::string& text) {
  static std::unordered_set<std::string> texts;
  return &*texts.insert(text).first;
}

// The item named `name` of a vector sorted by name, made (with nothing in
// it) when there is none.
template <class T>
T& named(std::vector<T>& items, const std::string& name) {
  // Compares the texts, not the interned pointers, whose order means nothing. Inserting at the
  // lower bound keeps the vector sorted, which the next search depends on. The reference returned
  // holds only until the vector next changes.
  auto it = std::lower_bound(items.begin(), items.end(), name,
                             [](const T& item, const std::string& n) { return *item.name < n; });
  if (it == items.end() || *it->name != name) it = items.insert(it, T{intern(name), {}});
  return *it;
}

template <class T>
void eraseNamed(std::vector<T>& items, const std::string& name) {
  std::erase_if(items, [&](const T& item) { return *item.name == name; });
}

}  // namespace

// Finds the sequence, creating the map and the sequence as needed. With 10 and 30 present, 20 is
// inserted between them. Use the reference before anything else is inserted, since insertion can
// move the elements.
Nuv::Sequence& Nuv::sequence(const Vyr::String8& map, uint32_t seq) {
  std::vector<Sequence>& sequences = named(routeMaps_, map).sequences;
  auto it = std::lower_bound(sequences.begin(), sequences.end(), seq,
                             [](const Sequence& s, uint32_t n) { return s.seq < n; });
  if (it == sequences.end() || it->seq != seq) {
    static const Kept none = intern("-");
    it = sequences.insert(it, Sequence{seq, none, {}});
  }
  return *it;
}

void Nuv::doAddCommunityList(const Vyr::String8& name) {
  if (!kept()) return;
  callLine(vrfName_, "doAddCommunityList", Quoted{name});
  named(communityLists_, name);
}

void Nuv::doAddCommunityListEntry(const Vyr::String8& name,
                                  const Vyr::Ptr<const Acl::CommunityListEntry>& entry) {
  if (!kept()) return;
  // The text is taken once and serves both the line and the kept state, so later changes to the
  // entry object don't show in the state.
  const std::string text = communityListEntryText(entry.ptr());
  callLine(vrfName_, "doAddCommunityListEntry", Quoted{name}, std::string_view(text));
  // A null entry is written to the transcript but creates no list.
  if (!entry) return;
  auto& entries = named(communityLists_, name).entries;
  const uint32_t seqNo = entry->seqNo();
  auto it = std::lower_bound(entries.begin(), entries.end(), seqNo,
                             [](const auto& e, uint32_t n) { return e.first < n; });
  // The null pointer is a placeholder that the next statement fills; stateLines dereferences every
  // entry. An entry with a sequence number already present replaces the old text.
  if (it == entries.end() || it->first != seqNo) it = entries.insert(it, {seqNo, nullptr});
  it->second = intern(text);
}

void Nuv::doAddMapSequence(const Vyr::String8& map, Acl::MatchAction permit, uint32_t seq) {
  if (!kept()) return;
  callLine(vrfName_, "doAddMapSequence", Quoted{map}, static_cast<uint32_t>(permit), seq);
  Sequence& s = sequence(map, seq);
  // The first permit stays: adding the sequence again with another action changes only the
  // transcript. A sequence that a setting created still has "-" and takes its permit here.
  if (*s.permit == "-") s.permit = intern(n(static_cast<uint32_t>(permit)));
}

void Nuv::doSetIntValue(const Vyr::String8& map, uint32_t seq, uint32_t attr, uint32_t value) {
  if (!kept()) return;
  callLine(vrfName_, "doSetIntValue", Quoted{map}, seq, attr, value);
  // Settings are appended, never replaced: attribute 3 set to 7 and then to 8 leaves both int:3=7
  // and int:3=8.
  sequence(map, seq).settings.push_back(intern("int:" + n(attr) + "=" + n(value)));
}

void Nuv::doApplyCommListToRouteMap(const Vyr::String8& map, uint32_t seq, const Vyr::String8& list,
                                    Acl::CommSetAction flag) {
  if (!kept()) return;
  const std::string f = n(static_cast<uint32_t>(flag));
  callLine(vrfName_, "doApplyCommListToRouteMap", Quoted{map}, seq, Quoted{list}, std::string_view(f));
  sequence(map, seq).settings.push_back(intern("set-comm-list=" + q(list) + "/" + f));
}

void Nuv::doAddMatchCommunity(const Vyr::String8& map, uint32_t seq, const Vyr::String8& list, bool first,
                              bool second) {
  if (!kept()) return;
  callLine(vrfName_, "doAddMatchCommunity", Quoted{map}, seq, Quoted{list}, flag(first), flag(second));
  sequence(map, seq).settings.push_back(
      intern("match-community=" + q(list) + "/" + b(first) + "/" + b(second)));
}

Vyr::String8 Nuv::getCommunitySetName(const Vyr::String8& name, uint32_t number) {
  // Worked out before the sink is asked, because the caller needs the name either way: "CL" with 5
  // gives "CL:5".
  Vyr::String8 setName = name + ":" + n(number);
  if (!kept()) return setName;
  callLine(vrfName_, "getCommunitySetName", Quoted{name}, number, std::string_view("->"), Quoted{setName});
  return setName;
}

void Nuv::doDelCommSet(const Vyr::String8& name, bool flag) {
  if (!kept()) return;
  // The parameter hides the helper function flag, hence the qualified name.
  callLine(vrfName_, "doDelCommSet", Quoted{name}, RibRouteMap::flag(flag));
}

void Nuv::doDelCommunityList(const Vyr::String8& name) {
  if (!kept()) return;
  callLine(vrfName_, "doDelCommunityList", Quoted{name});
  // Only the list goes; route-map settings that name it keep their text.
  eraseNamed(communityLists_, name);
}

void Nuv::doDeleteRouteMap(const Vyr::String8& name) {
  if (!kept()) return;
  callLine(vrfName_, "doDeleteRouteMap", Quoted{name});
  // Removes the map with all its sequences. A later setting for the same name starts a new map
  // whose sequence has permit "-".
  eraseNamed(routeMaps_, name);
}

std::vector<std::string> Nuv::stateLines() const {
  std::vector<std::string> lines;
  // A list without entries still gives a line, ending after its name.
  for (const CommunityList& list : communityLists_) {
    std::string line = q(vrfName_) + " community-list " + q(*list.name);
    for (const auto& [number, text] : list.entries) line += " " + *text;
    lines.push_back(std::move(line));
  }
  for (const RouteMap& map : routeMaps_) {
    for (const Sequence& s : map.sequences) {
      std::string line = q(vrfName_) + " route-map " + q(*map.name) + " " + n(s.seq) + " permit=" + *s.permit;
      for (const Kept setting : s.settings) line += " " + *setting;
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// An entry "CL" with number 5, community 100 true and 200 false reads {"CL" 5 100 !200}.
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
  // The lookup inserts a null pointer for a new VRF, and the next line fills it through the
  // reference, so routeMapStateLines can dereference every entry.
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

// Drops only the registry's references. An interface that a caller still holds keeps its state but
// no longer shows in routeMapStateLines, and nuvFactory makes a new one for that VRF.
void routeMapReset() { interfaces().clear(); }

}  // namespace RibRouteMap
