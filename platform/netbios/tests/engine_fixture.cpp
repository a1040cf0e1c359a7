/*
 * Runs two engines for each test and drives them with real command blocks. SetUp starts the pair,
 * Run submits a block, and AddName and Connect build on Run, with WaitDone polling blocks that
 * complete later. ConnectRaw goes around the second engine and speaks the session protocol by
 * hand. A no-wait block has to outlive its command, because its completion is read from the block
 * itself.
 */
#include "platform/netbios/tests/engine_fixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/netbios/packets.h"

namespace nbtest {

void TwoNodes::SetUp() {
    // Free ports are found before the engines bind them, so a test running
    // beside this one may take one in between: fresh ports then.
    std::string error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ports_ = FreePorts();
        config_a_ = NodeConfig(0x7F000001, ports_);
        config_b_ = NodeConfig(0x7F000002, ports_);
        a_ = std::make_unique<nbt::Engine>(config_a_);
        b_ = std::make_unique<nbt::Engine>(config_b_);
        if (a_->Start(error) && b_->Start(error)) {
            return;
        }
        // Both go, even one that did start, since the next attempt gives the pair new ports.
        a_.reset();
        b_.reset();
    }
    FAIL() << error;
}

void TwoNodes::TearDown() {
    a_.reset();
    b_.reset();
}

BYTE TwoNodes::Run(nbt::Engine& e, ncb& block) {
    e.Submit(&block);
    return NcbReturnCode(&block);
}

BYTE TwoNodes::AddName(nbt::Engine& e, const char* name, bool group, BYTE* num) {
    nbt::NbName n = Name(name);
    ncb b = Block(group ? NCBADDGRNAME : NCBADDNAME, &n);
    BYTE rc = Run(e, b);
    if (num != nullptr) {
        *num = b.ncb_num;
    }
    return rc;
}

BYTE TwoNodes::WaitDone(const ncb& block, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (NcbCompletionCode(&block) == NRC_PENDING && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return NcbCompletionCode(&block);
}

void TwoNodes::Connect(const char* listener, const char* caller, BYTE& lsn_a, BYTE& lsn_b) {
    ASSERT_EQ(AddName(*a_, listener, false), 0);
    ASSERT_EQ(AddName(*b_, caller, false), 0);
    nbt::NbName l = Name(listener);
    nbt::NbName c = Name(caller);
    // Posted no-wait and before the Call: a waiting Listen would block this thread, which still
    // has to make the call. A failed ASSERT leaves only this function, not the test, and lsn_a and
    // lsn_b then keep their old values.
    ncb listen = Block(NCBLISTEN | ASYNCH, &l, &c);
    ASSERT_EQ(Run(*a_, listen), NRC_PENDING);
    ncb call = Block(NCBCALL, &c, &l);
    ASSERT_EQ(Run(*b_, call), 0);
    ASSERT_EQ(WaitDone(listen), 0);
    lsn_a = listen.ncb_lsn;
    lsn_b = call.ncb_lsn;
    EXPECT_EQ(std::memcmp(listen.ncb_callname, c.data(), 16), 0);
}

// Uses EXPECT because ASSERT needs a void function, so the socket is returned even after a failed
// step. The caller closes it.
int TwoNodes::ConnectRaw(const char* called, const char* calling, std::uint32_t from, int sndbuf) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sndbuf > 0) {
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    }
    sockaddr_in local = Endpoint(from, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    sockaddr_in to = Endpoint(config_a_.address, ports_.session);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    std::vector<BYTE> req = nbt::BuildSessionRequest(Name(called), Name(calling), "");
    EXPECT_EQ(write(fd, req.data(), req.size()), static_cast<ssize_t>(req.size()));
    // Taking the 4-byte answer off the stream here leaves the caller to start with session
    // messages.
    BYTE answer[4] = {};
    EXPECT_EQ(read(fd, answer, 4), 4);
    EXPECT_EQ(answer[0], nbt::kPositiveResponse);
    return fd;
}

}  // namespace nbtest
