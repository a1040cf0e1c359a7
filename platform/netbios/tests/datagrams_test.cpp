// Datagrams between two nodes: unique and group names, receives not posted,
// truncation and Cancel.
#include <atomic>
#include <thread>

#include "platform/netbios/tests/engine_fixture.h"

namespace nbtest {
namespace {

using DatagramTest = TwoNodes;

TEST_F(DatagramTest, UniqueDatagramArrivesWithSenderNameInItsCase) {
    BYTE rnum = 0;
    BYTE snum = 0;
    ASSERT_EQ(AddName(*b_, "Corvane Server", false, &rnum), 0);
    ASSERT_EQ(AddName(*a_, "Sender Test", false, &snum), 0);
    char in[100] = {};
    ncb recv = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, in, sizeof in);
    recv.ncb_num = rnum;
    ASSERT_EQ(Run(*b_, recv), NRC_PENDING);
    char text[17] = "x - Hello World!";
    nbt::NbName dst = Name("CORVANE SERVER");  // peers may call it in upper case
    ncb send = Block(NCBDGSEND, nullptr, &dst, text, sizeof text);
    send.ncb_num = snum;
    ASSERT_EQ(Run(*a_, send), 0);
    ASSERT_EQ(WaitDone(recv), 0);
    EXPECT_EQ(recv.ncb_length, 17);
    EXPECT_EQ(std::memcmp(in, text, 17), 0);
    nbt::NbName src = Name("Sender Test");
    EXPECT_EQ(std::memcmp(recv.ncb_callname, src.data(), 16), 0);
}

TEST_F(DatagramTest, GroupDatagramReachesEveryMemberAndLongOnesAreCut) {
    BYTE na = 0;
    BYTE nb = 0;
    ASSERT_EQ(AddName(*a_, "Team", true, &na), 0);
    ASSERT_EQ(AddName(*b_, "Team", true, &nb), 0);
    char ina[100] = {};
    char inb[4] = {};
    ncb ra = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, ina, sizeof ina);
    ra.ncb_num = na;
    ncb rb = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, inb, sizeof inb);
    rb.ncb_num = 0xFF;  // any name
    Run(*a_, ra);
    Run(*b_, rb);
    char text[10] = "012345678";
    nbt::NbName team = Name("Team");
    ncb send = Block(NCBDGSEND, nullptr, &team, text, sizeof text);
    send.ncb_num = 1;  // from the permanent node name
    ASSERT_EQ(Run(*b_, send), 0);
    EXPECT_EQ(WaitDone(ra), 0);
    EXPECT_EQ(ra.ncb_length, 10);
    EXPECT_EQ(WaitDone(rb), NRC_INCOMP);
    EXPECT_EQ(rb.ncb_length, 4);
    EXPECT_EQ(std::memcmp(inb, "0123", 4), 0);
    EXPECT_EQ(rb.ncb_num, nb);
}

// A datagram that finds no receive posted is lost, not kept for later.
TEST_F(DatagramTest, DatagramWithoutPostedReceiveIsDropped) {
    BYTE rnum = 0;
    ASSERT_EQ(AddName(*b_, "Sink", false, &rnum), 0);
    nbt::NbName sink = Name("Sink");
    char first[] = "first";
    char second[] = "second";
    ncb s1 = Block(NCBDGSEND, nullptr, &sink, first, sizeof first);
    s1.ncb_num = 1;
    ASSERT_EQ(Run(*a_, s1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char in[100] = {};
    ncb recv = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, in, sizeof in);
    recv.ncb_num = rnum;
    Run(*b_, recv);
    ncb s2 = Block(NCBDGSEND, nullptr, &sink, second, sizeof second);
    s2.ncb_num = 1;
    ASSERT_EQ(Run(*a_, s2), 0);
    ASSERT_EQ(WaitDone(recv), 0);
    EXPECT_STREQ(in, "second");
}

TEST_F(DatagramTest, CancelEndsPendingReceiveOnlyOnce) {
    BYTE rnum = 0;
    ASSERT_EQ(AddName(*a_, "Waiter", false, &rnum), 0);
    char in[100];
    ncb recv = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, in, sizeof in);
    recv.ncb_num = rnum;
    ASSERT_EQ(Run(*a_, recv), NRC_PENDING);
    ncb cancel = Block(NCBCANCEL, nullptr, nullptr, &recv, 0);
    EXPECT_EQ(Run(*a_, cancel), 0);
    EXPECT_EQ(NcbCompletionCode(&recv), NRC_CMDCAN);
    EXPECT_EQ(Run(*a_, cancel), NRC_CANOCCR);
    recv.ncb_num = 77;  // a name number not in the table
    recv.ncb_command = NCBDGRECV | ASYNCH;
    EXPECT_EQ(Run(*a_, recv), NRC_ILLNN);
    nbt::NbName waiter = Name("Waiter");
    static char large[600];
    ncb big = Block(NCBDGSEND, nullptr, &waiter, large, 513);
    big.ncb_num = 1;
    EXPECT_EQ(Run(*a_, big), NRC_BUFLEN);
}

}  // namespace
}  // namespace nbtest

namespace nbtest {
namespace {

// Many no-wait receives completed by the network thread while this thread
// polls them, reads their results and cancels some: under ThreadSanitizer
// this shows that the completion is published without a data race.
TEST_F(DatagramTest, NoWaitCompletionsArePublishedWithoutRaces) {
    BYTE rnum = 0;
    BYTE snum = 0;
    ASSERT_EQ(AddName(*b_, "Polled", false, &rnum), 0);
    ASSERT_EQ(AddName(*a_, "Sender", false, &snum), 0);
    nbt::NbName polled = Name("Polled");
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        char text[8] = "ping";
        for (int i = 0; i < 2000 && !stop; ++i) {
            ncb s = Block(NCBDGSEND, nullptr, &polled, text, sizeof text);
            s.ncb_num = snum;
            Run(*a_, s);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    int received = 0;
    for (int round = 0; round < 300 && received < 100; ++round) {
        char in[16] = {};
        ncb recv = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, in, sizeof in);
        recv.ncb_num = rnum;
        Run(*b_, recv);
        if (round % 7 == 3) {
            ncb cancel = Block(NCBCANCEL, nullptr, nullptr, &recv, 0);
            Run(*b_, cancel);
        }
        BYTE done = WaitDone(recv, 2000);
        if (done == 0) {
            ++received;
            EXPECT_EQ(recv.ncb_length, 8);
            EXPECT_STREQ(in, "ping");
        } else {
            EXPECT_TRUE(done == NRC_CMDCAN) << int(done);
        }
    }
    stop = true;
    sender.join();
    EXPECT_EQ(received, 100);
}

}  // namespace
}  // namespace nbtest

namespace nbtest {
namespace {

// A program that polls its posted receive through WaitFor runs the network
// loop meanwhile: the datagram completes it, a Cancel from another thread
// ends the wait too, and with nothing coming the wait ends when its time is up.
TEST_F(DatagramTest, WaitForEndsWithTheCompletionOrItsTime) {
    BYTE rnum = 0;
    BYTE snum = 0;
    ASSERT_EQ(AddName(*b_, "Poller", false, &rnum), 0);
    ASSERT_EQ(AddName(*a_, "Sender", false, &snum), 0);
    nbt::NbName poller = Name("Poller");
    char in[16] = {};
    ncb recv = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, in, sizeof in);
    recv.ncb_num = rnum;
    ASSERT_EQ(Run(*b_, recv), NRC_PENDING);
    b_->WaitFor(&recv, std::chrono::milliseconds(100));
    EXPECT_EQ(NcbCompletionCode(&recv), NRC_PENDING);
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char text[5] = "ping";
        ncb s = Block(NCBDGSEND, nullptr, &poller, text, sizeof text);
        s.ncb_num = snum;
        Run(*a_, s);
    });
    b_->WaitFor(&recv, std::chrono::seconds(10));
    sender.join();
    EXPECT_EQ(NcbCompletionCode(&recv), 0);
    EXPECT_STREQ(in, "ping");
    recv = Block(NCBDGRECV | ASYNCH, nullptr, nullptr, in, sizeof in);
    recv.ncb_num = rnum;
    ASSERT_EQ(Run(*b_, recv), NRC_PENDING);
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ncb cancel = Block(NCBCANCEL, nullptr, nullptr, &recv, 0);
        Run(*b_, cancel);
    });
    b_->WaitFor(&recv, std::chrono::seconds(10));
    canceller.join();
    EXPECT_EQ(NcbCompletionCode(&recv), NRC_CMDCAN);
}

}  // namespace
}  // namespace nbtest
