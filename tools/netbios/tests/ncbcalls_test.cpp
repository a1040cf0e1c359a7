// The wrappers through the interrupt 5Ch vector: a handler set in the
// vector records the block exactly as it was submitted.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/dos/farptr.h"
#include "tools/netbios/ncbcalls.h"

namespace {

// The block as the last call submitted it, before Recorder wrote any answer into it.
ncb g_seen;
int g_calls = 0;
// The code Recorder gives to the next call; a test sets it beforehand.
BYTE g_answer = 0;

// Stands in for NetBIOS. The copy has to be taken first, or the answers written below would show
// up in g_seen as if the wrapper had set them.
void Recorder(ncb* block) {
    g_seen = *block;
    ++g_calls;
    block->ncb_num = 9;  // as Add Name reports the number
    block->ncb_retcode = g_answer;
    block->ncb_cmd_cplt = g_answer;
}

// The vector is shared by the whole process, so each test installs Recorder afresh and TearDown
// puts the earlier handler back, even after a test that set the vector to null.
class NcbCallsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = GetInt5CVector();
        SetInt5CVector(&Recorder);
        g_calls = 0;
        g_answer = 0;
    }
    void TearDown() override { SetInt5CVector(saved_); }
    Int5CHandler saved_ = nullptr;
};

// The name "AB" padded with NULs, not blanks: exactly 16 bytes are copied.
const char kName[17] = "AB\0\0\0\0\0\0\0\0\0\0\0\0\0Z";
const char kCall[17] = "Corvane Server  ";

// The program always uses adapter 0; another number shows that each wrapper
// passes the one it is given.
constexpr int kLana = 3;

// Starts from all zeros so that a field no case mentions must be zero in the submitted block as
// well.
ncb Expected(BYTE command) {
    ncb e;
    std::memset(&e, 0, sizeof e);
    e.ncb_command = command;
    e.ncb_lana_num = kLana;
    return e;
}

TEST_F(NcbCallsTest, EachWrapperClearsTheBlockAndSetsExactlyItsFields) {
    char buffer[40];
    // Never filled in: the Cancel case uses only its address.
    ncb target;
    BYTE num = 0;
    struct Case {
        const char* what;
        std::function<unsigned(ncb*)> call;
        std::function<void(ncb&)> fields;
    };
    // Each case pairs a wrapper call with the fields it should set. The command codes are written
    // as numbers, not as the NCB constants, so a wrong constant cannot agree with itself.
    const Case cases[] = {
        {"AddName", [&](ncb* p) { return NetBiosAddName(p, kLana, kName, &num); },
         [](ncb& e) {
             e.ncb_command = 0x30;
             // kName has NULs after AB and a Z behind them, so a copy that stopped at the first
             // NUL would lose the Z and fail the comparison.
             std::memcpy(e.ncb_name, kName, 16);
         }},
        {"AddGrName", [&](ncb* p) { return NetBiosAddGrName(p, kLana, kName, &num); },
         [](ncb& e) {
             e.ncb_command = 0x36;
             std::memcpy(e.ncb_name, kName, 16);
         }},
        {"DelName", [&](ncb* p) { return NetBiosDelName(p, kLana, kName); },
         [](ncb& e) {
             e.ncb_command = 0x31;
             std::memcpy(e.ncb_name, kName, 16);
         }},
        {"SendDg", [&](ncb* p) { return NetBiosSendDg(p, kLana, 4, kCall, buffer, 17); },
         [&](ncb& e) {
             e.ncb_command = 0x20;
             e.ncb_num = 4;
             std::memcpy(e.ncb_callname, kCall, 16);
             e.ncb_buffer = MakeFarPointer(buffer);
             e.ncb_length = 17;
         }},
        {"PostRecvDg", [&](ncb* p) { return NetBiosPostRecvDg(p, kLana, 4, buffer, 40); },
         [&](ncb& e) {
             // Datagram receive 0x21 with the no-wait bit 0x80.
             e.ncb_command = 0xA1;
             e.ncb_num = 4;
             e.ncb_buffer = MakeFarPointer(buffer);
             e.ncb_length = 40;
         }},
        {"Cancel", [&](ncb* p) { return NetBiosCancel(p, kLana, &target); },
         [&](ncb& e) {
             e.ncb_command = 0x35;
             e.ncb_buffer = MakeFarPointer(&target);
         }},
        {"HangUp", [&](ncb* p) { return NetBiosHangUp(p, kLana, 7); },
         [](ncb& e) {
             e.ncb_command = 0x12;
             e.ncb_lsn = 7;
         }},
        {"Listen", [&](ncb* p) { return NetBiosListen(p, kLana, kCall, kName); },
         [](ncb& e) {
             // The remote name comes first in the call and the local one second; as kCall and
             // kName differ, swapping them would fail. The time-outs are not listed, so they must
             // be 0.
             e.ncb_command = 0x11;
             std::memcpy(e.ncb_callname, kCall, 16);
             std::memcpy(e.ncb_name, kName, 16);
         }},
        {"Call", [&](ncb* p) { return NetBiosCall(p, kLana, kCall, kName); },
         [](ncb& e) {
             e.ncb_command = 0x10;
             std::memcpy(e.ncb_callname, kCall, 16);
             std::memcpy(e.ncb_name, kName, 16);
         }},
        {"Send", [&](ncb* p) { return NetBiosSend(p, kLana, 3, buffer, 12); },
         [&](ncb& e) {
             e.ncb_command = 0x14;
             e.ncb_lsn = 3;
             e.ncb_buffer = MakeFarPointer(buffer);
             e.ncb_length = 12;
         }},
        {"PostRecv", [&](ncb* p) { return NetBiosPostRecv(p, kLana, 3, buffer, 40); },
         [&](ncb& e) {
             // Receive 0x15 with the no-wait bit 0x80.
             e.ncb_command = 0x95;
             e.ncb_lsn = 3;
             e.ncb_buffer = MakeFarPointer(buffer);
             e.ncb_length = 40;
         }},
        {"AStat", [&](ncb* p) { return NetBiosAStat(p, kLana, kCall, buffer, 40); },
         [&](ncb& e) {
             e.ncb_command = 0x33;
             std::memcpy(e.ncb_callname, kCall, 16);
             e.ncb_buffer = MakeFarPointer(buffer);
             e.ncb_length = 40;
         }},
        {"SStat (local name in ncb_name)",
         [&](ncb* p) { return NetBiosSStat(p, kLana, kCall, buffer, 40); },
         [&](ncb& e) {
             e.ncb_command = 0x34;
             std::memcpy(e.ncb_name, kCall, 16);
             e.ncb_buffer = MakeFarPointer(buffer);
             e.ncb_length = 40;
         }},
    };
    BYTE answer = 0x40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 13 cases get 0x41 to 0x4D in turn, so a wrapper that returned a fixed code or an
        // earlier one would be caught.
        g_answer = ++answer;
        ncb block;
        std::memset(&block, 0xAA, sizeof block);  // stale contents must not leak through
        unsigned rc = c.call(&block);
        EXPECT_EQ(rc, answer);
        ncb expected = Expected(0);
        c.fields(expected);
        // Compares g_seen, not block, which by now holds Recorder's answers. Comparing the whole
        // structure also catches a field that was set but should not have been.
        EXPECT_EQ(std::memcmp(&g_seen, &expected, sizeof expected), 0);
    }
    EXPECT_EQ(num, 9);  // name_num comes from ncb_num after the call
}

TEST_F(NcbCallsTest, OpenNeedsAnInvalidCommandAnswer) {
    SetInt5CVector(nullptr);
    EXPECT_EQ(NetBiosOpen1(), 1u);
    EXPECT_EQ(g_calls, 0);  // no interrupt through a null vector
    SetInt5CVector(&Recorder);
    // Success, other errors and the pending code must all count as no NetBIOS; only the 0x03 tried
    // below is accepted.
    for (BYTE answer : {0x00, 0x01, 0xFF, 0xFB}) {
        g_answer = answer;
        EXPECT_EQ(NetBiosOpen1(), 1u) << int(answer);
    }
    g_answer = 0x03;
    EXPECT_EQ(NetBiosOpen1(), 0u);
    // Shows that the probe really sent the unknown command, and that 0x03 was not the answer to
    // some other one.
    EXPECT_EQ(g_seen.ncb_command, 0x7F);
    EXPECT_EQ(NetBiosClose(), 0u);
}

}  // namespace
