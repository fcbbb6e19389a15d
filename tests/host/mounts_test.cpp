/*
 * Checks the host's mount table against input names written out here, then the entities that
 * Mounts builds from it. Each MountSpec gives one entity's type, its names and a member type,
 * which counts for directories. mountAll makes the entities, entity() finds one by any of its
 * names and nameOf() goes back from the entity to its first name. The lists are a second copy of
 * the names, so one dropped from the table or spelt differently there fails by name.
 */
#include "mounts.h"

#include <gtest/gtest.h>

#include <set>

#include "vyr/dir.h"
#include "vyr/reflect.h"

namespace CorvexHost {
namespace {

// The inputs the host hands over, by the names the plug-in's constructors give them.
const std::vector<std::string> rootInputs = {"config",
                                             "ipStatus",
                                             "ip6Status",
                                             "routingConfig",
                                             "routing6Config",
                                             "routingStatus",
                                             "routing6Status",
                                             "routingHwStatus",
                                             "ribReadyVrfConfigDir",
                                             "ribReadyVrfStatusDir",
                                             "bgpExportConfig",
                                             "aclConfig",
                                             "aclHwConfig",
                                             "aclStatus",
                                             "aclStatusDpDir",
                                             "asnConfig",
                                             "bgpProfileDir",
                                             "defaultBgpProfile",
                                             "vrfNeighborToGroupDir",
                                             "clearRequestDir",
                                             "clearResponseDir"};
// Without requestMap, which is the root's own.
const std::vector<std::string> vrfRootInputs = {"bgpVrfConfigDir",
                                                "allVrfStatusLocal",
                                                "routingVrfStatusDir",
                                                "routing6VrfStatusDir",
                                                "ipStatus",
                                                "ip6Status",
                                                "defaultVrfConfig",
                                                "routingHwStatus",
                                                "allVrfNuvStatusLocal",
                                                "vrfClearReqDir",
                                                "vrfClearRespDir",
                                                "ribReadyVrfConfigDir",
                                                "ribReadyVrfStatusDir",
                                                "routingVrfConfigDir",
                                                "routing6VrfConfigDir",
                                                "bgpProfileDir",
                                                "defaultBgpProfile",
                                                "bgpExportConfig",
                                                "aclConfig",
                                                "aclHwConfig",
                                                "aclStatus",
                                                "aclStatusDpDir",
                                                "asnConfig"};
// Some names stand in all three lists, such as ipStatus and bgpProfileDir. They are simply looked
// up again, so the lists may overlap freely.
const std::vector<std::string> maintenanceInputs = {"ipStatus",
                                                    "ip6Status",
                                                    "intfToGroupDir",
                                                    "vrfNeighborToGroupDir",
                                                    "groupToUnitDir",
                                                    "unitStatusDir",
                                                    "intfGroupDir",
                                                    "bgpGroupDir",
                                                    "bgpProfileDir",
                                                    "defaultBgpProfile",
                                                    "maintEnterStatus",
                                                    "maintExitStatus",
                                                    "maintEnterProgressDir",
                                                    "maintExitProgressDir",
                                                    "maintEnterAgentConfig",
                                                    "maintExitAgentConfig"};

TEST(MountTable, NamesEveryInputOfTheRootTheVrfRootAndTheMaintenanceMachine) {
  // The loop goes over pointers, so the vectors are not copied into the braced list.
  for (const auto* list : {&rootInputs, &vrfRootInputs, &maintenanceInputs})
    for (const std::string& name : *list) EXPECT_TRUE(Mounts::known(name)) << name;
  // Both names belong to the root's side: a scenario path such as root/requestMap starts at the
  // root itself, so the table must not claim either word.
  EXPECT_FALSE(Mounts::known("requestMap"));
  EXPECT_FALSE(Mounts::known("root"));
}

TEST(MountTable, EveryNameStandsForOneEntity) {
  std::set<std::string> seen;
  // insert().second is false for a name seen before, whether in the same spec or in an earlier
  // one. A name used twice would leave entity(name) with two candidates.
  for (const MountSpec& spec : mountTable())
    for (const std::string& name : spec.names) EXPECT_TRUE(seen.insert(name).second) << name << " twice";
}

TEST(Mounts, MakesEveryEntityOfItsTypeAndNamesItByItsFirstName) {
  Mounts mounts;
  // The loop below needs the entities, so a throw here ends the test at once.
  ASSERT_NO_THROW(mounts.mountAll());
  for (const MountSpec& spec : mountTable()) {
    Vyr::Ptr<Vyr::Entity> e = mounts.entity(spec.names.front());
    // ASSERT, because the next lines dereference the entity; the same holds for nameOf() further
    // down, whose result is tested before it is read.
    ASSERT_TRUE(e) << spec.names.front();
    EXPECT_EQ(e->fwkType(), spec.type) << spec.names.front();
    EXPECT_EQ(e->name(), spec.names.front());
    ASSERT_TRUE(mounts.nameOf(e.ptr()));
    EXPECT_EQ(*mounts.nameOf(e.ptr()), spec.names.front());
    // Compares pointers, not contents: an alias must lead to the very same entity, so that a
    // change made under one name is seen under the others.
    for (const std::string& alias : spec.names) EXPECT_EQ(mounts.entity(alias), e) << alias;
    // The cast gives null for an entity that is no directory, and its member type is then not
    // compared.
    if (auto dir = Vyr::ptr_cast<Vyr::Dir>(e)) {
      EXPECT_EQ(dir->memberType(), spec.memberType);
    }
  }
  // One entity with two names: the root asks for config and the VRF root for defaultVrfConfig. The
  // enter and exit status below read alike but must stay two entities.
  EXPECT_EQ(mounts.entity("config"), mounts.entity("defaultVrfConfig"));
  EXPECT_NE(mounts.entity("maintEnterStatus"), mounts.entity("maintExitStatus"));
}

}  // namespace
}  // namespace CorvexHost
