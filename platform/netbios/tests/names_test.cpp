// Name registration, defence and deletion between two nodes.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/netbios/packets.h"
#include "platform/netbios/tests/engine_fixture.h"

namespace nbtest {
namespace {

using NameTest = TwoNodes;

TEST_F(NameTest, NumbersStartAtTwoAndLocalDuplicatesAreRefused) {
    BYTE n1 = 0;
    BYTE n2 = 0;
    EXPECT_EQ(AddName(*a_, "Alpha", false, &n1), 0);
    EXPECT_EQ(AddName(*a_, "Beta", true, &n2), 0);
    EXPECT_EQ(n1, 2);
    EXPECT_EQ(n2, 3);
    EXPECT_EQ(AddName(*a_, "Alpha", false), NRC_DUPNAME);
    EXPECT_EQ(AddName(*a_, "ALPHA", true), NRC_DUPNAME);  // the same name on the wire
    EXPECT_EQ(AddName(*a_, "*", false), NRC_NOWILD);
}

// A node defends its names: unique against everything, a group only
// against a unique registration. A node never defends against itself.
TEST_F(NameTest, RemoteRegistrationsAreDefended) {
    struct Case {
        const char* name;
        bool held_group;
        bool wanted_group;
        BYTE expected;
    };
    const Case cases[] = {
        {"Uniq", false, false, NRC_INUSE},
        {"Uniq2", false, true, NRC_INUSE},
        {"Grp", true, true, NRC_GOODRET},
        {"Grp2", true, false, NRC_INUSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(AddName(*a_, c.name, c.held_group), 0);
        EXPECT_EQ(AddName(*b_, c.name, c.wanted_group), c.expected);
    }
    // The loser's attempt left nothing behind on the holder.
    nbt::NbName uniq = Name("uniq");  // any case: peers compare without it
    ncb del = Block(NCBDELNAME, &uniq);
    EXPECT_EQ(Run(*b_, del), NRC_NOWILD);
    EXPECT_EQ(Run(*a_, del), 0);
}

// A no-wait Add Name runs on its own; it cannot be cancelled once under way.
TEST_F(NameTest, NoWaitAddNameCompletesAndCannotBeCancelled) {
    nbt::NbName n = Name("Later");
    ncb add = Block(NCBADDNAME | ASYNCH, &n);
    EXPECT_EQ(Run(*a_, add), NRC_PENDING);
    ncb cancel = Block(NCBCANCEL, nullptr, nullptr, &add, 0);
    EXPECT_EQ(Run(*a_, cancel), NRC_CANCEL);
    EXPECT_EQ(WaitDone(add), 0);
    EXPECT_EQ(add.ncb_num, 2);
}

TEST_F(NameTest, ReleasedNameCanBeTakenByAnotherNode) {
    ASSERT_EQ(AddName(*a_, "Moving", false), 0);
    nbt::NbName n = Name("Moving");
    ncb del = Block(NCBDELNAME, &n);
    EXPECT_EQ(Run(*a_, del), 0);
    EXPECT_EQ(Run(*a_, del), NRC_NOWILD);
    EXPECT_EQ(AddName(*b_, "Moving", false), 0);
}

// A B-node answers a query only for a name it holds (compared without regard
// to case, as peers send names upper-cased) and never answers negatively.
TEST_F(NameTest, QueriesAreAnsweredOnlyForHeldNames) {
    ASSERT_EQ(AddName(*a_, "Held", false), 0);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = Endpoint(config_a_.address, ports_.name);
    // The node handles its packets in order: an answer to the first query
    // would reach us before the answer to the second.
    const struct {
        WORD trn_id;
        const char* name;
    } queries[] = {{0x0101, "ABSENT"}, {0x0202, "HELD"}};
    for (const auto& q : queries) {
        std::vector<BYTE> pkt = nbt::BuildNameQuery(q.trn_id, Name(q.name), "", nbt::kTypeNB, true);
        sendto(fd, pkt.data(), pkt.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    pollfd p = {fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    BYTE answer[512];
    ssize_t n = recv(fd, answer, sizeof answer, 0);
    nbt::NsPacket pk;
    ASSERT_TRUE(nbt::ParseNsPacket(answer, static_cast<std::size_t>(n), pk));
    EXPECT_EQ(pk.trn_id, 0x0202);
    EXPECT_TRUE(pk.response);
    EXPECT_EQ(pk.rcode, 0);
    ASSERT_EQ(pk.answers.size(), 1u);
    EXPECT_EQ(std::memcmp(pk.answers[0].name.name.data(), Name("Held").data(), 16), 0);
    EXPECT_LT(recv(fd, answer, sizeof answer, MSG_DONTWAIT), 0);  // nothing for ABSENT
    close(fd);
}

// Garbage on the name port is dropped and counted; the node goes on working.
TEST_F(NameTest, MalformedPacketsAreCountedAndDropped) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = Endpoint(config_a_.address, ports_.name);
    const unsigned char junk[][14] = {
        {0x12, 0x34, 0x28, 0x10, 0, 1, 0, 0, 0, 0, 0, 1, 0xC0, 0x0C},  // pointer to itself
        {0x12, 0x34, 0x00, 0x00, 0xFF, 0xFF},                          // counts beyond the packet
        {0x12, 0x34, 0x00, 0x00, 0, 1, 0, 0, 0, 0, 0, 0, 0x20, 'A'},   // truncated name
    };
    for (const auto& j : junk) {
        sendto(fd, j, sizeof j, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(fd);
    ASSERT_EQ(AddName(*a_, "Still", false), 0);  // takes 750 ms: the junk has arrived by then
    nbt::NbName star = Name("*");
    BYTE buf[200] = {};
    ncb astat = Block(NCBASTAT, nullptr, &star, buf, sizeof buf);
    ASSERT_EQ(Run(*a_, astat), 0);
    _astatbuf h;
    std::memcpy(&h, buf, sizeof h);
    EXPECT_EQ(h.iframe_recv_err, 3);
    EXPECT_EQ(h.name_count, 1);
}

}  // namespace
}  // namespace nbtest

namespace nbtest {
namespace {

// Nodes of different scopes do not see each other's names; within a scope
// they do, and the scope travels in every encoded name.
TEST(NameScope, OnlyNodesOfTheSameScopeConflict) {
    Ports ports = FreePorts();
    nbt::Config scoped = NodeConfig(0x7F000001, ports);
    scoped.scope = "corvane.test";
    nbt::Config same = NodeConfig(0x7F000002, ports);
    same.scope = "CORVANE.test";  // scopes compare without regard to case too
    nbt::Config plain = NodeConfig(0x7F000003, ports);
    nbt::Engine a(scoped);
    nbt::Engine b(same);
    nbt::Engine c(plain);
    std::string error;
    ASSERT_TRUE(a.Start(error) && b.Start(error) && c.Start(error)) << error;
    nbt::NbName n = Name("Scoped");
    ncb add = Block(NCBADDNAME, &n);
    ASSERT_EQ(TwoNodes::Run(a, add), 0);
    add = Block(NCBADDNAME, &n);
    EXPECT_EQ(TwoNodes::Run(c, add), 0);
    add = Block(NCBADDNAME, &n);
    EXPECT_EQ(TwoNodes::Run(b, add), NRC_INUSE);
}

}  // namespace
}  // namespace nbtest
