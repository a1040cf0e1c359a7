// Sessions between two nodes, and with a raw TCP peer that sends what a
// real one may send (keep-alives, a reset).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/netbios/packets.h"
#include "platform/netbios/tests/engine_fixture.h"

namespace nbtest {
namespace {

using SessionTest = TwoNodes;

ncb Receive(BYTE lsn, char* buf, WORD len) {
    ncb r = Block(NCBRECV | ASYNCH, nullptr, nullptr, buf, len);
    r.ncb_lsn = lsn;
    return r;
}

BYTE SendText(nbt::Engine& e, BYTE lsn, const char* text, WORD len) {
    ncb s = Block(NCBSEND, nullptr, nullptr, const_cast<char*>(text), len);
    s.ncb_lsn = lsn;
    return TwoNodes::Run(e, s);
}

TEST_F(SessionTest, MessagesKeepTheirBoundariesBothWays) {
    BYTE la = 0;
    BYTE lb = 0;
    Connect("Corvane Server", "Sender Test", la, lb);
    ASSERT_NE(la, 0);
    ASSERT_EQ(SendText(*b_, lb, "a was sent!", 12), 0);
    ASSERT_EQ(SendText(*b_, lb, "0123456789", 10), 0);
    char buf[100] = {};
    ncb r = Receive(la, buf, sizeof buf);
    Run(*a_, r);
    ASSERT_EQ(WaitDone(r), 0);
    EXPECT_EQ(r.ncb_length, 12);
    EXPECT_STREQ(buf, "a was sent!");
    // A message longer than the buffer comes in parts, the first marked incomplete.
    char small[6] = {};
    r = Receive(la, small, sizeof small);
    Run(*a_, r);
    EXPECT_EQ(WaitDone(r), NRC_INCOMP);
    EXPECT_EQ(std::string(small, 6), "012345");
    r = Receive(la, small, sizeof small);
    Run(*a_, r);
    EXPECT_EQ(WaitDone(r), 0);
    EXPECT_EQ(std::string(small, r.ncb_length), "6789");
    ASSERT_EQ(SendText(*a_, la, "back", 4), 0);
    r = Receive(lb, buf, sizeof buf);
    Run(*b_, r);
    EXPECT_EQ(WaitDone(r), 0);
    EXPECT_EQ(std::string(buf, r.ncb_length), "back");
}

TEST_F(SessionTest, PartnerHangingUpEndsPendingReceiveWithSessionClosed) {
    BYTE la = 0;
    BYTE lb = 0;
    Connect("Corvane Server", "Sender Test", la, lb);
    char buf[100];
    ncb r = Receive(la, buf, sizeof buf);
    ASSERT_EQ(Run(*a_, r), NRC_PENDING);
    ncb hang = Block(NCBHANGUP);
    hang.ncb_lsn = lb;
    EXPECT_EQ(Run(*b_, hang), 0);
    EXPECT_EQ(WaitDone(r), NRC_SCLOSED);
    EXPECT_EQ(Run(*b_, hang), NRC_SNUMOUT);
    EXPECT_EQ(SendText(*a_, la, "late", 4), NRC_SNUMOUT);  // the session is gone
}

// Without a Receive posted, the end of the session is kept for the next
// command, after the messages that came before it.
TEST_F(SessionTest, EndOfSessionWaitsForTheNextReceive) {
    BYTE la = 0;
    BYTE lb = 0;
    Connect("Corvane Server", "Sender Test", la, lb);
    ASSERT_EQ(SendText(*b_, lb, "last", 4), 0);
    ncb hang = Block(NCBHANGUP);
    hang.ncb_lsn = lb;
    ASSERT_EQ(Run(*b_, hang), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char buf[100];
    for (BYTE expected : {NRC_GOODRET, NRC_SCLOSED, NRC_SNUMOUT}) {
        ncb r = Receive(la, buf, sizeof buf);
        Run(*a_, r);
        EXPECT_EQ(WaitDone(r), expected);
    }
}

TEST_F(SessionTest, RefusedCallsGiveTheirCodes) {
    ASSERT_EQ(AddName(*a_, "Server", false), 0);
    ASSERT_EQ(AddName(*b_, "Caller", false), 0);
    nbt::NbName server = Name("Server");
    nbt::NbName caller = Name("Caller");
    nbt::NbName other = Name("Somebody Else");
    nbt::NbName nobody = Name("Nobody");
    ncb call = Block(NCBCALL, &caller, &server);
    EXPECT_EQ(Run(*b_, call), NRC_REMTFUL);  // no Listen on the called name
    ncb listen = Block(NCBLISTEN | ASYNCH, &server, &other);
    Run(*a_, listen);
    call = Block(NCBCALL, &caller, &server);
    EXPECT_EQ(Run(*b_, call), NRC_REMTFUL);  // listening for another caller
    call = Block(NCBCALL, &caller, &nobody);
    EXPECT_EQ(Run(*b_, call), NRC_NOCALL);  // no node has the name
    call = Block(NCBCALL, &nobody, &server);
    EXPECT_EQ(Run(*b_, call), NRC_NOWILD);  // calling name not ours
    ncb cancel = Block(NCBCANCEL, nullptr, nullptr, &listen, 0);
    EXPECT_EQ(Run(*a_, cancel), 0);
    EXPECT_EQ(NcbCompletionCode(&listen), NRC_CMDCAN);
}

// Deleting a name that has a session: 0x0F, the name waits (deregistered)
// for its last session to end and goes with it.
TEST_F(SessionTest, NameWithSessionIsDeletedWhenTheSessionEnds) {
    BYTE la = 0;
    BYTE lb = 0;
    Connect("Corvane Server", "Sender Test", la, lb);
    nbt::NbName server = Name("Corvane Server");
    ncb del = Block(NCBDELNAME, &server);
    EXPECT_EQ(Run(*a_, del), NRC_ACTSES);
    nbt::NbName star = Name("*");
    BYTE buf[200] = {};
    ncb astat = Block(NCBASTAT, nullptr, &star, buf, sizeof buf);
    ASSERT_EQ(Run(*a_, astat), 0);
    EXPECT_EQ(buf[58], 1);
    EXPECT_EQ(buf[60 + 17], 0x05);  // deregistered
    ncb hang = Block(NCBHANGUP);
    hang.ncb_lsn = la;
    EXPECT_EQ(Run(*a_, hang), 0);
    ASSERT_EQ(Run(*a_, astat), 0);
    EXPECT_EQ(buf[58], 0);
}

// A session's receive time-out comes from Listen's ncb_rto, in half-seconds.
TEST_F(SessionTest, ReceiveTimesOutAfterTheSessionsTimeOut) {
    ASSERT_EQ(AddName(*a_, "Server", false), 0);
    ASSERT_EQ(AddName(*b_, "Caller", false), 0);
    nbt::NbName server = Name("Server");
    nbt::NbName caller = Name("Caller");
    ncb listen = Block(NCBLISTEN | ASYNCH, &server, &caller);
    listen.ncb_rto = 1;
    Run(*a_, listen);
    ncb call = Block(NCBCALL, &caller, &server);
    ASSERT_EQ(Run(*b_, call), 0);
    ASSERT_EQ(WaitDone(listen), 0);
    char buf[10];
    ncb r = Receive(listen.ncb_lsn, buf, sizeof buf);
    ASSERT_EQ(Run(*a_, r), NRC_PENDING);
    EXPECT_EQ(WaitDone(r, 3000), NRC_CMDTMO);
    // The session lives on: the next message still arrives.
    ASSERT_EQ(SendText(*b_, call.ncb_lsn, "still", 5), 0);
    r = Receive(listen.ncb_lsn, buf, sizeof buf);
    Run(*a_, r);
    EXPECT_EQ(WaitDone(r), 0);
}

// The programs of one node (sharing a resident engine) call at once: every
// call gets through, though more of them wait for their answer together
// than one host's share of the places for connections being set up.
TEST_F(SessionTest, ManyCallsFromOneHostAtOnceAllGetThrough) {
    ASSERT_EQ(AddName(*a_, "Server", false), 0);
    ASSERT_EQ(AddName(*b_, "Caller", false), 0);
    nbt::NbName server = Name("Server");
    nbt::NbName caller = Name("Caller");
    std::vector<ncb> listens(16);
    std::vector<ncb> calls(16);
    for (ncb& l : listens) {
        l = Block(NCBLISTEN | ASYNCH, &server, &caller);
        ASSERT_EQ(Run(*a_, l), NRC_PENDING);
    }
    for (ncb& c : calls) {
        c = Block(NCBCALL | ASYNCH, &caller, &server);
        Run(*b_, c);
    }
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(WaitDone(calls[i], 15000), 0) << i;
        EXPECT_EQ(WaitDone(listens[i]), 0) << i;
    }
}

// With its session table full, a Call is answered 0x11 before anything
// reaches the called node, whose Listen stays pending; once a session ends
// the same Call gets through to it.
TEST_F(SessionTest, CallWithFullSessionTableLeavesTheRemoteListenPending) {
    ASSERT_EQ(AddName(*a_, "Caller", false), 0);
    ASSERT_EQ(AddName(*b_, "Server", false), 0);
    nbt::NbName caller = Name("Caller");
    nbt::NbName server = Name("Server");
    nbt::NbName any = Name("*");
    std::vector<int> peers;
    BYTE first = 0;
    for (std::size_t i = 0; i < nbt::kMaxSessions; ++i) {
        ncb listen = Block(NCBLISTEN | ASYNCH, &caller, &any);
        ASSERT_EQ(Run(*a_, listen), NRC_PENDING);
        peers.push_back(ConnectRaw("Caller", "raw peer"));
        ASSERT_EQ(WaitDone(listen), 0);
        first = first == 0 ? listen.ncb_lsn : first;
    }
    ncb remote = Block(NCBLISTEN | ASYNCH, &server, &caller);
    ASSERT_EQ(Run(*b_, remote), NRC_PENDING);
    ncb call = Block(NCBCALL, &caller, &server);
    EXPECT_EQ(Run(*a_, call), NRC_LOCTFUL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(NcbCompletionCode(&remote), NRC_PENDING);
    ncb hang = Block(NCBHANGUP);
    hang.ncb_lsn = first;
    ASSERT_EQ(Run(*a_, hang), 0);
    call = Block(NCBCALL, &caller, &server);
    EXPECT_EQ(Run(*a_, call), 0);
    EXPECT_EQ(WaitDone(remote), 0);
    for (int fd : peers) {
        close(fd);
    }
}

// A raw peer: calls node A, sends keep-alives around a message, then resets.
using RawPeerTest = TwoNodes;

TEST_F(RawPeerTest, KeepAlivesAreDroppedAndResetEndsAbnormally) {
    ASSERT_EQ(AddName(*a_, "Server", false), 0);
    nbt::NbName server = Name("Server");
    nbt::NbName any = Name("*");
    ncb listen = Block(NCBLISTEN | ASYNCH, &server, &any);
    Run(*a_, listen);
    int fd = ConnectRaw("Server", "raw peer");
    ASSERT_EQ(WaitDone(listen), 0);
    EXPECT_EQ(std::memcmp(listen.ncb_callname, Name("raw peer").data(), 16), 0);
    const BYTE stream[] = {0x85, 0, 0, 0, 0x00, 0, 0, 2, 'h', 'i', 0x85, 0, 0, 0};
    ASSERT_EQ(write(fd, stream, sizeof stream), static_cast<ssize_t>(sizeof stream));
    char buf[100];
    ncb r = Receive(listen.ncb_lsn, buf, sizeof buf);
    Run(*a_, r);
    ASSERT_EQ(WaitDone(r), 0);
    EXPECT_EQ(std::string(buf, r.ncb_length), "hi");
    r = Receive(listen.ncb_lsn, buf, sizeof buf);
    Run(*a_, r);
    linger hard{1, 0};  // close with a reset
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
    EXPECT_EQ(WaitDone(r), NRC_SABORT);
}

TEST_F(RawPeerTest, SessionRequestForUnknownNameIsRefused) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = Endpoint(config_a_.address, ports_.session);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    std::vector<BYTE> req = nbt::BuildSessionRequest(Name("Absent"), Name("peer"), "");
    ASSERT_EQ(write(fd, req.data(), req.size()), static_cast<ssize_t>(req.size()));
    BYTE answer[5] = {};
    EXPECT_EQ(read(fd, answer, 5), 5);
    EXPECT_EQ(answer[0], nbt::kNegativeResponse);
    EXPECT_EQ(answer[4], nbt::kCalledNotPresent);
    close(fd);
}

}  // namespace
}  // namespace nbtest
