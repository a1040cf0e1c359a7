// The network loop: waits on every socket of the node, hands packets to
// the services and runs the timers (receive time-outs, scheduled releases,
// connections that never sent their session request). One thread at a time
// runs it: the network thread, or a program waiting in a wait-mode command.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <thread>

#include "platform/netbios/engine.h"

namespace nbt {

namespace {

constexpr int kTickMs = 50;  // timers are checked at least this often
// How long the loop stays free for a program whose wait has just ended; no
// other network work waits longer than this for it.
constexpr auto kLoopLent = std::chrono::microseconds(500);
constexpr std::size_t kUdpMax = 2048;
constexpr std::size_t kUdpBatch = 16;

enum class Source {
    kWake,
    kNameUcast,
    kNameBcast,
    kDgmUcast,
    kDgmBcast,
    kListen,
    kIncoming,
    kSession,
    kClosing
};

struct Watch {
    Source source;
    SessionPtr session;
    void* item = nullptr;  // Incoming or Closing, which only this thread touches
};

}  // namespace

void Engine::SendUdp(int fd, const std::vector<BYTE>& data, std::uint32_t addr, WORD port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(addr);
    to.sin_port = htons(port);
    sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// The network thread runs the loop whenever no waiting program wants to.
void Engine::Loop() {
    std::unique_lock<std::mutex> lock(mu_);
    bool lent = false;  // a waiting program has run the loop since this thread last did
    while (!stop_) {
        if (callers_waiting_ > 0 || runner_ != LoopRunner::kNobody) {
            io_cv_.wait(lock);
            lent = true;
            continue;
        }
        // A program whose wait has ended often waits again at once (it
        // answers, then receives the next message): the loop stays free for
        // it a moment, so that it need not ask this thread to step aside.
        if (lent) {
            lent = false;
            loop_lent_ = true;  // the program need not wake this thread to leave it
            io_cv_.wait_for(lock, kLoopLent);
            loop_lent_ = false;
            continue;
        }
        runner_ = LoopRunner::kNetworkThread;
        lock.unlock();
        RunNetwork(kTickMs);
        lock.lock();
        runner_ = LoopRunner::kNobody;
        if (callers_waiting_ > 0) {
            cv_.notify_all();  // the loop is free for them
        }
    }
}

// A wait-mode command waits for P by running the loop on its own thread, so
// that the packet that completes it is read by the thread that waits for it.
// When another thread runs the loop, the network thread is asked to step
// aside and the command waits for the loop or its completion, whichever
// comes first.
void Engine::WaitAndRunNetwork(const PendingPtr& p, std::unique_lock<std::mutex>& lock) {
    RunNetworkUntil([&] { return p->done; }, Clock::time_point::max(), lock);
}

void Engine::WaitFor(const ncb* block, std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mu_);
    RunNetworkUntil([&] { return NcbCompletionCode(block) != NRC_PENDING; }, Clock::now() + most,
                    lock);
}

// Runs the loop on this thread (or waits while another program's thread
// does) until DONE or DEADLINE.
template <typename Done>
void Engine::RunNetworkUntil(Done done, Clock::time_point deadline,
                             std::unique_lock<std::mutex>& lock) {
    if (done()) {
        return;  // completed at once (a message was waiting): nobody need step aside
    }
    bool bounded = deadline != Clock::time_point::max();
    ++callers_waiting_;
    while (!done()) {
        auto now = Clock::now();
        if (bounded && now >= deadline) {
            break;
        }
        if (runner_ == LoopRunner::kNobody) {
            int ms = kTickMs;
            if (bounded) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
                ms = static_cast<int>(std::min<long long>(left.count(), kTickMs));
            }
            runner_ = LoopRunner::kWaitingCaller;
            runner_id_ = std::this_thread::get_id();
            lock.unlock();
            RunNetwork(ms);
            lock.lock();
            runner_ = LoopRunner::kNobody;
            continue;
        }
        if (runner_ == LoopRunner::kNetworkThread) {
            Wake();
        }
        if (bounded) {
            cv_.wait_until(lock, deadline);
        } else {
            cv_.wait(lock);
        }
    }
    if (--callers_waiting_ == 0) {
        if (!loop_lent_) {
            io_cv_.notify_one();
        }
    } else {
        cv_.notify_all();  // another waiting command may run the loop now
    }
}

void Engine::RunNetwork(int timeout_ms) {
    thread_local std::vector<pollfd> fds;
    thread_local std::vector<Watch> watches;
    thread_local std::vector<SessionPtr> ready;  // whole packets already read
    fds.clear();
    watches.clear();
    ready.clear();
    auto add = [&](int fd, Source src, SessionPtr s = nullptr, void* item = nullptr) {
        if (fd < 0) {
            return;
        }
        fds.push_back(pollfd{fd, POLLIN, 0});
        watches.push_back(Watch{src, std::move(s), item});
    };
    {
        std::lock_guard<std::mutex> lock(mu_);
        add(wake_[0], Source::kWake);
        add(ns_ucast_, Source::kNameUcast);
        add(ns_bcast_, Source::kNameBcast);
        add(dg_ucast_, Source::kDgmUcast);
        add(dg_bcast_, Source::kDgmBcast);
        add(ss_listen_, Source::kListen);
        for (Incoming& in : incoming_) {
            add(in.fd, Source::kIncoming, nullptr, &in);
        }
        for (auto& [lsn, s] : sessions_) {
            // A session whose unreceived messages pile up is not read until
            // the program catches up; TCP then holds the partner back.
            if (s->end_code != 0 || s->full) {
                continue;
            }
            if (HasWholePacket(*s)) {
                ready.push_back(s);  // left over when the queue was full
            } else {
                add(s->fd, Source::kSession, s);
            }
        }
        for (Closing& c : closing_) {
            add(c.session->fd, Source::kClosing, nullptr, &c);
        }
    }
    int n = poll(fds.data(), fds.size(), ready.empty() ? timeout_ms : 0);
    if (n < 0 && errno != EINTR) {
        n = 0;
    }
    for (std::size_t i = 0; n > 0 && i < fds.size(); ++i) {
        if (fds[i].revents == 0) {
            continue;
        }
        Watch& w = watches[i];
        switch (w.source) {
            case Source::kWake: {
                char buf[64];
                while (read(wake_[0], buf, sizeof buf) > 0) {
                }
                break;
            }
            case Source::kNameUcast:
            case Source::kNameBcast:
                ReadUdp(fds[i].fd, true);
                break;
            case Source::kDgmUcast:
            case Source::kDgmBcast:
                ReadUdp(fds[i].fd, false);
                break;
            case Source::kListen:
                AcceptConnections();
                break;
            case Source::kIncoming:
                ReadIncoming(*static_cast<Incoming*>(w.item));
                break;
            case Source::kSession:
                ReadSession(w.session);
                break;
            case Source::kClosing:
                DrainClosing(*static_cast<Closing*>(w.item));
                break;
        }
    }
    std::lock_guard<std::mutex> lock(mu_);
    for (const SessionPtr& s : ready) {
        TakePackets(s);
    }
    RunTimers(Clock::now());
    watches.clear();  // no session outlives its round here
    ready.clear();
}

// Reads what is queued on a UDP socket in batches, one call for up to
// kUdpBatch packets: the lone datagram of an exchange costs one call, a
// flood a call per batch.
void Engine::ReadUdp(int fd, bool name_service) {
    struct Batch {
        BYTE data[kUdpBatch][kUdpMax];
        sockaddr_in from[kUdpBatch];
        iovec iov[kUdpBatch];
        mmsghdr msgs[kUdpBatch];
    };
    thread_local std::unique_ptr<Batch> batch;  // made for the threads that run the loop
    if (!batch) {
        batch = std::make_unique<Batch>();
    }
    Batch& b = *batch;
    for (;;) {
        for (std::size_t i = 0; i < kUdpBatch; ++i) {
            b.iov[i] = iovec{b.data[i], kUdpMax};
            b.msgs[i] = mmsghdr{};
            b.msgs[i].msg_hdr.msg_name = &b.from[i];
            b.msgs[i].msg_hdr.msg_namelen = sizeof b.from[i];
            b.msgs[i].msg_hdr.msg_iov = &b.iov[i];
            b.msgs[i].msg_hdr.msg_iovlen = 1;
        }
        int n = recvmmsg(fd, b.msgs, kUdpBatch, MSG_DONTWAIT, nullptr);
        if (n <= 0) {
            return;
        }
        std::lock_guard<std::mutex> lock(mu_);
        for (int i = 0; i < n; ++i) {
            if ((b.msgs[i].msg_hdr.msg_flags & MSG_TRUNC) != 0) {
                ++malformed_;  // larger than any packet of these services
                continue;
            }
            std::size_t len = b.msgs[i].msg_len;
            if (name_service) {
                OnNamePacket(b.data[i], len, ntohl(b.from[i].sin_addr.s_addr),
                             ntohs(b.from[i].sin_port));
            } else {
                OnDatagramPacket(b.data[i], len);
            }
        }
        if (static_cast<std::size_t>(n) < kUdpBatch) {
            return;  // the queue is empty
        }
    }
}

// A connection waiting for its session request takes one of kMaxIncoming
// places. While places are free a host may hold more than its share (a
// node whose programs call at once sends many requests together); once all
// are taken, a connection from a host within its share takes the place of
// the oldest connection of the host furthest over its share, so that one
// host cannot keep the others' calls out. False: no place for PEER.
bool Engine::MakeRoomForIncoming(std::uint32_t peer) {
    std::map<std::uint32_t, std::size_t> held;
    std::size_t waiting = 0;
    for (const Incoming& in : incoming_) {
        if (in.fd >= 0) {
            ++held[in.peer];
            ++waiting;
        }
    }
    if (waiting < kMaxIncoming) {
        return true;
    }
    if (held[peer] >= kMaxIncomingPerPeer) {
        return false;
    }
    auto most = std::max_element(held.begin(), held.end(),
                                 [](const auto& x, const auto& y) { return x.second < y.second; });
    if (most->second <= kMaxIncomingPerPeer) {
        return false;
    }
    for (Incoming& in : incoming_) {
        if (in.fd >= 0 && in.peer == most->first) {
            close(in.fd);
            in.fd = -1;
            in.deadline = Clock::time_point{};  // removed by the timers
            return true;
        }
    }
    return false;
}

// A new connection has a short time to send its session request.
void Engine::AcceptConnections() {
    for (;;) {
        sockaddr_in from{};
        socklen_t fromlen = sizeof from;
        int fd = accept4(ss_listen_, reinterpret_cast<sockaddr*>(&from), &fromlen,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        std::uint32_t peer = ntohl(from.sin_addr.s_addr);
        std::lock_guard<std::mutex> lock(mu_);
        if (!MakeRoomForIncoming(peer)) {
            close(fd);
            continue;
        }
        incoming_.push_back(Incoming{fd, peer, {}, Clock::now() + kHandshakeTimeout});
    }
}

// A connection before its session request: keep-alives are skipped, the
// request is answered, anything else ends the connection.
void Engine::ReadIncoming(Incoming& in) {
    BYTE buf[1024];
    ssize_t n = recv(in.fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    bool drop = n <= 0;
    if (!drop) {
        in.buf.insert(in.buf.end(), buf, buf + n);
    }
    std::lock_guard<std::mutex> lock(mu_);
    while (!drop && in.buf.size() >= kSsHeader) {
        SsHeader h;
        if (!ParseSsHeader(in.buf.data(), in.buf.size(), h) || h.length > 600 ||
            (h.type != kKeepAlive && h.type != kSessionRequest)) {
            ++malformed_;
            drop = true;
            break;
        }
        if (in.buf.size() < kSsHeader + h.length) {
            return;  // wait for the rest
        }
        if (h.type == kKeepAlive) {
            in.buf.erase(in.buf.begin(), in.buf.begin() + kSsHeader + h.length);
            continue;
        }
        WireName called;
        WireName calling;
        if (!ParseSessionRequest(in.buf.data() + kSsHeader, h.length, called, calling)) {
            ++malformed_;
            drop = true;
            break;
        }
        OnSessionRequest(in, called, calling);
        return;
    }
    if (!drop) {
        return;
    }
    if (in.fd >= 0) {
        close(in.fd);
    }
    in.fd = -1;
    in.deadline = Clock::time_point{};  // removed by the timers
}

void Engine::DrainClosing(Closing& c) {
    BYTE buf[4096];
    ssize_t n = recv(c.session->fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (n <= 0) {
        std::lock_guard<std::mutex> lock(mu_);
        c.deadline = Clock::time_point{};  // the partner closed too: done
    }
}

void Engine::RunTimers(Clock::time_point now) {
    for (auto it = incoming_.begin(); it != incoming_.end();) {
        if (it->deadline <= now) {
            if (it->fd >= 0) {
                close(it->fd);
            }
            it = incoming_.erase(it);
        } else {
            ++it;
        }
    }
    closing_.remove_if([&](const Closing& c) { return c.deadline <= now; });
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->when <= now) {
            SendUdp(ns_ucast_, it->data, config_.broadcast, config_.name_port);
            it = scheduled_.erase(it);
            cv_.notify_all();
        } else {
            ++it;
        }
    }
    for (auto& [lsn, s] : sessions_) {
        for (auto it = s->receives.begin(); it != s->receives.end();) {
            if ((*it)->has_deadline && (*it)->deadline <= now) {
                PendingPtr p = *it;
                it = s->receives.erase(it);
                CompletePending(p, NRC_CMDTMO);
            } else {
                ++it;
            }
        }
    }
    auto expired = [&](const CacheEntry& e) { return e.expiry <= now; };
    cache_.erase(std::remove_if(cache_.begin(), cache_.end(), expired), cache_.end());
}

}  // namespace nbt
