// The NCB engine: NetBIOS over TCP/IP for a B-node (RFC 1001/1002). The name
// service (UDP), the datagram service (UDP) and the session service (TCP)
// share one network loop. Its network thread runs it, except while a program
// waits in a wait-mode Listen, Receive or Receive Datagram: then the waiting
// thread runs the loop itself, so that the packet it waits for completes its
// command without a hand-over between threads. Wait-mode commands are carried
// out on the thread that submits them, no-wait ones that must wait for the
// network on a worker thread or in the loop's queues, and every no-wait
// command finishes by publishing its code in ncb_retcode and ncb_cmd_cplt
// after all its other results (see NcbCompletionCode).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/netbios/adapter_status.h"
#include "platform/netbios/config.h"
#include "platform/netbios/netbios.h"
#include "platform/netbios/packets.h"
#include "platform/netbios/wire_name.h"

namespace nbt {

using Clock = std::chrono::steady_clock;

// A command's inputs, copied from the NCB when it is submitted.
struct Request {
    ncb* block = nullptr;
    BYTE command = 0;  // without the no-wait bit
    bool nowait = false;
    BYTE lsn = 0;
    BYTE num = 0;
    BYTE* buffer = nullptr;
    WORD length = 0;
    NbName callname{};
    NbName name{};
    BYTE rto = 0;
    BYTE sto = 0;
    std::uint32_t owner = 0;  // the program that issued it to a resident engine; 0: none named
};

// A command that waits in a queue for the network: Listen, Receive, Receive Datagram.
struct Pending {
    Request req;
    bool done = false;
    bool has_deadline = false;
    Clock::time_point deadline{};
};
using PendingPtr = std::shared_ptr<Pending>;

struct LocalName {
    NbName name{};
    BYTE number = 0;
    bool group = false;
    BYTE state = kNameRegistering;
    WORD trn_id = 0;  // of the registration under way
    bool conflict = false;
};

struct Session {
    ~Session();
    int fd = -1;
    BYTE lsn = 0;
    BYTE name_num = 0;
    NbName local{};
    NbName remote{};
    BYTE rto = 0;
    BYTE sto = 0;
    std::uint32_t owner = 0;  // of the Call or Listen that set it up
    // Bytes read and not yet taken apart into packets; only the thread that
    // runs the network loop touches them.
    std::vector<BYTE> inbuf;
    std::size_t inbuf_len = 0;
    std::deque<std::vector<BYTE>> messages;  // whole messages no Receive has taken yet
    std::size_t queued_bytes = 0;            // their cost: payload plus kQueuedMessageCost each
    bool full = false;          // not read until the program has received half of what is queued
    std::size_t delivered = 0;  // of messages.front(), handed out in part
    std::deque<PendingPtr> receives;
    BYTE end_code = 0;   // set once the session is over
    std::mutex send_mu;  // one Send on the connection at a time
};
using SessionPtr = std::shared_ptr<Session>;

class Engine {
  public:
    explicit Engine(const Config& config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the sockets and starts the network thread; false with a message.
    bool Start(std::string& error);

    // Carries out BLOCK as interrupt 5Ch does, for the program OWNER (a
    // resident engine names each of its programs; 0 names none).
    void Submit(ncb* block, std::uint32_t owner = 0);

    // Hangs up every session that a Call or Listen of OWNER set up, as Hang
    // Up does: the partner sees the session end. For a program that has gone.
    void HangUpSessionsOf(std::uint32_t owner);

    // Waits until some command has completed since the count was SEEN, or
    // TIMEOUT has passed; returns the count now (start with SEEN 0). For
    // whoever watches many no-wait commands at once, as the resident engine
    // does for its programs.
    std::uint64_t WaitForCompletion(std::uint64_t seen, std::chrono::milliseconds timeout);

    // Waits until the no-wait command BLOCK has completed, or MOST has
    // passed, lending this thread to the network loop meanwhile: as a DOS
    // program that polls its NCB gives NetBIOS its idle time, so that the
    // packet that completes the command is read by the thread that polls
    // for it, without a hand-over between threads.
    void WaitFor(const ncb* block, std::chrono::milliseconds most);

    const Config& config() const { return config_; }

  private:
    struct QueryWait {
        NbName name{};  // the question: an answer must be for this name and type
        WORD type = 0;
        std::uint32_t asked = 0;  // the node asked, or the broadcast address
        bool broadcast = false;
        bool answered = false;
        std::uint32_t addr = 0;
        bool group = false;
        std::vector<BYTE> rdata;
    };
    struct CacheEntry {
        NbName name{};
        std::uint32_t addr = 0;
        bool group = false;
        Clock::time_point expiry{};
    };
    struct Incoming {
        int fd = -1;
        std::uint32_t peer = 0;  // the caller's address
        std::vector<BYTE> buf;
        Clock::time_point deadline{};
    };
    struct Closing {
        SessionPtr session;
        Clock::time_point deadline{};
    };
    struct ScheduledSend {
        Clock::time_point when{};
        std::vector<BYTE> data;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> done;  // guarded by mu_
    };

    // engine.cpp: submission, completion, cancel
    static Request Capture(ncb* block);
    void RunBlocking(const Request& r);
    BYTE Execute(const Request& r);
    void Post(const Request& r);
    void CompletePending(const PendingPtr& p, BYTE rc);  // mu_ held
    void Finish(ncb* b, BYTE rc);                        // a command done at once
    void Completed(ncb* b, BYTE rc);                     // mu_ held
    BYTE Cancel(const Request& r);
    bool RemovePending(std::deque<PendingPtr>& q, const ncb* target);  // mu_ held
    void ReapWorkers();                                                // mu_ held
    void Wake();

    // io_loop.cpp: the network loop
    void Loop();                      // the network thread
    void RunNetwork(int timeout_ms);  // one round: waits, serves what is ready, runs the timers
    void WaitAndRunNetwork(const PendingPtr& p, std::unique_lock<std::mutex>& lock);
    template <typename Done>
    void RunNetworkUntil(Done done, Clock::time_point deadline, std::unique_lock<std::mutex>& lock);
    void ReadUdp(int fd, bool name_service);
    void AcceptConnections();
    bool MakeRoomForIncoming(std::uint32_t peer);  // mu_ held
    void ReadIncoming(Incoming& in);
    void ReadSession(const SessionPtr& s);
    bool HasWholePacket(const Session& s) const;
    void TakePackets(const SessionPtr& s);  // mu_ held
    void DrainClosing(Closing& c);
    void RunTimers(Clock::time_point now);  // mu_ held
    void SendUdp(int fd, const std::vector<BYTE>& data, std::uint32_t addr, WORD port);

    // name_service.cpp
    BYTE AddName(const Request& r, bool group);
    BYTE DeleteName(const Request& r);
    bool Resolve(const NbName& name, std::uint32_t& addr, bool& group);
    bool LookUp(const NbName& name, std::uint32_t& addr, bool& group);  // mu_ held
    bool Query(const NbName& name, WORD type, std::uint32_t addr, bool broadcast,
               QueryWait& result);
    void OnNamePacket(const BYTE* data, std::size_t len, std::uint32_t src, WORD sport);
    void OnNameRequest(const NsPacket& p, std::uint32_t src, WORD sport);
    void OnNameResponse(const NsPacket& p, std::uint32_t src);
    void ScheduleRelease(const LocalName& n);  // mu_ held
    void Forget(const NbName& name);           // mu_ held
    LocalName* FindName(const NbName& name);   // mu_ held
    LocalName* NameByNumber(BYTE number);      // mu_ held
    bool IsSelf(std::uint32_t src, WORD sport) const;
    WORD NextTrnId();  // mu_ held

    // datagram_service.cpp
    BYTE SendDatagram(const Request& r);
    void OnDatagramPacket(const BYTE* data, std::size_t len);

    // session_service.cpp
    BYTE Call(const Request& r);
    BYTE SetUpCall(const Request& r, const LocalName& local);
    std::size_t SessionSlotsTaken() const;  // mu_ held: sessions, Listens and Calls under way
    BYTE Send(const Request& r);
    BYTE HangUp(const Request& r);
    void OnSessionRequest(Incoming& in, const WireName& called, const WireName& calling);
    BYTE AddSession(int fd, const LocalName& local, const NbName& remote, const Request& r);
    void DeliverMessages(const SessionPtr& s);                                   // mu_ held
    bool DeliverAtOnce(const SessionPtr& s, const BYTE* data, std::size_t len);  // mu_ held
    std::size_t CompleteReceive(Session& s, const BYTE* data, std::size_t len);  // mu_ held
    void EndSession(const SessionPtr& s, BYTE code);                             // mu_ held
    void CloseSession(const SessionPtr& s);                                      // mu_ held
    void DropSession(const SessionPtr& s);                                       // mu_ held
    void FinishDeletion(BYTE name_num);                                          // mu_ held

    // status.cpp
    BYTE AdapterStatus(const Request& r);
    BYTE SessionStatus(const Request& r);
    _astatbuf LocalStatusHeader() const;              // mu_ held
    std::vector<NameEntry> LocalNameEntries() const;  // mu_ held

    Config config_;
    BYTE adapter_address_[6] = {};
    NbName permanent_name_{};

    int ns_ucast_ = -1;
    int ns_bcast_ = -1;
    int dg_ucast_ = -1;
    int dg_bcast_ = -1;
    int ss_listen_ = -1;
    int wake_[2] = {-1, -1};
    std::thread io_thread_;

    // Who runs the network loop now. Only one thread at a time does; the
    // network thread steps aside while programs wait to run it themselves.
    enum class LoopRunner { kNobody, kNetworkThread, kWaitingCaller };

    std::mutex mu_;
    std::condition_variable cv_;     // any completion or name-service answer, or the loop free
    std::condition_variable io_cv_;  // the network thread waits here for the loop to be free
    std::condition_variable completion_cv_;
    std::uint64_t completions_ = 0;  // commands completed so far
    bool stop_ = false;
    LoopRunner runner_ = LoopRunner::kNobody;
    std::thread::id runner_id_;
    int callers_waiting_ = 0;  // wait-mode commands that want to run the loop
    bool loop_lent_ = false;   // the network thread leaves the loop free a moment
    std::map<BYTE, LocalName> names_;
    BYTE next_name_num_ = 2;
    std::map<WORD, std::shared_ptr<QueryWait>> queries_;
    std::map<WORD, BYTE> registrations_;  // registration trn_id -> name number
    std::vector<CacheEntry> cache_;
    WORD next_trn_id_ = 0;  // 0: not yet drawn
    WORD next_dgm_id_ = 1;
    std::map<BYTE, SessionPtr> sessions_;
    std::size_t calls_under_way_ = 0;  // Calls that hold a place in the session table
    BYTE next_lsn_ = 1;
    std::deque<PendingPtr> listens_;
    std::deque<PendingPtr> dgram_receives_;
    std::list<Incoming> incoming_;  // the loop's runner only
    std::list<Closing> closing_;
    std::vector<ScheduledSend> scheduled_;
    std::vector<const ncb*> running_;  // blocking commands under way, for Cancel
    std::vector<Worker> workers_;

    // Counters shown by Adapter Status.
    std::atomic<DWORD> xmit_success_{0};  // counted by sends outside the lock too
    DWORD recv_success_ = 0;
    WORD malformed_ = 0;    // packets dropped as malformed (iframe_recv_err)
    WORD no_receive_ = 0;   // datagrams that found no Receive posted (recv_buff_unavail)
    WORD xmit_aborts_ = 0;  // sends that failed
    Clock::time_point started_ = Clock::now();
};

// The engine behind interrupt 5Ch, made from the environment on first use;
// nullptr (after a message on standard error) when its settings or sockets fail.
Engine* DefaultEngine();

// Limits of this engine, so that whatever peers send, a node's memory stays
// bounded (a session's queue and buffers below 1 MB, the whole node below
// 70 MB).
constexpr std::size_t kMaxNames = 253;  // name numbers 2-254; 1 is the permanent node name
constexpr std::size_t kMaxSessions = 64;
// Connections that have not yet sent their session request: in all, and
// the share of one address once all places are taken, so that one host
// cannot keep the others' calls out.
constexpr std::size_t kMaxIncoming = 32;
constexpr std::size_t kMaxIncomingPerPeer = 4;
constexpr auto kHandshakeTimeout = std::chrono::seconds(3);
// Unreceived messages of a session: reading stops (and TCP holds the
// partner back) once their payload plus a fixed cost for each reaches this,
// until the program has received half of them.
constexpr std::size_t kMaxQueuedSessionBytes = std::size_t{256} * 1024;
constexpr std::size_t kQueuedMessageCost = 64;
constexpr std::size_t kMaxCachedNames = 128;  // name query answers kept

}  // namespace nbt
