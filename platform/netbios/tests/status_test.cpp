// Adapter Status (local and through a node status query), Session Status,
// and what every command answers when it cannot be carried out.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/netbios/packets.h"
#include "platform/netbios/tests/engine_fixture.h"

namespace nbtest {
namespace {

using StatusTest = TwoNodes;

_namebuf EntryAt(const BYTE* buf, std::size_t i) {
    _namebuf e;
    std::memcpy(&e, buf + 60 + 18 * i, sizeof e);
    return e;
}

TEST_F(StatusTest, LocalAndRemoteAdapterStatusListTheNames) {
    ASSERT_EQ(AddName(*a_, "Unique One", false), 0);
    ASSERT_EQ(AddName(*a_, "Group One", true), 0);
    for (const char* target : {"*", "Group One"}) {
        SCOPED_TRACE(target);
        // "*" asks a node about itself, so A answers locally; "Group One" is asked from B and has
        // to cross the network. Both answers describe A, which is why one set of expectations
        // serves both.
        nbt::Engine& asker = std::string(target) == "*" ? *a_ : *b_;
        nbt::NbName callname = Name(target);
        BYTE buf[1024] = {};
        ncb astat = Block(NCBASTAT, nullptr, &callname, buf, sizeof buf);
        ASSERT_EQ(Run(asker, astat), 0);
        _astatbuf h;
        std::memcpy(&h, buf, sizeof h);
        ASSERT_EQ(h.name_count, 2);
        EXPECT_EQ(astat.ncb_length, 60 + 2 * 18);
        EXPECT_EQ(h.adapter_address[0], 0x02);  // loopback: made from the address
        EXPECT_EQ(h.adapter_address[5], 0x01);
        EXPECT_EQ(std::memcmp(EntryAt(buf, 0).name, Name("Unique One").data(), 16), 0);
        // 0x04 marks a registered name and 0x80 a group, hence 0x84 for the second entry. Entries
        // are expected in the order the names were added.
        EXPECT_EQ(EntryAt(buf, 0).name_flags, 0x04);
        EXPECT_EQ(EntryAt(buf, 1).name_flags, 0x84);
    }
    // A buffer with room for one entry gets one, and 0x06.
    nbt::NbName star = Name("*");
    // 83 bytes: the header, one entry and 5 bytes over, too few for a second entry.
    BYTE small[60 + 18 + 5] = {};
    ncb astat = Block(NCBASTAT, nullptr, &star, small, sizeof small);
    EXPECT_EQ(Run(*a_, astat), NRC_INCOMP);
    // Low byte of name_count: it gives the entries delivered, not the two names held.
    EXPECT_EQ(small[58], 1);
    nbt::NbName nobody = Name("Nobody");
    astat = Block(NCBASTAT, nullptr, &nobody, small, sizeof small);
    EXPECT_EQ(Run(*b_, astat), NRC_NOCALL);
}

// What nbtscan and Windows read: the statistics block after the names is 46 bytes.
TEST_F(StatusTest, NodeStatusAnswerHasFullStatistics) {
    ASSERT_EQ(AddName(*a_, "Stats", false), 0);
    // On the wire the wildcard is an asterisk followed by 15 zero bytes; Name("*") would pad it
    // with blanks instead.
    nbt::NbName star{};
    star[0] = '*';
    std::vector<BYTE> q = nbt::BuildNameQuery(0x4242, star, "", nbt::kTypeNBSTAT, false);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = Endpoint(config_a_.address, ports_.name);
    sendto(fd, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p = {fd, POLLIN, 0};
    // Waiting with a limit makes a silent node fail the test after two seconds, where recv alone
    // would block for good.
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    BYTE answer[1024];
    ssize_t n = recv(fd, answer, sizeof answer, 0);
    close(fd);
    nbt::NsPacket pk;
    ASSERT_TRUE(nbt::ParseNsPacket(answer, static_cast<std::size_t>(n), pk));
    ASSERT_EQ(pk.answers.size(), 1u);
    EXPECT_EQ(pk.trn_id, 0x4242);
    EXPECT_EQ(pk.answers[0].type, nbt::kTypeNBSTAT);
    // One byte for the number of names, 18 for the single name, then the statistics. Adding
    // another name above would add 18 more.
    EXPECT_EQ(pk.answers[0].rdata.size(), 1 + 18 + nbt::kNodeStatistics);
}

TEST_F(StatusTest, SessionStatusListsSessionsOfTheName) {
    BYTE la = 0;
    BYTE lb = 0;
    Connect("Corvane Server", "Sender Test", la, lb);
    nbt::NbName server = Name("Corvane Server");
    BYTE buf[1024] = {};
    ncb sstat = Block(NCBSSTAT, &server, nullptr, buf, sizeof buf);
    ASSERT_EQ(Run(*a_, sstat), 0);
    ASSERT_EQ(buf[1], 1);  // num_sess
    _sessbuf s;
    // The session entries follow a four-byte header. The number in the entry is A's own, so it is
    // compared with la and not with lb.
    std::memcpy(&s, buf + 4, sizeof s);
    EXPECT_EQ(s.lsn, la);
    // 3 stands for an established session.
    EXPECT_EQ(s.state, 3);
    EXPECT_EQ(std::memcmp(s.remote_name, Name("Sender Test").data(), 16), 0);
    nbt::NbName unknown = Name("Unknown");
    // A name that A does not hold is an error, not an empty list.
    sstat = Block(NCBSSTAT, &unknown, nullptr, buf, sizeof buf);
    EXPECT_EQ(Run(*a_, sstat), NRC_NOWILD);
}

TEST_F(StatusTest, UnknownCommandAndAdapterAreRefused) {
    ncb b = Block(0x7F);
    EXPECT_EQ(Run(*a_, b), NRC_ILLCMD);
    // The code must be in the block as well as in the return value, since a program may look at
    // either.
    EXPECT_EQ(NcbCompletionCode(&b), NRC_ILLCMD);
    b = Block(NCBRESET);
    EXPECT_EQ(Run(*a_, b), NRC_ILLCMD);
    b = Block(NCBADDNAME);
    // Block clears the adapter number to 0, the one the other tests use; with 1 the command is
    // refused for its adapter, although Add Name itself is known.
    b.ncb_lana_num = 1;
    EXPECT_EQ(Run(*a_, b), NRC_BRIDGE);
}

}  // namespace
}  // namespace nbtest
