// NetBIOS over TCP/IP between two engines on loopback (127.0.0.1 and
// 127.0.0.2), side by side with the same exchange over plain UDP and TCP
// sockets; the ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/ratio_reporter.h"
#include "platform/dos/farptr.h"
#include "platform/netbios/engine.h"
#include "platform/netbios/tests/nodes.h"

namespace {

using nbtest::Block;
using nbtest::Name;

constexpr std::uint32_t kAddrA = 0x7F000001;
constexpr std::uint32_t kAddrB = 0x7F000002;
constexpr WORD kDatagram = 64;
constexpr WORD kMessage = 16384;

// Polls a no-wait command as a DOS program does, giving NetBIOS its idle
// time between looks.
void Poll(nbt::Engine& e, const ncb& b) {
    while (NcbCompletionCode(&b) == NRC_PENDING) {
        e.WaitFor(&b, std::chrono::milliseconds(50));
    }
}

// Two nodes with one name each and a session between them, made once.
struct Nodes {
    std::unique_ptr<nbt::Engine> a;
    std::unique_ptr<nbt::Engine> b;
    nbt::NbName name_a = Name("Bench A");
    nbt::NbName name_b = Name("Bench B");
    BYTE num_a = 0;
    BYTE num_b = 0;
    BYTE lsn_a = 0;
    BYTE lsn_b = 0;
    bool ok = false;

    Nodes() {
        nbtest::Ports ports = nbtest::FreePorts();
        a = std::make_unique<nbt::Engine>(nbtest::NodeConfig(kAddrA, ports));
        b = std::make_unique<nbt::Engine>(nbtest::NodeConfig(kAddrB, ports));
        std::string error;
        if (!a->Start(error) || !b->Start(error)) {
            std::fprintf(stderr, "engine: %s\n", error.c_str());
            return;
        }
        ncb add = Block(NCBADDNAME, &name_a, nullptr, nullptr, 0);
        a->Submit(&add);
        num_a = add.ncb_num;
        add = Block(NCBADDNAME, &name_b, nullptr, nullptr, 0);
        b->Submit(&add);
        num_b = add.ncb_num;
        ncb listen = Block(NCBLISTEN | ASYNCH, &name_b, &name_a, nullptr, 0);
        b->Submit(&listen);
        ncb call = Block(NCBCALL, &name_a, &name_b, nullptr, 0);
        a->Submit(&call);
        Poll(*b, listen);
        lsn_a = call.ncb_lsn;
        lsn_b = listen.ncb_lsn;
        ok = call.ncb_retcode == 0 && listen.ncb_retcode == 0;
    }
};

Nodes& TheNodes() {
    static Nodes nodes;
    return nodes;
}

// Cancels a receive that has waited through a whole PERIOD of the watch
// (up to twice that in all), so that a program whose datagram was lost can
// send it again. It wakes once a period, whatever the program does.
class LostDatagramWatch {
  public:
    LostDatagramWatch(nbt::Engine& e, std::chrono::milliseconds period)
        : engine_(e), period_(period), thread_([this] { Watch(); }) {}
    ~LostDatagramWatch() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            stop_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }
    LostDatagramWatch(const LostDatagramWatch&) = delete;
    LostDatagramWatch& operator=(const LostDatagramWatch&) = delete;

    void Arm(ncb* block) {
        std::lock_guard<std::mutex> lock(mu_);
        target_ = block;
        ++armed_;
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(mu_);
        target_ = nullptr;
    }
    std::int64_t cancelled() const { return cancelled_; }

  private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mu_);
        std::uint64_t seen = 0;
        while (!cv_.wait_for(lock, period_, [&] { return stop_; })) {
            if (target_ != nullptr && armed_ == seen) {
                ncb cancel = Block(NCBCANCEL, nullptr, nullptr, target_, 0);
                engine_.Submit(&cancel);  // Disarm waits until it is done
                target_ = nullptr;
                ++cancelled_;
            }
            seen = armed_;
        }
    }

    nbt::Engine& engine_;
    std::chrono::milliseconds period_;
    std::mutex mu_;
    std::condition_variable cv_;
    ncb* target_ = nullptr;
    std::uint64_t armed_ = 0;
    std::int64_t cancelled_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// A's Send Datagram of DATA to B's name.
void SendToB(Nodes& n, char* data, WORD len) {
    ncb s = Block(NCBDGSEND, nullptr, &n.name_b, data, len);
    s.ncb_num = n.num_a;
    n.a->Submit(&s);
}

// How a program waits for the datagram it expects.
enum class Receiving {
    // It sends, then waits in a wait-mode Receive Datagram: an answer that
    // comes before it is back in the command is lost, and sent again.
    kWaitMode,
    // It posts its no-wait Receive Datagram before it sends and polls the
    // completion code, as a NetBIOS program that expects an answer does.
    kPosted,
};

ncb DatagramReceive(BYTE num, Receiving how, char* in) {
    ncb r = Block(how == Receiving::kPosted ? NCBDGRECV | ASYNCH : NCBDGRECV, nullptr, nullptr, in,
                  kDatagram);
    r.ncb_num = num;
    return r;
}

// B's program answers each datagram at once, until it is told to stop.
class Echo {
  public:
    Echo(Nodes& n, Receiving how) : n_(n), how_(how), thread_([this] { Run(); }) {}
    ~Echo() {
        stop_ = true;
        char out[1] = {};
        while (!done_) {
            SendToB(n_, out, 0);  // an empty datagram, not answered, lets it see the stop
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
    }
    Echo(const Echo&) = delete;
    Echo& operator=(const Echo&) = delete;

  private:
    void Run() {
        char in[2][kDatagram];
        int cur = 0;
        ncb r[2];
        Start(r[cur], in[cur]);
        while (!stop_.load()) {
            Wait(r[cur]);
            int next = 1 - cur;
            Start(r[next], in[next]);  // posted before the answer leaves
            if (r[cur].ncb_retcode == 0 && r[cur].ncb_length > 0) {
                ncb s = Block(NCBDGSEND, nullptr, &n_.name_a, in[cur], r[cur].ncb_length);
                s.ncb_num = n_.num_b;
                n_.b->Submit(&s);
            }
            cur = next;
        }
        if (how_ == Receiving::kPosted) {
            ncb cancel = Block(NCBCANCEL, nullptr, nullptr, &r[cur], 0);
            n_.b->Submit(&cancel);
            Poll(*n_.b, r[cur]);
        }
        done_ = true;
    }

    // A posted receive is submitted now; a wait-mode one when it is waited for.
    void Start(ncb& r, char* in) {
        r = DatagramReceive(n_.num_b, how_, in);
        if (how_ == Receiving::kPosted) {
            n_.b->Submit(&r);
        }
    }
    void Wait(ncb& r) {
        if (how_ == Receiving::kPosted) {
            Poll(*n_.b, r);
        } else {
            n_.b->Submit(&r);
        }
    }

    Nodes& n_;
    Receiving how_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A datagram from A to B and one back, each to the other's unique name,
// between two programs that receive as HOW says. A datagram that finds no
// Receive posted is lost, as NetBIOS has it: A's receive is then cancelled
// and A sends again; late answers to earlier tries are skipped.
void DatagramRoundTrips(benchmark::State& state, Receiving how) {
    Nodes& n = TheNodes();
    if (!n.ok) {
        state.SkipWithError("no nodes");
        return;
    }
    Echo echo(n, how);
    // A wait-mode program loses answers as a rule, so they are sent again
    // soon; with receives posted first only the network can lose one.
    bool posted = how == Receiving::kPosted;
    LostDatagramWatch watch(*n.a, std::chrono::milliseconds(posted ? 50 : 1));
    char out[kDatagram] = "ping";
    char in[kDatagram];
    std::uint32_t seq = 0;
    ncb ra{};
    for (auto _ : state) {
        ++seq;
        std::memcpy(out, &seq, sizeof seq);
        bool send = true;
        for (;;) {
            ra = DatagramReceive(n.num_a, how, in);
            if (posted) {
                n.a->Submit(&ra);
            }
            if (send) {
                SendToB(n, out, sizeof out);
            }
            watch.Arm(&ra);
            if (posted) {
                Poll(*n.a, ra);
            } else {
                n.a->Submit(&ra);
            }
            watch.Disarm();
            if (ra.ncb_retcode == 0 && std::memcmp(in, &seq, sizeof seq) == 0) {
                break;
            }
            send = ra.ncb_retcode != 0;
        }
    }
    state.counters["resent"] = static_cast<double>(watch.cancelled());
}

void BM_NetbiosDatagramRoundTripWaitMode(benchmark::State& state) {
    DatagramRoundTrips(state, Receiving::kWaitMode);
}

void BM_NetbiosDatagramRoundTripPosted(benchmark::State& state) {
    DatagramRoundTrips(state, Receiving::kPosted);
}

int UdpSocket(std::uint32_t addr) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa = nbtest::Endpoint(addr, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

sockaddr_in LocalName(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return sa;
}

// The same exchange over two plain UDP sockets: B's side answers in a thread
// of its own, A's side waits for the answer in recv.
void BM_UdpRoundTrip(benchmark::State& state) {
    int a = UdpSocket(kAddrA);
    int b = UdpSocket(kAddrB);
    if (a < 0 || b < 0) {
        state.SkipWithError("no UDP sockets on loopback");
        close(a);
        close(b);
        return;
    }
    sockaddr_in to_a = LocalName(a);
    sockaddr_in to_b = LocalName(b);
    std::thread echo([&] {
        char in[kDatagram];
        for (;;) {
            ssize_t got = recv(b, in, sizeof in, 0);
            if (got <= 0) {
                return;  // the empty datagram that ends the run
            }
            sendto(b, in, static_cast<std::size_t>(got), 0, reinterpret_cast<sockaddr*>(&to_a),
                   sizeof to_a);
        }
    });
    char out[kDatagram] = "ping";
    char in[kDatagram];
    for (auto _ : state) {
        sendto(a, out, sizeof out, 0, reinterpret_cast<sockaddr*>(&to_b), sizeof to_b);
        recv(a, in, sizeof in, 0);
    }
    sendto(a, out, 0, 0, reinterpret_cast<sockaddr*>(&to_b), sizeof to_b);
    echo.join();
    close(a);
    close(b);
}

// Session messages of 16 KiB from A to B; B's side keeps one Receive posted.
void BM_NetbiosSessionThroughput(benchmark::State& state) {
    Nodes& n = TheNodes();
    if (!n.ok) {
        state.SkipWithError("no nodes");
        return;
    }
    std::vector<char> out(kMessage, 'x');
    std::atomic<std::int64_t> wanted{-1};
    std::thread receiver([&] {
        std::vector<char> in(kMessage);
        std::int64_t got = 0;
        while (wanted.load() < 0 || got < wanted.load()) {
            ncb r = Block(NCBRECV, nullptr, nullptr, in.data(), kMessage);
            r.ncb_lsn = n.lsn_b;
            n.b->Submit(&r);
            if (r.ncb_retcode != 0) {
                break;
            }
            ++got;
        }
    });
    std::int64_t sent = 0;
    for (auto _ : state) {
        ncb s = Block(NCBSEND, nullptr, nullptr, out.data(), kMessage);
        s.ncb_lsn = n.lsn_a;
        n.a->Submit(&s);
        ++sent;
    }
    // The receiver may already wait for one more: a last message lets it out.
    wanted = sent + 1;
    ncb s = Block(NCBSEND, nullptr, nullptr, out.data(), kMessage);
    s.ncb_lsn = n.lsn_a;
    n.a->Submit(&s);
    receiver.join();
    state.SetBytesProcessed(state.iterations() * kMessage);
}

// The same stream over a plain TCP connection, with a 4-byte header per
// message as the session service has.
void BM_TcpThroughput(benchmark::State& state) {
    int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = nbtest::Endpoint(kAddrB, 0);
    bool ready = bind(l, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && listen(l, 1) == 0;
    sockaddr_in to = LocalName(l);
    int c = socket(AF_INET, SOCK_STREAM, 0);
    ready = ready && connect(c, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    int s = ready ? accept(l, nullptr, nullptr) : -1;
    if (s < 0) {
        state.SkipWithError("no TCP connection on loopback");
        close(c);
        close(l);
        return;
    }
    int on = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::thread receiver([s] {
        std::vector<char> in(kMessage + 4);
        while (recv(s, in.data(), in.size(), 0) > 0) {
        }
    });
    std::vector<char> out(kMessage + 4, 'x');
    for (auto _ : state) {
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }
    shutdown(c, SHUT_WR);
    receiver.join();
    close(c);
    close(s);
    close(l);
    state.SetBytesProcessed(state.iterations() * kMessage);
}

}  // namespace

BENCHMARK(BM_UdpRoundTrip);
BENCHMARK(BM_NetbiosDatagramRoundTripWaitMode);
BENCHMARK(BM_NetbiosDatagramRoundTripPosted);
BENCHMARK(BM_TcpThroughput);
BENCHMARK(BM_NetbiosSessionThroughput);

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "Time per exchange, NetBIOS over the plain sockets",
                                {{"BM_NetbiosDatagramRoundTripWaitMode", "BM_UdpRoundTrip"},
                                 {"BM_NetbiosDatagramRoundTripPosted", "BM_UdpRoundTrip"},
                                 {"BM_NetbiosSessionThroughput", "BM_TcpThroughput"}});
}
