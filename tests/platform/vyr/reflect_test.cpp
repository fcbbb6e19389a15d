/*
 * Exercises the type registry, attribute lookup and exception helpers with hand-built type
 * descriptions. The registry test registers several under clashing names, then looks them up,
 * creates entities through them and reads the name list. The other tests work on a local
 * description or call the helpers directly.
 */
#include "vyr/reflect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vyr/exception.h"

namespace {

// The tag is captured by value and put before the entity's name, so a created entity shows which
// description made it: tag "first:" and name "x" give "first:x".
Vyr::TypeInfo makeType(const std::string& name, std::string tag) {
  Vyr::TypeInfo info;
  info.qualifiedName = name;
  info.attrs.resize(2);
  info.attrs[0].name = "first";
  info.attrs[1].name = "second";
  info.attrs[1].kind = Vyr::AttrKind::Operation;
  info.create = [tag](const Vyr::Name& n) { return Vyr::make<Vyr::Entity>(tag + n); };
  return info;
}

TEST(TypeRegistryTest, CreatesByQualifiedNameAndKeepsFirstRegistration) {
  // Static because the registry hands back these very addresses and outlives the test body.
  static const Vyr::TypeInfo first = makeType("Test::Thing", "first:");
  static const Vyr::TypeInfo second = makeType("Test::Thing", "second:");
  static Vyr::TypeInfo noCtor = makeType("Test::NoCtor", "");
  noCtor.create = nullptr;
  Vyr::TypeRegistry& reg = Vyr::typeRegistry();
  reg.typeIs(&first);
  reg.typeIs(&second);
  reg.typeIs(&noCtor);
  // A null registration must be harmless: the lookups below still work.
  reg.typeIs(nullptr);

  EXPECT_EQ(reg.type("Test::Thing"), &first);
  EXPECT_EQ(reg.create("Test::Thing", "x")->name(), "first:x");
  EXPECT_EQ(reg.create("Test::NoCtor", "x"), nullptr);
  EXPECT_EQ(reg.create("Test::Unknown", "x"), nullptr);
  EXPECT_EQ(reg.type("Test::Unknown"), nullptr);

  const auto names = reg.names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "Test::Thing"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Vyr::Dir"), 1);
}

TEST(TypeInfoTest, AttrByName) {
  const Vyr::TypeInfo info = makeType("Test::Attrs", "");
  ASSERT_NE(info.attr("second"), nullptr);
  EXPECT_EQ(info.attr("second")->kind, Vyr::AttrKind::Operation);
  EXPECT_EQ(info.attr("third"), nullptr);
}

TEST(ExceptionTest, NameInUseCarriesText) {
  try {
    Vyr::throwNameInUseException("name taken");
    FAIL();
  } catch (const Vyr::NameInUseException& e) {
    EXPECT_STREQ(e.what(), "name taken");
  }
}

TEST(ExceptionTest, RawPointerText) {
  int x = 0;
  EXPECT_EQ(Vyr::valueToStrepOfRawPtr(nullptr), "0");
  const std::string text = Vyr::valueToStrepOfRawPtr(&x);
  EXPECT_TRUE(text.starts_with("0x")) << text;
  EXPECT_EQ(text, Vyr::valueToStrepOfRawPtr(&x));
  // Forming the address one past x is legal as long as it isn't dereferenced.
  EXPECT_NE(text, Vyr::valueToStrepOfRawPtr(&x + 1));
}

}  // namespace
