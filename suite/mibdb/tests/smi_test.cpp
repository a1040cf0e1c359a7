// SMIv2 modules through libsmi: the subtree under a root as objects and
// fields, and what does not fit counted, never wrapped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "suite/mibdb/mibdb.h"
#include "suite/mibdb/tests/mib_fixture.h"

namespace {

using mibtest::Id;

const std::string kModule = CORVANE_TEST_SMI_MODULE;
const std::string kImportsModule = CORVANE_TEST_SMI_IMPORTS_MODULE;

// Each test opens modules through Open() and reads the result back as short strings. Both helpers
// that read it reuse buffer_, so a description lasts only until the next call.
class SmiModules : public ::testing::Test {
  protected:
    void TearDown() override { MibClose(); }

    WORD Open(const std::string& modules, const std::string& root) {
        // error_ is worth reading on success too, since imports that were not found are reported
        // there with MIB_OK.
        return MibOpenSmi(modules.c_str(), root.c_str(), error_, sizeof error_, &notShown_);
    }
    // "NAME OFFSET LENGTH TYPE" of every field of the object.
    std::vector<std::string> Fields(const std::string& oid) {
        std::vector<std::string> fields;
        BYTE fid[8] = {};
        while (MibGetFieldDescription(Id(oid).data(), fid, MIB_NEXT, buffer_, sizeof buffer_,
                                      nullptr, 0) == MIB_OK) {
            // Refers into buffer_, so the identifier and the text must be taken from it before the
            // loop fetches the next field.
            const auto& d = *reinterpret_cast<const _MibFieldDescription*>(buffer_);
            std::memcpy(fid, d.bMFD_FID, 8);
            // Only the first component is printed, which is enough because the fields checked here
            // have identifiers of one component.
            fields.push_back(std::to_string(fid[0]) + " " +
                             reinterpret_cast<const char*>(buffer_ + d.usMFD_NameOffset + 2) + " " +
                             std::to_string(d.usMFD_FieldOffset) + " " +
                             std::to_string(d.usMFD_Length) + " " + std::to_string(d.ucMFD_Type));
        }
        return fields;
    }
    std::string ObjectText(const std::string& oid) {
        if (MibGetObjectDescription(Id(oid).data(), MIB_EXACT, buffer_, sizeof buffer_, nullptr) !=
            MIB_OK) {
            // Returned as a text so that a test can check for an absent object with the same
            // comparison as for a present one.
            return "none";
        }
        const auto& d = *reinterpret_cast<const _MibObjectDescription*>(buffer_);
        return std::string(reinterpret_cast<const char*>(buffer_ + d.usMOD_NameOffset + 2)) + " " +
               std::to_string(d.ucMOD_Type) + " " + std::to_string(d.usMOD_Length);
    }

    char error_[256] = "";
    DWORD notShown_ = 0;
    BYTE buffer_[MIB_DESCRIPTION_SIZE] = {};
};

TEST_F(SmiModules, TheSubtreeUnderTheRootBecomesObjectsAndFields) {
    ASSERT_EQ(Open(kModule, "corvaneTest"), MIB_OK) << error_;
    // The object's length is the sum of its leaves laid end to end: 4 for testCount, 32 for
    // testName and 4 for testState make 40.
    EXPECT_EQ(ObjectText("1"), "testScalars 1 40");
    EXPECT_EQ(Fields("1"), (std::vector<std::string>{"1 testCount 0 4 2", "2 testName 4 32 1",
                                                     "3 testState 36 4 2"}));
    EXPECT_EQ(ObjectText("2.1"), "testEntry 3 10") << "a table's row";
    // No padding is put between leaves: testFlags ends at 6, and the 4-byte testAddress starts
    // right there, giving a row of 10 bytes.
    EXPECT_EQ(Fields("2.1"), (std::vector<std::string>{"1 testIndex 0 4 2", "2 testFlags 4 2 6",
                                                       "3 testAddress 6 4 1"}));
    EXPECT_EQ(notShown_, 3U) << "a sub-identifier of 256, a component of 300, 9 components";

    ASSERT_EQ(MibGetFieldDescription(Id("1").data(), Id("3").data(), MIB_EXACT, buffer_,
                                     sizeof buffer_, nullptr, 0),
              MIB_OK);
    const auto& state = *reinterpret_cast<const _MibFieldDescription*>(buffer_);
    ASSERT_EQ(+state.ulMFD_NumberOfEnums, 2U);
    WORD second = 0;
    // The name offsets are 2 bytes each, so the second one lies 2 bytes into the table. It leads
    // to a text whose characters follow a 2-byte prefix.
    std::memcpy(&second, buffer_ + state.usMFD_EnumOffsetsOffset + 2, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer_ + second + 2), "down");
}

TEST_F(SmiModules, TheRootMayBeANumberAndTheObjectsAreThoseUnderIt) {
    // This root lies one level lower than corvaneTest, at its node 2. Identifiers are relative to
    // the root, so the row that was 2.1 is now 1, and 2.1 names nothing.
    ASSERT_EQ(Open(kModule, "1.3.6.1.4.1.32473.7.2"), MIB_OK) << error_;
    EXPECT_EQ(ObjectText("1"), "testEntry 3 10");
    EXPECT_EQ(ObjectText("2.1"), "none");
}

TEST_F(SmiModules, AModuleOrRootThatIsNotThereIsRefusedAndTheMibStays) {
    EXPECT_EQ(Open("/nonexistent/NO-SUCH-MIB.my", "corvaneTest"), MIB_BADFILE);
    // Only the start of the message is compared, which leaves room for a reason after the module's
    // name.
    EXPECT_EQ(
        std::string(error_).rfind("cannot load the SMI module /nonexistent/NO-SUCH-MIB.my", 0), 0U)
        << error_;
    EXPECT_EQ(Open(kModule, "noSuchNode"), MIB_BADFILE);
    EXPECT_STREQ(error_, "no node noSuchNode in the SMI modules");
    // No MIB had been opened before the two failures, so the one in use is still the compiled-in
    // MIB.
    EXPECT_EQ(ObjectText("1.1"), "PATH_RECORD directory path 2 85") << "the MIB compiled in";
}

TEST_F(SmiModules, ImportsThatNameNothingFoundAreSaidWhenTheModuleLoads) {
    // An import that cannot be found does not stop the load. The status stays MIB_OK and the text
    // is a notice.
    ASSERT_EQ(Open(kImportsModule, "corvaneImports"), MIB_OK) << error_;
    EXPECT_STREQ(error_,
                 "CORVANE-IMPORTS-MIB imports corvaneGone from nowhere; modules not found: "
                 "CORVANE-NO-SUCH-MIB");
}

// libsmi crashes on several of Net-SNMP's modules; each of them either
// loads or is refused with its name, and this process lives on.
TEST_F(SmiModules, EveryModuleOfNetSnmpLoadsOrIsRefusedByName) {
    // The last check compares with the number of names here, so the 13 there must change together
    // with this list.
    const char* const modules[] = {
        "LM-SENSORS-MIB", "NET-SNMP-AGENT-MIB", "NET-SNMP-EXAMPLES-MIB", "NET-SNMP-EXTEND-MIB",
        "NET-SNMP-MIB",   "NET-SNMP-PASS-MIB",  "NET-SNMP-TC",           "NET-SNMP-VACM-MIB",
        "UCD-DEMO-MIB",   "UCD-DISKIO-MIB",     "UCD-DLMOD-MIB",         "UCD-IPFWACC-MIB",
        "UCD-SNMP-MIB"};
    int refused = 0;
    for (const char* module : modules) {
        SCOPED_TRACE(module);
        // Root 1 is the top of the standard identifier tree, so one root serves all the modules
        // and none needs a root of its own.
        WORD status = Open(module, "1");
        if (status != MIB_OK) {
            // Refusals are counted and not failed, because which modules crash libsmi is not fixed
            // by this test. What it does fix is the status and the start of the message.
            ++refused;
            EXPECT_EQ(status, MIB_BADFILE);
            EXPECT_EQ(std::string(error_).rfind(std::string("cannot read module ") + module, 0), 0U)
                << error_;
        }
    }
    // At least one module has to load. If the modules were not on libsmi's path, all 13 could be
    // refused by name and the loop alone would still pass.
    EXPECT_LT(refused, 13) << "libsnmp-base's modules are on libsmi's path";
}

}  // namespace
