// The state entities that the host mounts and hands to the plug-in.
//
// One table names them all: each row is one entity, made by its qualified
// type name through the type registry (a Vyr::Dir with its member type), with
// the names a scenario reaches it by. Every input name of the root, of the
// VRF root and of the maintenance state machine is a name of the table,
// except the root's own request map. The first name of a row is the one that
// write lines and shows use.
//
// The standard state (`boot`) is a list of scenario lines run on the freshly
// mounted, empty entities: what a running router has before BGP is
// configured.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "vyr/entity.h"

namespace CorvexHost {

struct MountSpec {
  std::vector<std::string> names;
  std::string type;        // qualified type name
  std::string memberType;  // Vyr::Dir only: the type of its entries
};

const std::vector<MountSpec>& mountTable();
const std::vector<std::string>& standardState();

class Mounts {
 public:
  // Makes every entity of the table, empty. Throws std::runtime_error naming
  // the mount whose type cannot be made.
  void mountAll();
  void clear();

  // Whether `name` is a name of the table.
  static bool known(const std::string& name);
  // The entity under that name; null when there is none.
  Vyr::Ptr<Vyr::Entity> entity(const std::string& name) const;
  // The first name of a mounted entity; null for any other.
  const std::string* nameOf(const Vyr::Entity* entity) const;

 private:
  std::map<std::string, Vyr::Ptr<Vyr::Entity>> byName_;
  std::unordered_map<const Vyr::Entity*, std::string> primary_;
};

}  // namespace CorvexHost
