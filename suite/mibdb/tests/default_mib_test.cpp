// The MIB compiled into MIBDB against the record layouts it describes: every
// object of the store is one record with its size, and every field (no more,
// no fewer) sits where the record has it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "inventory/store/records.h"
#include "suite/export/kvd.h"
#include "suite/mibdb/mibdb.h"
#include "suite/mibdb/tests/mib_fixture.h"

namespace {

using mibtest::Id;

// One field as the tests compare it. The same type holds both the expected side, filled by the
// macros below, and the side that Fields() reads back from MIBDB.
struct Place {
    std::string fid;
    std::string name;
    std::size_t offset;
    std::size_t length;
};

// The member's own spelling becomes the expected field name through #NAME, so renaming a record
// member fails the test until the MIB text is renamed too. Offset and size come from the compiler
// and therefore follow any change in the record.
#define FIELD(fid, RECORD, NAME) \
    { fid, #NAME, offsetof(RECORD, NAME), sizeof(RECORD::NAME) }
// A group of fields from FIRST up to and including LAST (4 bytes long).
#define GROUP(fid, name, RECORD, FIRST, LAST) \
    { fid, name, offsetof(RECORD, FIRST), offsetof(RECORD, LAST) + 4 - offsetof(RECORD, FIRST) }

// The expected shape of one object. Its fields must be listed in MIB order, a group before its
// sub-fields, because ExpectLayout compares them index by index.
struct Layout {
    std::string name;  // the record type that starts the object's name
    std::size_t length;
    std::vector<Place> fields;
};

// Built once, on the first call, and keyed by dotted identifier. The map sorts its keys as text,
// so "1.11" comes before "1.2". That does no harm, since each entry is checked on its own.
const std::map<std::string, Layout>& StoreLayouts() {
    static const std::map<std::string, Layout> layouts = {
        {"1.1",
         {"PATH_RECORD",
          sizeof(PATH_RECORD),
          {FIELD("1", PATH_RECORD, ID), FIELD("2", PATH_RECORD, PATH),
           FIELD("3", PATH_RECORD, TAG)}}},
        {"1.2",
         {"FILE_RECORD",
          sizeof(FILE_RECORD),
          {FIELD("1", FILE_RECORD, ID), FIELD("2", FILE_RECORD, NAME), FIELD("3", FILE_RECORD, EXT),
           FIELD("4", FILE_RECORD, DATE), FIELD("5", FILE_RECORD, TIME),
           FIELD("6", FILE_RECORD, SIZE), FIELD("7", FILE_RECORD, ATTR),
           FIELD("8", FILE_RECORD, CHECKSUM), FIELD("9", FILE_RECORD, TAG)}}},
        {"1.3",
         {"PROD_RECORD",
          sizeof(PROD_RECORD),
          {FIELD("1", PROD_RECORD, ID), FIELD("2", PROD_RECORD, TITLE),
           FIELD("3", PROD_RECORD, CATEGORY), FIELD("4", PROD_RECORD, PLATFORM),
           FIELD("5", PROD_RECORD, CONTACT), FIELD("6", PROD_RECORD, ADDRESS),
           FIELD("7", PROD_RECORD, NOTES), FIELD("8", PROD_RECORD, TAG)}}},
        {"1.4",
         {"VEND_RECORD",
          sizeof(VEND_RECORD),
          {FIELD("1", VEND_RECORD, ID), FIELD("2", VEND_RECORD, NAME),
           FIELD("3", VEND_RECORD, CONTACT), FIELD("4", VEND_RECORD, ADDRESS),
           FIELD("5", VEND_RECORD, NOTES), FIELD("6", VEND_RECORD, TAG)}}},
        {"1.5",
         {"WKST_RECORD",
          sizeof(WKST_RECORD),
          {FIELD("1", WKST_RECORD, WKST_ID), FIELD("2", WKST_RECORD, PATH_ID),
           FIELD("3", WKST_RECORD, FILE_ID), FIELD("4", WKST_RECORD, RESERVED)}}},
        {"1.6",
         {"LINK_RECORD",
          sizeof(LINK_RECORD),
          {FIELD("1", LINK_RECORD, TYPE), FIELD("2", LINK_RECORD, ITEM_ID),
           FIELD("3", LINK_RECORD, PROD_ID), FIELD("4", LINK_RECORD, RULE_ID)}}},
        {"1.11",
         {"RULE_RECORD",
          sizeof(RULE_RECORD),
          {FIELD("1", RULE_RECORD, ID), FIELD("2", RULE_RECORD, PROD_ID),
           FIELD("3", RULE_RECORD, NAME), FIELD("4", RULE_RECORD, EXT),
           FIELD("5", RULE_RECORD, FLAGS),
           GROUP("6", "FROM", RULE_RECORD, DATE_FROM, CHECKSUM_FROM),
           FIELD("6.1", RULE_RECORD, DATE_FROM), FIELD("6.2", RULE_RECORD, TIME_FROM),
           FIELD("6.3", RULE_RECORD, SIZE_FROM), FIELD("6.4", RULE_RECORD, ATTR),
           FIELD("6.5", RULE_RECORD, CHECKSUM_FROM),
           GROUP("7", "TO", RULE_RECORD, DATE_TO, CHECKSUM_TO), FIELD("7.1", RULE_RECORD, DATE_TO),
           FIELD("7.2", RULE_RECORD, TIME_TO), FIELD("7.3", RULE_RECORD, SIZE_TO),
           FIELD("7.4", RULE_RECORD, RESERVED), FIELD("7.5", RULE_RECORD, CHECKSUM_TO)}}},
    };
    return layouts;
}

// The description calls of this fixture all write into buffer_, so Object(), Field() and Text()
// speak of the latest call only. Whatever is needed from a description must be copied out or
// checked before the next call.
class DefaultMib : public ::testing::Test {
  protected:
    // With no MIB file open, MIBDB answers from the MIB compiled into it, so closing first keeps a
    // MIB opened elsewhere out of these tests.
    void SetUp() override { MibClose(); }

    // Offsets count from the start of the description. The two bytes skipped are the text's length
    // prefix, and the text itself ends with a null byte.
    std::string Text(WORD offset) const {
        return reinterpret_cast<const char*>(buffer_ + offset + 2);
    }
    // Meaningful only after MibGetObjectDescription has returned MIB_OK. Field() needs the same of
    // MibGetFieldDescription.
    const _MibObjectDescription& Object() const {
        return *reinterpret_cast<const _MibObjectDescription*>(buffer_);
    }
    const _MibFieldDescription& Field() const {
        return *reinterpret_cast<const _MibFieldDescription*>(buffer_);
    }
    // The objects whose identifiers start with `prefix`, in MIB order.
    std::vector<std::string> ObjectIds(const std::string& prefix) {
        std::vector<std::string> ids;
        // An identifier of zeros sorts before every real one, so the first MIB_NEXT gives the
        // first object.
        BYTE oid[8] = {};
        while (MibGetObjectDescription(oid, MIB_NEXT, buffer_, sizeof buffer_, nullptr) == MIB_OK) {
            // The identifier just found is where the next step starts. Without this copy the loop
            // would get the first object again and never end.
            std::memcpy(oid, Object().bMOD_OID, 8);
            std::string id = mibtest::Dotted(oid);
            // A match at position 0 means "starts with". Callers end the prefix with a dot, so
            // "1." takes 1.11 but would not take 11.1.
            if (id.rfind(prefix, 0) == 0) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    // Every field of the object, in MIB order.
    std::vector<Place> Fields(const std::string& oid) {
        std::vector<Place> fields;
        BYTE fid[8] = {};
        // Walks the fields as ObjectIds walks the objects. Any status other than MIB_OK ends the
        // walk, so a failing call shows up as a list that is too short.
        while (MibGetFieldDescription(Id(oid).data(), fid, MIB_NEXT, buffer_, sizeof buffer_,
                                      nullptr, 0) == MIB_OK) {
            std::memcpy(fid, Field().bMFD_FID, 8);
            fields.push_back({mibtest::Dotted(fid), Text(Field().usMFD_NameOffset),
                              Field().usMFD_FieldOffset, Field().usMFD_Length});
        }
        return fields;
    }
    // The object and its fields (no more, no fewer) are where `layout` has them.
    void ExpectLayout(const std::string& oid, const Layout& layout) {
        // A failed ASSERT leaves only this function, so the calling loop still goes on to the next
        // layout.
        ASSERT_EQ(
            MibGetObjectDescription(Id(oid).data(), MIB_EXACT, buffer_, sizeof buffer_, nullptr),
            MIB_OK);
        // The unary plus hands EXPECT_EQ a promoted copy of the number instead of a reference to a
        // member inside the byte buffer.
        EXPECT_EQ(+Object().usMOD_Length, layout.length);
        // Only the start of the name is compared, because a description may follow the record
        // type, as in "PATH_RECORD directory path".
        EXPECT_EQ(Text(Object().usMOD_NameOffset).rfind(layout.name, 0), 0U)
            << Text(Object().usMOD_NameOffset);
        // Must come after the checks of the object, since the walk overwrites buffer_ with field
        // descriptions.
        std::vector<Place> fields = Fields(oid);
        // Stops here when the counts differ, which keeps the loop below from indexing past the
        // shorter list.
        ASSERT_EQ(fields.size(), layout.fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].fid, layout.fields[i].fid);
            EXPECT_EQ(fields[i].name, layout.fields[i].name);
            EXPECT_EQ(fields[i].offset, layout.fields[i].offset) << fields[i].name;
            EXPECT_EQ(fields[i].length, layout.fields[i].length) << fields[i].name;
        }
    }
    // The enumerated values of a field.
    std::vector<std::int32_t> Values(const std::string& oid, const std::string& fid) {
        std::vector<std::int32_t> values;
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so compiles
        // only in void functions.
        EXPECT_EQ(MibGetFieldDescription(Id(oid).data(), Id(fid).data(), MIB_EXACT, buffer_,
                                         sizeof buffer_, nullptr, 0),
                  MIB_OK);
        for (DWORD i = 0; i < Field().ulMFD_NumberOfEnums; ++i) {
            std::int32_t v = 0;
            // The values form a table of 4-byte signed numbers, value i lying 4 * i bytes in, so
            // the third starts 8 bytes after the table's offset. Copying the bytes avoids relying
            // on the table's alignment.
            std::memcpy(&v, buffer_ + Field().usMFD_EnumValuesOffset + std::size_t{4} * i, 4);
            values.push_back(v);
        }
        return values;
    }

    BYTE buffer_[MIB_DESCRIPTION_SIZE] = {};
};

TEST_F(DefaultMib, StoreObjectsAgreeWithTheRecordLayouts) {
    for (const auto& [oid, layout] : StoreLayouts()) {
        // Adds the object's identifier to any failure reported from inside ExpectLayout.
        SCOPED_TRACE(oid);
        ExpectLayout(oid, layout);
    }
}

TEST_F(DefaultMib, EveryStoreRecordSetIsAnObject) {
    const std::vector<std::string> store = ObjectIds("1.");
    // Components are ordered as numbers, so 1.11 comes last and not between 1.1 and 1.2 as it
    // would in text order.
    EXPECT_EQ(store, (std::vector<std::string>{"1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.11"}));
    // Listed in the same order as the objects above, since both are read with one index. The last
    // component of an identifier has to equal the set's constant, so 1.11 holds only while
    // RULE_SET is 11.
    const WORD sets[] = {PATH_SET, FILE_SET, PROD_SET, VEND_SET, WKST_SET, LINK_SET, RULE_SET};
    for (std::size_t i = 0; i < store.size(); ++i) {
        EXPECT_EQ(store[i], "1." + std::to_string(sets[i])) << "named by the set number";
    }
}

TEST_F(DefaultMib, NamedValuesAreTheRecordsConstants) {
    using V = std::vector<std::int32_t>;
    // The order counts as well as the values, because Values() returns them as they stand in the
    // description's table.
    EXPECT_EQ(Values("1.6", "1"), (V{LINK_TYPE_FILE, LINK_TYPE_VEND}));
    EXPECT_EQ(Values("1.6", "4"), (V{0}));
    const V attributes{ATTR_READONLY, ATTR_HIDDEN, ATTR_SYSTEM, ATTR_ARCHIVE};
    EXPECT_EQ(Values("1.2", "7"), attributes);
    EXPECT_EQ(Values("1.11", "6.4"), attributes);
    using namespace RULEFLAG;
    // These names are the constants of RULEFLAG, brought in by the using directive, and not the
    // RULE_RECORD members spelled the same way.
    EXPECT_EQ(Values("1.11", "5"), (V{DATE_FROM, DATE_TO, TIME_FROM, TIME_TO, SIZE_FROM, SIZE_TO,
                                      ATTR, CHECKSUM_FROM, CHECKSUM_TO}));
}

TEST_F(DefaultMib, WorkstationFileBlocksAgreeWithTheirLayouts) {
    // Two blocks, the key and the workstation name, are written out by hand as one field that
    // fills the whole block. In "file not taken" the path runs from its offset to the end of
    // KVD_MAXDATA, so its length is that difference and not the size of the member.
    const std::map<std::string, Layout> blocks = {
        {"3.2.1.1.1", {"workstation key", 8, {{"1", "KEY", 0, 8}}}},
        {"3.1.1.1", {"workstation name", KVD_NAMELENGTH, {{"1", "NAME", 0, KVD_NAMELENGTH}}}},
        {"3.2.1.2.1", {"scan started", sizeof(KVD_SCANSTART), {FIELD("1", KVD_SCANSTART, STAMP)}}},
        {"3.2.1.3.1",
         {"file found",
          sizeof(KVD_FILEFOUND),
          {FIELD("1", KVD_FILEFOUND, DATE), FIELD("2", KVD_FILEFOUND, TIME),
           FIELD("3", KVD_FILEFOUND, SIZE), FIELD("4", KVD_FILEFOUND, ATTR),
           FIELD("5", KVD_FILEFOUND, CHECKSUM), FIELD("6", KVD_FILEFOUND, NAME),
           FIELD("7", KVD_FILEFOUND, EXT), FIELD("8", KVD_FILEFOUND, PATH)}}},
        {"3.2.1.3.2",
         {"file not taken",
          KVD_MAXDATA,
          {FIELD("1", KVD_NOTTAKEN, REASON),
           {"2", "PATH", offsetof(KVD_NOTTAKEN, PATH),
            KVD_MAXDATA - offsetof(KVD_NOTTAKEN, PATH)}}}},
        {"3.2.1.4.1",
         {"scan complete",
          sizeof(KVD_SCANDONE),
          {FIELD("1", KVD_SCANDONE, FILES), FIELD("2", KVD_SCANDONE, NOTTAKEN)}}},
    };
    for (const auto& [oid, layout] : blocks) {
        SCOPED_TRACE(oid);
        ExpectLayout(oid, layout);
    }
    // The loop fails when a listed block is absent from the MIB. This count catches the opposite
    // case, a block in the MIB that has no layout here.
    EXPECT_EQ(ObjectIds("3.").size(), blocks.size()) << "every block of the file is described";
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(Values("3.2.1.3.2", "1"),
              (V{KVD_NOT_83NAME, KVD_NOT_LONGPATH, KVD_NOT_UNREADABLE, KVD_NOT_TOOLARGE}));
    EXPECT_EQ(Values("3.2.1.3.1", "4"), (V{ATTR_READONLY, ATTR_HIDDEN, ATTR_SYSTEM, ATTR_ARCHIVE}));
}

}  // namespace
