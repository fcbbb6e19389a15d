/*
 * Checks the log through an in-memory list of records. A test opens a file by name, builds a
 * message of fixed pieces and argument slots, writes it and reads the record back. The records,
 * the open-failure switch and the count of message definitions are shared by the whole process.
 */
#include "brisklog/brisklog.h"

#include <gtest/gtest.h>

#include "vyr/exception.h"

namespace {

const Brisklog::LevelSizes kSizes = {192, 0, 128, 0, 512, 256, 0, 0, 0, 0};

class BrisklogTest : public ::testing::Test {
 protected:
  // Without this, records or a forced open failure from one test would reach the next.
  void SetUp() override {
    Brisklog::recordsClear();
    Brisklog::openFailsIs(false);
  }
};

TEST_F(BrisklogTest, WritesPiecesInOrderWithArgumentsInTheirSlots) {
  Brisklog::File* file = Brisklog::open("A.bl", kSizes);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->hasFile());
  EXPECT_EQ(file->sizes(), kSizes);
  const Brisklog::Message msg{"processIntfMaintenanceMode", " intfId=", Brisklog::arg,
                              " maintOp=", Brisklog::arg};
  Brisklog::write(file, 4, msg, {"Ethernet1", "1"});
  ASSERT_EQ(Brisklog::records().size(), 1u);
  const Brisklog::Record& r = Brisklog::records()[0];
  EXPECT_EQ(r.file, "A.bl");
  EXPECT_EQ(r.level, 4);
  EXPECT_EQ(r.pieces, (std::vector<std::string>{"processIntfMaintenanceMode", " intfId=", "Ethernet1",
                                                " maintOp=", "1"}));
  EXPECT_EQ(r.text(), "processIntfMaintenanceMode intfId=Ethernet1 maintOp=1");
  // The message has two slots and gets one argument, which throws.
  EXPECT_THROW(Brisklog::write(file, 4, msg, {"one"}), Vyr::InternalException);
}

TEST_F(BrisklogTest, OneHandlePerNameAndNoWriteWithoutAFile) {
  Brisklog::File* file = Brisklog::open("B.bl", kSizes);
  // The second open passes other sizes and still gets the first handle.
  EXPECT_EQ(Brisklog::open("B.bl", Brisklog::LevelSizes{}), file);
  Brisklog::openFailsIs(true);
  Brisklog::File* none = Brisklog::open("C.bl", kSizes);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->hasFile());
  // The forced failure does not affect a name that is already open.
  EXPECT_TRUE(Brisklog::open("B.bl", kSizes)->hasFile());

  const std::size_t defined = Brisklog::messageDefinitions();
  const Brisklog::Message msg{"x"};
  // Constructing the message is what counts, before any write.
  EXPECT_EQ(Brisklog::messageDefinitions(), defined + 1);
  Brisklog::write(none, 0, msg, {});
  Brisklog::write(nullptr, 0, msg, {});
  EXPECT_TRUE(Brisklog::records().empty());
}

}  // namespace
