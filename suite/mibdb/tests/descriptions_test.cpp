// The descriptions of ordinals 4, 5 and 7 over a small MIB: MIB order, the
// byte layout of the texts and tables, and the buffer's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "suite/mibdb/mibdb.h"
#include "suite/mibdb/tests/mib_fixture.h"

namespace {

using mibtest::Id;

// Deliberately out of order: 3.1 stands before 1.2, field 2.2 before 2.1, and field 1 last, so the
// tests can tell sorted output from file order. Field 1 takes bytes 0 to 3, group 2 takes 4 to 11
// and is split evenly between 2.1 and 2.2, and bytes 12 to 19 belong to no field.
const char* const kMib = R"(
object 3.1 Second
    type SYS
    length 20
    location 0x41
    field 2 Group
        offset 4
        length 8
        type group
    field 2.2 Inner second
        offset 8
        length 4
        type number
    field 2.1 Inner first
        offset 4
        length 4
        type bits
        value 1 one
        value -2 minus two
        otherwise other
    field 1 Plain
        offset 0
        length 4
        type id
object 1.2 First
    type CFG
    length 4
)";

// Opens the small MIB afresh for each test. buffer_ and length_ hold the result of the latest call
// that was given them.
class Descriptions : public ::testing::Test {
  protected:
    // When the file cannot be opened, the failed ASSERT makes gtest skip the test body.
    void SetUp() override { ASSERT_EQ(MibOpen(file_.path().c_str(), nullptr, 0), MIB_OK); }
    void TearDown() override { MibClose(); }

    // The text at offset + 2 of the buffer, after checking its prefix.
    std::string TextAt(WORD offset) const {
        std::string text(reinterpret_cast<const char*>(buffer_ + offset + 2));
        // The prefix is stored low byte first and leaves out the ending null, so "First" has the
        // bytes 5 and 0 before it.
        WORD prefix = static_cast<WORD>(buffer_[offset] | buffer_[offset + 1] << 8);
        EXPECT_EQ(prefix, text.size());
        return text;
    }
    const _MibObjectDescription& Object() const {
        return *reinterpret_cast<const _MibObjectDescription*>(buffer_);
    }
    const _MibFieldDescription& Field() const {
        return *reinterpret_cast<const _MibFieldDescription*>(buffer_);
    }
    WORD GetField(const std::string& oid, const std::string& fid, BYTE mode) {
        return MibGetFieldDescription(Id(oid).data(), Id(fid).data(), mode, buffer_, sizeof buffer_,
                                      &length_, 0);
    }

    mibtest::MibFile file_{kMib};
    BYTE buffer_[MIB_DESCRIPTION_SIZE] = {};
    WORD length_ = 0;
};

TEST_F(Descriptions, ObjectsComeInIdentifierOrderWithTheirNames) {
    mibdb::Identifier oid{};
    std::string seen;
    while (MibGetObjectDescription(oid.data(), MIB_NEXT, buffer_, sizeof buffer_, &length_) ==
           MIB_OK) {
        // Moves the walk on, as MIB_NEXT looks for the first identifier after the one passed in.
        std::memcpy(oid.data(), Object().bMOD_OID, 8);
        seen += TextAt(Object().usMOD_NameOffset) + ";";
        EXPECT_EQ(+Object().usMOD_NameOffset, sizeof(_MibObjectDescription));
        // The name is the last part of an object's description: after its offset come 2 bytes of
        // prefix, the characters and the null. For "First" that is 2 + 5 + 1 bytes.
        EXPECT_EQ(length_,
                  Object().usMOD_NameOffset + 2 + TextAt(Object().usMOD_NameOffset).size() + 1);
    }
    EXPECT_EQ(seen, "First;Second;");

    ASSERT_EQ(
        MibGetObjectDescription(Id("3.1").data(), MIB_EXACT, buffer_, sizeof buffer_, nullptr),
        MIB_OK);
    EXPECT_EQ(+Object().usMOD_Length, 20);
    EXPECT_EQ(+Object().ucMOD_Type, 6);
    EXPECT_EQ(+Object().ucMOD_Location, 0x41);
    // 3 is only the beginning of 3.1, and MIB_EXACT does not accept a partial identifier.
    EXPECT_EQ(MibGetObjectDescription(Id("3").data(), MIB_EXACT, buffer_, sizeof buffer_, nullptr),
              MIB_NOTFOUND);
    ASSERT_EQ(
        MibGetObjectDescription(Id("1.2").data(), MIB_EXACT, buffer_, sizeof buffer_, nullptr),
        MIB_OK);
    // A description also carries the identifier of the object that follows, here 3.1 after 1.2.
    EXPECT_EQ(std::memcmp(Object().bMOD_NextOID, Id("3.1").data(), 8), 0);
}

TEST_F(Descriptions, FieldsComeBeforeTheirSubFields) {
    mibdb::Identifier fid{};
    std::string seen;
    while (MibGetFieldDescription(Id("3.1").data(), fid.data(), MIB_NEXT, buffer_, sizeof buffer_,
                                  nullptr, 0) == MIB_OK) {
        std::memcpy(fid.data(), Field().bMFD_FID, 8);
        seen += TextAt(Field().usMFD_NameOffset) + ";";
    }
    // Unused components are zero, so group 2 compares as 2.0 and comes ahead of 2.1 and 2.2.
    EXPECT_EQ(seen, "Plain;Group;Inner first;Inner second;");
    EXPECT_EQ(GetField("1.2", "", MIB_NEXT), MIB_NOTFOUND) << "an object without fields";
    EXPECT_EQ(GetField("3.1", "3", MIB_EXACT), MIB_NOTFOUND);
    EXPECT_EQ(GetField("9", "1", MIB_EXACT), MIB_NOTFOUND);
}

TEST_F(Descriptions, EnumeratedValuesSitInTheirTables) {
    ASSERT_EQ(GetField("3.1", "2.1", MIB_EXACT), MIB_OK);
    // Refers into buffer_ and is not a copy, so no other description may be fetched while d is in
    // use.
    const _MibFieldDescription& d = Field();
    EXPECT_EQ(std::memcmp(d.bMFD_OID, Id("3.1").data(), 8), 0);
    EXPECT_EQ(std::memcmp(d.bMFD_NextFID, Id("2.2").data(), 8), 0);
    EXPECT_EQ(+d.ucMFD_Type, 6);
    EXPECT_EQ(+d.usMFD_FieldOffset, 4);
    EXPECT_EQ(+d.usMFD_Length, 4);
    // The "otherwise" text is not counted here. It has its own offset, checked further down.
    ASSERT_EQ(+d.ulMFD_NumberOfEnums, 2U);
    EXPECT_EQ(TextAt(d.usMFD_NameOffset), "Inner first");
    const std::string names[] = {"one", "minus two"};
    const std::int32_t values[] = {1, -2};
    for (int i = 0; i < 2; ++i) {
        WORD nameOffset = 0;
        // Two tables run side by side under one index: 2-byte offsets of the names and 4-byte
        // values. For the second entry the name's offset is 2 bytes in and the value 4 bytes in.
        std::memcpy(&nameOffset, buffer_ + d.usMFD_EnumOffsetsOffset + std::size_t{2} * i, 2);
        EXPECT_EQ(TextAt(nameOffset), names[i]);
        std::int32_t value = 0;
        std::memcpy(&value, buffer_ + d.usMFD_EnumValuesOffset + std::size_t{4} * i, 4);
        EXPECT_EQ(value, values[i]);
    }
    EXPECT_EQ(TextAt(d.usMFD_EnumMissingOffset), "other");
    // The text "other" takes 2 bytes of prefix, 5 characters and 1 null.
    EXPECT_EQ(length_, d.usMFD_EnumMissingOffset + 2 + 5 + 1)
        << "the last text ends the description";
}

TEST_F(Descriptions, ASmallBufferIsNeverWrittenPast) {
    ASSERT_EQ(GetField("3.1", "2.1", MIB_EXACT), MIB_OK);
    // The exact size of this description, so a buffer one byte shorter is the closest case that
    // has to be refused.
    const WORD needed = length_;
    // A fill pattern shows whether the refused call wrote to the start of the buffer.
    std::memset(buffer_, 0xEE, sizeof buffer_);
    EXPECT_EQ(MibGetFieldDescription(Id("3.1").data(), Id("2.1").data(), MIB_EXACT, buffer_,
                                     needed - 1, &length_, 0),
              MIB_BUFFERSMALL);
    EXPECT_EQ(buffer_[0], 0xEE) << "nothing written";
    EXPECT_EQ(MibGetObjectDescription(Id("1.2").data(), MIB_EXACT, buffer_, 36, nullptr),
              MIB_BUFFERSMALL);
    // A walk starts from an identifier of zeros. A null pointer does not stand for one and is
    // refused.
    EXPECT_EQ(MibGetObjectDescription(nullptr, MIB_NEXT, buffer_, sizeof buffer_, nullptr),
              MIB_BADARGUMENT);
}

TEST_F(Descriptions, AnOffsetMapsToTheInnermostFieldHoldingIt) {
    // The lookup works from the description left in buffer_. It is the one of group 2, yet offset
    // 0 must give field 1, so the whole object is searched and not just the described field.
    ASSERT_EQ(GetField("3.1", "2", MIB_EXACT), MIB_OK);
    struct Case {
        WORD offset;
        std::string fid;  // empty: no field there
    };
    // Both edges of the fields are tried: 3 is the last byte of field 1, 4 starts both group 2 and
    // 2.1 and must give the inner one, 11 is the last byte of 2.2, and 12 is the first byte after
    // the group.
    const Case cases[] = {{0, "1"}, {3, "1"}, {4, "2.1"}, {9, "2.2"}, {11, "2.2"}, {12, ""}};
    for (const Case& c : cases) {
        // Cleared for each case, because the comparison below expects zeros when no field is
        // found.
        BYTE fid[8] = {};
        WORD length = 0;
        WORD status = MibFieldIdFromOffset(buffer_, c.offset, fid, sizeof fid, &length);
        EXPECT_EQ(status, c.fid.empty() ? MIB_NOTFOUND : MIB_OK) << c.offset;
        EXPECT_EQ(std::memcmp(fid, Id(c.fid).data(), 8), 0) << c.offset;
    }
    // An identifier needs 8 bytes. Too small a buffer for it counts as a bad argument here, not as
    // MIB_BUFFERSMALL.
    BYTE small[4];
    EXPECT_EQ(MibFieldIdFromOffset(buffer_, 0, small, sizeof small, nullptr), MIB_BADARGUMENT);
}

}  // namespace
