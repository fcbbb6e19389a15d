/*
 * Checks the cut of a compiler's function signature down to the qualified name, without return
 * type, parameters and trailing qualifiers. A table of fixed signatures runs through one
 * parameterized test, and Sm supplies signatures from the compiler that builds the test.
 */
#include "obrik/function_name.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace obrik_test {
// Stands in a named namespace, since an unnamed one would put a compiler's own wording into the
// signature. The two functions differ in form: a const member without parameters and a static one
// with two.
struct Sm {
  std::string handleAsNumber() const { return Obrik::SanitizedFunctionName(__PRETTY_FUNCTION__); }
  static std::string cb(int, const char*) { return Obrik::SanitizedFunctionName(__PRETTY_FUNCTION__); }
};
}  // namespace obrik_test

namespace {

struct NameCase {
  const char* pretty;
  const char* name;
};

class SanitizedFunctionNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizedFunctionNameTest, KeepsTheQualifiedName) {
  EXPECT_EQ(Obrik::SanitizedFunctionName(GetParam().pretty), GetParam().name);
}

// The hard forms are blanks and parentheses that do not end the name. A return type may hold "int,
// int> >", operator() has parentheses of its own, and "operator bool" contains a blank.
// operatorName only begins like an operator and is read as a plain name.
INSTANTIATE_TEST_SUITE_P(
    Forms, SanitizedFunctionNameTest,
    ::testing::Values(
        NameCase{"void Corvex::BgpConfigSm::handleAsNumber()", "Corvex::BgpConfigSm::handleAsNumber"},
        NameCase{"Corvex::BgpConfigSm::BgpConfigSm(L3::VrfName, int)", "Corvex::BgpConfigSm::BgpConfigSm"},
        NameCase{"Corvex::BgpConfigSm::~BgpConfigSm()", "Corvex::BgpConfigSm::~BgpConfigSm"},
        NameCase{"static int Corvex::BgpClearSm::bgpClearCb(task*, uint16_t, nuv_value_tag_array_t*, "
                 "nuv_value_tag_array_t*, int, int)",
                 "Corvex::BgpClearSm::bgpClearCb"},
        NameCase{"virtual uint64_t Corvex::BgpTtlSecAclSm::backlogSize() const",
                 "Corvex::BgpTtlSecAclSm::backlogSize"},
        NameCase{"std::map<int, std::pair<int, int> > Corvex::X::table(std::map<int, int>) const &",
                 "Corvex::X::table"},
        NameCase{"void Corvex::Y<int, char>::f(void (*)(int))", "Corvex::Y<int, char>::f"},
        NameCase{"void Corvex::f(T) [with T = int]", "Corvex::f"},
        NameCase{"bool Corvex::K::operator<(const Corvex::K&) const", "Corvex::K::operator<"},
        NameCase{"bool Corvex::K::operator()(int)", "Corvex::K::operator()"},
        NameCase{"Corvex::K::operator bool() const", "Corvex::K::operator bool"},
        NameCase{"void Corvex::K::operatorName()", "Corvex::K::operatorName"}, NameCase{"handleX", "handleX"},
        NameCase{"", ""}),
    [](const auto& info) { return CorvexTest::literalName(info.param.name); });

TEST(SanitizedFunctionName, OfThisCompilersPrettyFunction) {
  EXPECT_EQ(obrik_test::Sm().handleAsNumber(), "obrik_test::Sm::handleAsNumber");
  EXPECT_EQ(obrik_test::Sm::cb(0, nullptr), "obrik_test::Sm::cb");
  // Null is accepted and gives the same empty name as the empty text.
  EXPECT_EQ(Obrik::SanitizedFunctionName(nullptr), "");
}

}  // namespace
