// Reflection of the generated model types: what the host uses to mount
// entities and to set, read and walk them by name.
#include "vyr/reflect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/routing_bgp.h"

namespace {

using Routing::Bgp::Config;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs `f`, which must raise RangeException, and gives its text.
template <class F>
std::string rangeError(F f) {
  try {
    f();
  } catch (const Vyr::RangeException& e) {
    // The text is copied into the returned string while the exception is still alive. An exception
    // that is not a RangeException passes through and fails the test by itself.
    return e.what();
  }
  // FAIL() returns void and cannot be used in a function with a result, so the failure is only
  // recorded here. The empty text returned next also fails a caller that looks for a non-empty
  // part.
  ADD_FAILURE() << "no RangeException";
  return {};
}

// Looks an attribute up through the type information of the entity itself. A missing name throws a
// plain std::runtime_error, which rangeError() does not catch, so a misspelt attribute cannot pass
// for the RangeException a test expects.
const Vyr::AttrInfo& attr(const Vyr::Entity& e, const std::string& name) {
  const Vyr::AttrInfo* a = e.typeInfo()->attr(name);
  if (!a) throw std::runtime_error("no attribute " + name);
  return *a;
}

TEST(ModelReflectTest, RegistryCreatesByQualifiedName) {
  // The registry gives the base pointer, so the concrete type has to be checked by a cast below.
  Vyr::Ptr<Vyr::Entity> config = Vyr::typeRegistry().create("Routing::Bgp::Config", "default");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->name(), "default");
  EXPECT_EQ(config->fwkType(), "Routing::Bgp::Config");
  EXPECT_NE(Vyr::ptr_cast<Config>(config), nullptr);

  // A keyed type reads its name as the key.
  auto peer =
      Vyr::ptr_cast<PeerConfig>(Vyr::typeRegistry().create("Routing::Bgp::PeerConfig", "2001:db8::1"));
  // Fatal, since the key is read through the pointer on the next line.
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->key().kind(), Routing::Bgp::peerIpv6);

  // An unknown type name gives null and raises nothing, so a caller has to check the result.
  EXPECT_EQ(Vyr::typeRegistry().create("Routing::Bgp::NoSuchType", "x"), nullptr);
  // These types are only looked up, not created. The name is streamed into the failure so that the
  // loop tells which one is missing.
  for (const char* type :
       {"RibReady::VrfConfigDir", "RibReady::VrfConfig", "RibReady::VrfStatus", "Routing::Config",
        "Routing6::Config", "Routing::RoutingInfo", "Routing6::RoutingInfo", "Ip::Status", "Ip6::Status",
        "Acl::Config", "Stage::AgentConfig", "BgpMaintenance::VrfBgpNeighborToGroupDir",
        "Maintenance::Profile::DefaultProfile"})
    EXPECT_NE(Vyr::typeRegistry().type(type), nullptr) << type;
}

TEST(ModelReflectTest, AttributesInDeclarationOrderWithTheirIds) {
  const Vyr::TypeInfo* info = Config::typeInfoStatic();
  EXPECT_EQ(info->qualifiedName, "Routing::Bgp::Config");
  // Fatal, because the lines below index the list directly.
  ASSERT_GE(info->attrs.size(), 3u);
  EXPECT_EQ(info->attrs[0].name, "listenLimit");
  EXPECT_EQ(info->attrs[1].name, "listenRange");
  EXPECT_EQ(info->attrs[1].kind, Vyr::AttrKind::EntityColl);
  EXPECT_EQ(info->attrs[1].keyType, "string");
  EXPECT_EQ(info->attrs[1].valueType, "Routing::Bgp::ListenRange");
  // The attr constants serve as indexes into attrs, so the constants and the order of the list
  // have to move together.
  EXPECT_EQ(info->attrs[Config::attrKeepaliveTime].name, "keepaliveTime");
  EXPECT_EQ(info->attrs[Config::attrDefaultMetricPresent].name, "defaultMetricPresent");
}

TEST(ModelReflectTest, ValuesByText) {
  auto config = Vyr::make<Config>("default");
  // 30.5 has an exact binary form, so the value can be compared with == and comes back as the same
  // text.
  attr(*config, "keepaliveTime").set(*config, "30.5");
  EXPECT_EQ(config->keepaliveTime(), 30.5);
  EXPECT_EQ(attr(*config, "keepaliveTime").get(*config), "30.5");
  attr(*config, "routerId").set(*config, "10.0.0.1");
  EXPECT_EQ(config->routerId(), Kavel::IpAddr::fromString("10.0.0.1"));
  // A struct value is given as field=value pairs joined by commas.
  attr(*config, "fibSync").set(*config, "enabled=true,value=7");
  EXPECT_EQ(config->fibSync(), (Routing::Bgp::FibSync{true, 7}));
  attr(*config, "defaultMetricPresent").set(*config, "true");
  EXPECT_TRUE(config->defaultMetricPresent());

  // Each refused text has to appear in the message, in quotes for the scalar attributes; for a
  // struct the unknown field is named.
  EXPECT_THAT(rangeError([&] { attr(*config, "keepaliveTime").set(*config, "soon"); }), HasSubstr("'soon'"));
  EXPECT_THAT(rangeError([&] { attr(*config, "routerId").set(*config, "10.0.0.300"); }),
              HasSubstr("'10.0.0.300'"));
  EXPECT_THAT(rangeError([&] { attr(*config, "allowAs").set(*config, "256"); }), HasSubstr("'256'"));
  EXPECT_THAT(rangeError([&] { attr(*config, "fibSync").set(*config, "enabled=true,speed=7"); }),
              HasSubstr("speed"));
  // The refused "soon" left the value set at the top of the test in place.
  EXPECT_EQ(config->keepaliveTime(), 30.5);

  // An attribute handle of one type given an entity of another.
  auto peer = Vyr::make<PeerConfig>(PeerConfigKey::fromString("10.0.0.1"));
  // The handle checks that the entity is of its own type before it writes, and the message names
  // the type it wanted. Both types are entities, so the compiler cannot catch this mix-up.
  EXPECT_THAT(rangeError([&] { attr(*config, "keepaliveTime").set(*peer, "1"); }),
              HasSubstr("Routing::Bgp::Config"));
  attr(*peer, "sendCommunityLinkBwAdditiveRef").set(*peer, "1.5");
  EXPECT_EQ(peer->sendCommunityLinkBwAdditiveRef(), 1.5f);
}

TEST(ModelReflectTest, References) {
  auto peer = Vyr::make<PeerConfig>(PeerConfigKey::fromString("10.0.0.1"));
  auto group = Vyr::make<PeerConfig>(PeerConfigKey::fromString("group:PG"));
  const Vyr::AttrInfo& ref = attr(*peer, "peerGroupAttr");
  EXPECT_EQ(ref.kind, Vyr::AttrKind::Ref);
  // setRef takes any entity pointer, so the type is checked when it runs; the typed accessor and
  // getRef then both see the same object.
  ref.setRef(*peer, group);
  EXPECT_EQ(peer->peerGroupAttr(), group);
  EXPECT_EQ(ref.getRef(*peer), group);
  // A Config is an entity but not a PeerConfig. The message gives the attribute and the type it
  // needs, and the earlier reference stays.
  EXPECT_THAT(rangeError([&] { ref.setRef(*peer, Vyr::make<Config>("default")); }),
              HasSubstr("peerGroupAttr must be a Routing::Bgp::PeerConfig"));
  EXPECT_EQ(peer->peerGroupAttr(), group);
  // Null is a valid value here and clears the reference, unlike insertMember below, which refuses
  // null.
  ref.setRef(*peer, nullptr);
  EXPECT_EQ(peer->peerGroupAttr(), nullptr);
}

TEST(ModelReflectTest, EntityCollections) {
  auto config = Vyr::make<Config>("default");
  const Vyr::AttrInfo& coll = attr(*config, "neighborConfig");
  // newMember only builds an entity of the member type from the key text. It has no parent yet,
  // and insertMember is a separate step, so a caller can fill it in first.
  Vyr::Ptr<Vyr::Entity> member = coll.newMember(*config, "10.0.0.2");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->parent(), nullptr);
  coll.insertMember(*config, member);
  coll.insertMember(*config, coll.newMember(*config, "10.0.0.1"));
  EXPECT_THAT(coll.keys(*config), ElementsAre("10.0.0.1", "10.0.0.2"));
  EXPECT_EQ(coll.member(*config, "10.0.0.2"), member);
  EXPECT_EQ(coll.member(*config, "10.0.0.3"), nullptr);
  // The plain string compares the whole message, where the next check looks for a part of it.
  EXPECT_THAT(rangeError([&] { coll.insertMember(*config, nullptr); }), "null ValidPtr");
  EXPECT_THAT(rangeError([&] { coll.insertMember(*config, Vyr::make<Config>("x")); }),
              HasSubstr("Routing::Bgp::PeerConfig"));
  // The key text is read while the member is built, so a group without a name fails here and
  // nothing reaches the collection.
  EXPECT_THAT(rangeError([&] { coll.newMember(*config, "group:"); }), HasSubstr("'group:'"));
  coll.erase(*config, "10.0.0.2");
  EXPECT_THAT(coll.keys(*config), ElementsAre("10.0.0.1"));
}

TEST(ModelReflectTest, ValueCollections) {
  auto config = Vyr::make<Config>("default");
  const Vyr::AttrInfo& coll = attr(*config, "networkList");
  EXPECT_EQ(coll.kind, Vyr::AttrKind::ValueColl);
  // The C++ literal holds map\,one: the backslash keeps the comma inside the text field instead of
  // ending it. The struct then holds "map,one", and memberValue() puts the backslash back when it
  // writes the field.
  coll.insertValue(*config, "10.1.0.0/16", "prefix=10.1.0.0/16,option=true,text=map\\,one");
  const Routing::Bgp::Network n = config->networkList(Kavel::IpGenPrefix::fromString("10.1.0.0/16"));
  EXPECT_TRUE(n.option);
  EXPECT_EQ(n.text, "map,one");
  EXPECT_EQ(coll.memberValue(*config, "10.1.0.0/16"), "prefix=10.1.0.0/16,option=true,text=map\\,one");
  EXPECT_THAT(coll.keys(*config), ElementsAre("10.1.0.0/16"));
  // An IPv4 prefix has at most 32 bits, so /33 is refused, and the message names the key.
  EXPECT_THAT(rangeError([&] { coll.insertValue(*config, "10.1.0.0/33", ""); }), HasSubstr("10.1.0.0/33"));
  coll.erase(*config, "10.1.0.0/16");
  EXPECT_EQ(config->networkListSize(), 0u);
}

TEST(ModelReflectTest, PasswordStaysOutOfReportsAndReadBack) {
  auto peer = Vyr::make<PeerConfig>(PeerConfigKey::fromString("10.0.0.1"));
  std::vector<std::string> reported;
  // The hook is shared by the whole process and holds a reference to the local vector. It has to
  // be taken off before the test ends, or a later change would write to a vector that is gone.
  Vyr::changeHookIs([&](const Vyr::Change& c) { reported.push_back(c.attr + "=" + c.value); });
  attr(*peer, "password").set(*peer, "s3cret");
  Vyr::changeHookIs(nullptr);
  // Only the outward forms are masked: the entity keeps the real text, while the change report and
  // get() both give "<set>".
  EXPECT_EQ(peer->password().text(), "s3cret");
  EXPECT_THAT(reported, ElementsAre("password=<set>"));
  EXPECT_EQ(attr(*peer, "password").get(*peer), "<set>");
}

}  // namespace
