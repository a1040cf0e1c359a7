#include "platform/netbios/tests/engine_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace nbtest {

nbt::NbName Name(const char* text) {
    nbt::NbName n;
    n.fill(' ');
    std::memcpy(n.data(), text, std::min<std::size_t>(std::strlen(text), 16));
    return n;
}

namespace {

std::uint16_t FreePort(int type) {
    int fd = socket(AF_INET, type, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    close(fd);
    return ntohs(sa.sin_port);
}

}  // namespace

Ports FreePorts() {
    Ports p;
    p.name = FreePort(SOCK_DGRAM);
    do {
        p.dgram = FreePort(SOCK_DGRAM);
    } while (p.dgram == p.name);
    p.session = FreePort(SOCK_STREAM);
    return p;
}

nbt::Config NodeConfig(std::uint32_t address, const Ports& ports) {
    nbt::Config c;
    c.address = address;
    c.broadcast = 0x7FFFFFFF;
    c.name_port = ports.name;
    c.dgram_port = ports.dgram;
    c.session_port = ports.session;
    return c;
}

void TwoNodes::SetUp() {
    ports_ = FreePorts();
    config_a_ = NodeConfig(0x7F000001, ports_);
    config_b_ = NodeConfig(0x7F000002, ports_);
    a_ = std::make_unique<nbt::Engine>(config_a_);
    b_ = std::make_unique<nbt::Engine>(config_b_);
    std::string error;
    ASSERT_TRUE(a_->Start(error)) << error;
    ASSERT_TRUE(b_->Start(error)) << error;
}

void TwoNodes::TearDown() {
    a_.reset();
    b_.reset();
}

ncb TwoNodes::Block(BYTE command, const nbt::NbName* name, const nbt::NbName* callname,
                    void* buffer, WORD length) {
    ncb b;
    std::memset(&b, 0, sizeof b);
    b.ncb_command = command;
    if (name != nullptr) {
        std::memcpy(b.ncb_name, name->data(), 16);
    }
    if (callname != nullptr) {
        std::memcpy(b.ncb_callname, callname->data(), 16);
    }
    b.ncb_buffer = MakeFarPointer(buffer);
    b.ncb_length = length;
    return b;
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
    ncb listen = Block(NCBLISTEN | ASYNCH, &l, &c);
    ASSERT_EQ(Run(*a_, listen), NRC_PENDING);
    ncb call = Block(NCBCALL, &c, &l);
    ASSERT_EQ(Run(*b_, call), 0);
    ASSERT_EQ(WaitDone(listen), 0);
    lsn_a = listen.ncb_lsn;
    lsn_b = call.ncb_lsn;
    EXPECT_EQ(std::memcmp(listen.ncb_callname, c.data(), 16), 0);
}

}  // namespace nbtest
