// Submission and completion of NCBs, and Cancel.
#include "platform/netbios/engine.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dos/farptr.h"
#include "platform/netbios/sockets.h"

namespace nbt {

Session::~Session() {
    if (fd >= 0) {
        close(fd);
    }
}

Engine::Engine(const Config& config) : config_(config) {}

bool Engine::Start(std::string& error) {
    ns_ucast_ = BoundUdpSocket(config_.address, config_.name_port, error);
    dg_ucast_ = ns_ucast_ < 0 ? -1 : BoundUdpSocket(config_.address, config_.dgram_port, error);
    ss_listen_ =
        dg_ucast_ < 0 ? -1 : ListeningTcpSocket(config_.address, config_.session_port, error);
    if (ss_listen_ < 0) {
        return false;
    }
    if (config_.broadcast != config_.address) {
        // Broadcasts are addressed to the broadcast address, so they reach a
        // socket bound there, next to the one for the node's own address.
        ns_bcast_ = BoundUdpSocket(config_.broadcast, config_.name_port, error);
        dg_bcast_ =
            ns_bcast_ < 0 ? -1 : BoundUdpSocket(config_.broadcast, config_.dgram_port, error);
        if (dg_bcast_ < 0) {
            return false;
        }
    }
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = "pipe: " + std::string(std::strerror(errno));
        return false;
    }
    if (!HardwareAddress(config_.address, adapter_address_)) {
        // No hardware address (loopback): a locally administered one from the IP address.
        adapter_address_[0] = 0x02;
        for (int i = 0; i < 4; ++i) {
            adapter_address_[2 + i] = static_cast<BYTE>(config_.address >> (24 - 8 * i));
        }
    }
    // The permanent node name: ten zero bytes and the adapter address.
    std::memcpy(permanent_name_.data() + 10, adapter_address_, 6);
    io_thread_ = std::thread([this] { Loop(); });
    return true;
}

Engine::~Engine() {
    {
        // Releases under way keep their 250 ms pace to the end (at most half
        // a second), so a program that deletes its name and leaves at once
        // still releases it as other nodes expect.
        std::unique_lock<std::mutex> lock(mu_);
        if (io_thread_.joinable()) {
            cv_.wait_for(lock, std::chrono::seconds(1), [&] { return scheduled_.empty(); });
        }
        stop_ = true;
    }
    io_cv_.notify_all();
    completion_cv_.notify_all();
    Wake();
    if (io_thread_.joinable()) {
        io_thread_.join();
    }
    {
        // A no-wait Send without time-out could wait for room forever.
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& [lsn, s] : sessions_) {
            shutdown(s->fd, SHUT_RDWR);
        }
    }
    for (Worker& w : workers_) {
        if (w.thread.joinable()) {
            w.thread.join();
        }
    }
    // Names still held are released once, so that other nodes may take them
    // at once; releases still scheduled go out now.
    for (const ScheduledSend& s : scheduled_) {
        SendUdp(ns_ucast_, s.data, config_.broadcast, config_.name_port);
    }
    for (auto& [num, n] : names_) {
        if (n.state == kNameRegistering) {
            continue;
        }
        SendUdp(ns_ucast_,
                BuildNameRequest(kOpRelease, NextTrnId(), n.name, config_.scope, n.group,
                                 config_.address, true),
                config_.broadcast, config_.name_port);
    }
    sessions_.clear();
    closing_.clear();
    for (Incoming& in : incoming_) {
        close(in.fd);
    }
    for (int fd : {ns_ucast_, ns_bcast_, dg_ucast_, dg_bcast_, ss_listen_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

Request Engine::Capture(ncb* b) {
    Request r;
    r.block = b;
    r.command = b->ncb_command & static_cast<BYTE>(~ASYNCH);
    r.nowait = (b->ncb_command & ASYNCH) != 0;
    r.lsn = b->ncb_lsn;
    r.num = b->ncb_num;
    r.buffer = static_cast<BYTE*>(ResolveFarPointer(b->ncb_buffer));
    r.length = r.buffer != nullptr ? b->ncb_length : 0;
    r.callname = NameFrom(b->ncb_callname);
    r.name = NameFrom(b->ncb_name);
    r.rto = b->ncb_rto;
    r.sto = b->ncb_sto;
    return r;
}

void Engine::Submit(ncb* b, std::uint32_t owner) {
    Request r = Capture(b);
    r.owner = owner;
    NcbPublish(b, NRC_PENDING);
    if (b->ncb_lana_num != 0) {
        Finish(b, NRC_BRIDGE);
        return;
    }
    switch (r.command) {
        case NCBLISTEN:
        case NCBRECV:
        case NCBDGRECV:
            Post(r);
            return;
        case NCBCANCEL:
            Finish(b, Cancel(r));
            return;
        case NCBSSTAT:
            Finish(b, SessionStatus(r));
            return;
        case NCBADDNAME:
        case NCBADDGRNAME:
        case NCBDELNAME:
        case NCBDGSEND:
        case NCBCALL:
        case NCBSEND:
        case NCBHANGUP:
        case NCBASTAT:
            RunBlocking(r);
            return;
        default:
            Finish(b, NRC_ILLCMD);
            return;
    }
}

// Publishes the final code of a command and counts its completion.
void Engine::Finish(ncb* b, BYTE rc) {
    std::lock_guard<std::mutex> lock(mu_);
    Completed(b, rc);
}

void Engine::Completed(ncb* b, BYTE rc) {
    NcbPublish(b, rc);
    ++completions_;
    completion_cv_.notify_all();
    // A program running the loop while it waits sits in poll: a command
    // completed by another thread (Cancel, Hang Up, a worker, ...) must wake it.
    if (runner_ == LoopRunner::kWaitingCaller && runner_id_ != std::this_thread::get_id()) {
        Wake();
    }
}

std::uint64_t Engine::WaitForCompletion(std::uint64_t seen, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mu_);
    completion_cv_.wait_for(lock, timeout, [&] { return completions_ != seen || stop_; });
    return completions_;
}

BYTE Engine::Execute(const Request& r) {
    switch (r.command) {
        case NCBADDNAME:
            return AddName(r, false);
        case NCBADDGRNAME:
            return AddName(r, true);
        case NCBDELNAME:
            return DeleteName(r);
        case NCBDGSEND:
            return SendDatagram(r);
        case NCBCALL:
            return Call(r);
        case NCBSEND:
            return Send(r);
        case NCBHANGUP:
            return HangUp(r);
        case NCBASTAT:
            return AdapterStatus(r);
        default:
            return NRC_ILLCMD;
    }
}

// Commands that wait for the network inside their own steps run on the
// caller's thread in wait mode and on a worker thread in no-wait mode.
void Engine::RunBlocking(const Request& r) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        running_.push_back(r.block);
    }
    auto run = [this, r] {
        BYTE rc = Execute(r);
        std::lock_guard<std::mutex> lock(mu_);
        running_.erase(std::find(running_.begin(), running_.end(), r.block));
        Completed(r.block, rc);
    };
    if (!r.nowait) {
        run();
        return;
    }
    std::lock_guard<std::mutex> lock(mu_);
    ReapWorkers();
    auto done = std::make_shared<bool>(false);
    workers_.push_back(Worker{std::thread([run, done, this] {
                                  run();
                                  std::lock_guard<std::mutex> l(mu_);
                                  *done = true;
                              }),
                              done});
}

void Engine::ReapWorkers() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (*it->done) {
            it->thread.join();  // it has finished its work; this returns at once
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

// Listen, Receive and Receive Datagram wait in queues that the network
// thread serves; in wait mode the caller waits here for the completion.
void Engine::Post(const Request& r) {
    auto p = std::make_shared<Pending>();
    p->req = r;
    std::unique_lock<std::mutex> lock(mu_);
    if (r.command == NCBLISTEN) {
        LocalName* n = FindName(r.name);
        if (n == nullptr || n->state != kNameRegistered) {
            CompletePending(p, NRC_NOWILD);
        } else if (SessionSlotsTaken() >= kMaxSessions) {
            CompletePending(p, NRC_LOCTFUL);
        } else {
            listens_.push_back(p);
        }
    } else if (r.command == NCBDGRECV) {
        LocalName* n = NameByNumber(r.num);
        if (r.num != 0xFF && r.num != 1 && (n == nullptr || n->state == kNameRegistering)) {
            CompletePending(p, NRC_ILLNN);
        } else {
            dgram_receives_.push_back(p);
        }
    } else {
        auto it = sessions_.find(r.lsn);
        if (it == sessions_.end()) {
            CompletePending(p, NRC_SNUMOUT);
        } else {
            SessionPtr s = it->second;
            if (s->rto != 0) {
                p->has_deadline = true;
                p->deadline = Clock::now() + std::chrono::milliseconds(500) * s->rto;
            }
            s->receives.push_back(p);
            DeliverMessages(s);
        }
    }
    if (!r.nowait) {
        WaitAndRunNetwork(p, lock);
    }
}

void Engine::CompletePending(const PendingPtr& p, BYTE rc) {
    p->done = true;
    Completed(p->req.block, rc);
    cv_.notify_all();
}

bool Engine::RemovePending(std::deque<PendingPtr>& q, const ncb* target) {
    for (auto it = q.begin(); it != q.end(); ++it) {
        if ((*it)->req.block == target) {
            PendingPtr p = *it;
            q.erase(it);
            CompletePending(p, NRC_CMDCAN);
            return true;
        }
    }
    return false;
}

// Cancel: the commands waiting in a queue end with 0x0B; those being carried
// out step by step (Call, Send, Add Name, ...) cannot be cancelled (0x26); a
// block that is not pending at all has completed already (0x24).
BYTE Engine::Cancel(const Request& r) {
    const ncb* target = reinterpret_cast<const ncb*>(r.buffer);
    if (target == nullptr) {
        return NRC_BUFLEN;
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (RemovePending(listens_, target) || RemovePending(dgram_receives_, target)) {
        return 0;
    }
    for (auto& [lsn, s] : sessions_) {
        if (RemovePending(s->receives, target)) {
            return 0;
        }
    }
    if (std::find(running_.begin(), running_.end(), target) != running_.end()) {
        return NRC_CANCEL;
    }
    return NRC_CANOCCR;
}

void Engine::Wake() {
    char c = 1;
    if (wake_[1] >= 0 && write(wake_[1], &c, 1) < 0) {
        // The pipe is full: the network thread is awake anyway.
    }
}

Engine* DefaultEngine() {
    static std::unique_ptr<Engine> engine;
    static std::once_flag once;
    std::call_once(once, [] {
        Config config;
        std::string error;
        if (!ConfigFromEnvironment(config, error)) {
            std::fprintf(stderr, "NetBIOS: %s\n", error.c_str());
            return;
        }
        auto e = std::make_unique<Engine>(config);
        if (!e->Start(error)) {
            std::fprintf(stderr, "NetBIOS: %s\n", error.c_str());
            return;
        }
        engine = std::move(e);
    });
    return engine.get();
}

}  // namespace nbt
