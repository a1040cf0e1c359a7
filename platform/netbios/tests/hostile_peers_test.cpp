// Peers that try to wear a node down: a full name table, floods of tiny
// session messages, connections that never send their session request, and
// answers to questions that were not asked.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/netbios/packets.h"
#include "platform/netbios/tests/engine_fixture.h"

namespace nbtest {
namespace {

using HostilePeerTest = TwoNodes;

constexpr std::uint32_t kStranger = 0x7F000003;  // 127.0.0.3

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators keep their own count (their runtime has it,
// whatever the compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes the program has allocated and not freed.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

TEST_F(HostilePeerTest, FullNameTableAnswersAtOnceAndADeleteMakesRoom) {
    // Names 2-254: all registrations run side by side.
    std::vector<nbt::NbName> names(nbt::kMaxNames);
    std::vector<ncb> adds(nbt::kMaxNames);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = Name(("name " + std::to_string(i)).c_str());
        adds[i] = Block(NCBADDNAME | ASYNCH, &names[i]);
        Run(*a_, adds[i]);
    }
    for (const ncb& add : adds) {
        ASSERT_EQ(WaitDone(add, 10000), 0);
    }
    for (BYTE command : {NCBADDNAME, NCBADDGRNAME}) {
        nbt::NbName extra = Name("one too many");
        ncb full = Block(command | ASYNCH, &extra);
        Run(*a_, full);
        EXPECT_EQ(WaitDone(full, 1000), NRC_NAMTFUL);
    }
    ncb del = Block(NCBDELNAME, &names[100]);
    ASSERT_EQ(Run(*a_, del), 0);
    BYTE num = 0;
    EXPECT_EQ(AddName(*a_, "back in", false, &num), 0);
    EXPECT_EQ(num, adds[100].ncb_num);
}

// Sends PATTERN again and again until TOTAL bytes went out or the partner
// stopped reading for STALL. Returns the bytes sent; PEAK gets the largest
// growth of the heap over BASE seen meanwhile.
std::size_t Flood(int fd, const std::vector<BYTE>& pattern, std::size_t total,
                  std::chrono::milliseconds stall, std::size_t base, std::size_t& peak) {
    std::size_t sent = 0;
    peak = 0;
    while (sent < total) {
        std::size_t at = sent % pattern.size();
        pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(stall.count())) != 1) {
            break;  // no room for a while: the node has stopped reading
        }
        ssize_t n = send(fd, pattern.data() + at, pattern.size() - at, MSG_DONTWAIT);
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        std::size_t now = HeapInUse();
        peak = std::max(peak, now - std::min(base, now));
    }
    return sent;
}

// 100 MB of empty messages between keep-alives, or of 1-byte messages: the
// node stops reading once its queue is full, its heap grows by less than
// 2 MB, and afterwards every message arrives, and a real one after them.
TEST_F(HostilePeerTest, FloodsOfTinyMessagesKeepMemoryBounded) {
    constexpr std::size_t kBound = std::size_t{2} << 20;
    struct Kind {
        const char* what;
        std::vector<BYTE> unit;
        WORD payload;
        bool messages;  // false: keep-alives, dropped as they come
    };
    const Kind kinds[] = {
        {"keep-alives", {0x85, 0, 0, 0}, 0, false},
        {"empty messages and keep-alives", {0x00, 0, 0, 0, 0x85, 0, 0, 0}, 0, true},
        {"1-byte messages", {0x00, 0, 0, 1, 'x'}, 1, true},
    };
    ASSERT_EQ(AddName(*a_, "Server", false), 0);
    nbt::NbName server = Name("Server");
    nbt::NbName any = Name("*");
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        ncb listen = Block(NCBLISTEN | ASYNCH, &server, &any);
        Run(*a_, listen);
        // For messages a small send buffer keeps what waits in the kernel, to
        // be received at the end, short.
        int fd = ConnectRaw("Server", "flood", kStranger, kind.messages ? 4096 : 0);
        ASSERT_EQ(WaitDone(listen), 0);
        std::vector<BYTE> pattern;
        while (pattern.size() < 65536) {
            pattern.insert(pattern.end(), kind.unit.begin(), kind.unit.end());
        }
        std::size_t base = HeapInUse();
        std::size_t peak = 0;
        // Keep-alives must never be held back, however slow this machine.
        auto stall = std::chrono::milliseconds(kind.messages ? 300 : 5000);
        std::size_t sent = Flood(fd, pattern, std::size_t{100} << 20, stall, base, peak);
        EXPECT_LT(peak, kBound) << sent << " bytes sent";
        // The unit under way is finished, and a real message follows.
        std::size_t unit = kind.unit.size();
        std::size_t messages = kind.messages ? (sent + unit - 1) / unit : 0;
        if (!kind.messages) {
            EXPECT_EQ(sent, std::size_t{100} << 20);  // never held back
        }
        std::thread last([&, fd] {
            std::vector<BYTE> rest(kind.unit.begin() + static_cast<std::ptrdiff_t>(sent % unit),
                                   kind.unit.end());
            if (sent % unit == 0) {
                rest.clear();
            }
            const BYTE real[] = {0x00, 0, 0, 4, 'r', 'e', 'a', 'l'};
            rest.insert(rest.end(), real, real + sizeof real);
            EXPECT_EQ(write(fd, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
        });
        char buf[16];
        std::size_t got = 0;
        ncb r{};
        for (; got <= messages; ++got) {
            r = Block(NCBRECV | ASYNCH, nullptr, nullptr, buf, sizeof buf);
            r.ncb_lsn = listen.ncb_lsn;
            Run(*a_, r);
            if (WaitDone(r) != 0 || r.ncb_length != kind.payload) {
                break;
            }
        }
        last.join();
        EXPECT_EQ(got, messages);
        EXPECT_EQ(std::string(buf, r.ncb_length), "real");
        close(fd);
    }
}

// One host holds far more half-open connections than there are places; a
// call from another host still gets through, in the place of the oldest of
// them, and the connections beyond the places are closed at once.
TEST_F(HostilePeerTest, HalfOpenConnectionsOfOneHostLeaveOthersCallsThrough) {
    std::vector<int> held;
    for (std::size_t i = 0; i < nbt::kMaxIncoming + 8; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from = Endpoint(kStranger, 0);
        sockaddr_in to = Endpoint(config_a_.address, ports_.session);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        held.push_back(fd);
    }
    auto closed = [](int fd, int ms) {
        pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, ms) == 1;
    };
    for (std::size_t i = 0; i < held.size(); ++i) {
        bool kept = i < nbt::kMaxIncoming;
        EXPECT_EQ(closed(held[i], kept ? 0 : 5000), !kept) << i;
    }
    BYTE la = 0;
    BYTE lb = 0;
    Connect("Corvane Server", "Sender Test", la, lb);
    EXPECT_NE(lb, 0);
    EXPECT_TRUE(closed(held[0], 5000));
    EXPECT_FALSE(closed(held[1], 0));
    for (int fd : held) {
        close(fd);
    }
}

// A stranger on the name service that answers every name request it hears
// with what ANSWER builds from it, and refuses every call made to it (so a
// call that trusted one of its answers ends with 0x12).
class Stranger {
  public:
    using Answer = std::function<std::vector<BYTE>(const nbt::NsPacket&)>;
    Stranger(const Ports& ports, Answer answer) : answer_(std::move(answer)) {
        std::string error;
        hear_ = nbt::BoundUdpSocket(0x7FFFFFFF, ports.name, error);
        say_ = nbt::BoundUdpSocket(kStranger, 0, error);
        refuse_ = nbt::ListeningTcpSocket(kStranger, ports.session, error);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Stranger() {
        stop_ = true;
        thread_.join();
        for (int fd : {hear_, say_, refuse_}) {
            close(fd);
        }
    }
    Stranger(const Stranger&) = delete;
    Stranger& operator=(const Stranger&) = delete;

  private:
    void Serve() {
        while (!stop_) {
            pollfd p[2] = {{hear_, POLLIN, 0}, {refuse_, POLLIN, 0}};
            if (poll(p, 2, 20) <= 0) {
                continue;
            }
            if (p[1].revents != 0) {
                int c = accept(refuse_, nullptr, nullptr);
                const BYTE no[] = {nbt::kNegativeResponse, 0, 0, 1, nbt::kNotListeningOnCalled};
                EXPECT_EQ(send(c, no, sizeof no, MSG_NOSIGNAL), 5);
                close(c);
            }
            BYTE buf[1024];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(hear_, buf, sizeof buf, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &len);
            nbt::NsPacket q;
            if (n <= 0 || !nbt::ParseNsPacket(buf, static_cast<std::size_t>(n), q) || q.response) {
                continue;
            }
            std::vector<BYTE> a = answer_(q);
            sendto(say_, a.data(), a.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    Answer answer_;
    int hear_ = -1;
    int say_ = -1;
    int refuse_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Offsets in an answer built for a name without scope: type and class.
constexpr std::size_t kAnswerType = 12 + 34;
constexpr std::size_t kAnswerClass = kAnswerType + 2;

// Answers, positive to queries and negative to registrations, count only
// when they are about the name asked, in our scope, of the type and class asked.
TEST_F(HostilePeerTest, AnswersCountOnlyForTheQuestionAsked) {
    struct Case {
        const char* what;
        const char* name;  // answered for; nullptr: the name asked
        const char* scope;
        WORD type;
        WORD cls;
        BYTE add_name;  // Add Name's code when registrations get this answer
        BYTE call;      // Call's code when queries get it
    };
    const Case cases[] = {
        {"another name", "Someone Else", "", nbt::kTypeNB, nbt::kClassIN, 0, NRC_NOCALL},
        {"another scope", nullptr, "elsewhere", nbt::kTypeNB, nbt::kClassIN, 0, NRC_NOCALL},
        {"another class", nullptr, "", nbt::kTypeNB, 2, 0, NRC_NOCALL},
        {"the question asked", nullptr, "", nbt::kTypeNB, nbt::kClassIN, NRC_INUSE, NRC_REMTFUL},
    };
    // Every question goes unanswered three times for all but the last case:
    // a quicker pace keeps that short, while leaving the stranger of the last
    // case time to answer on a loaded machine.
    a_.reset();
    config_a_.bcast_interval = std::chrono::milliseconds(100);
    a_ = std::make_unique<nbt::Engine>(config_a_);
    std::string error;
    ASSERT_TRUE(a_->Start(error)) << error;
    ASSERT_EQ(AddName(*a_, "Caller", false), 0);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stranger stranger(ports_, [&](const nbt::NsPacket& q) {
            nbt::NbName name = c.name != nullptr ? Name(c.name) : q.questions[0].name.name;
            bool registration = q.opcode == nbt::kOpRegistration;
            std::vector<BYTE> a =
                nbt::BuildNameResponse(q.opcode, registration ? nbt::kRcodeActErr : 0, q.trn_id,
                                       name, c.scope, false, kStranger, 60);
            if (*c.scope == '\0') {
                a[kAnswerType + 1] = static_cast<BYTE>(c.type);
                a[kAnswerClass + 1] = static_cast<BYTE>(c.cls);
            }
            return a;
        });
        ++round;
        std::string held = "Taken " + std::to_string(round);
        EXPECT_EQ(AddName(*a_, held.c_str(), false), c.add_name);
        std::string called = "Wanted " + std::to_string(round);
        nbt::NbName caller = Name("Caller");
        nbt::NbName target = Name(called.c_str());
        ncb call = Block(NCBCALL, &caller, &target);
        EXPECT_EQ(Run(*a_, call), c.call);
    }
}

}  // namespace
}  // namespace nbtest
