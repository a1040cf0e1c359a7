// Session service (RFC 1001 16, RFC 1002 4.3): Call, Listen, Send, Receive
// and Hang Up over TCP. One NCB Send is one session message; a Receive gets
// one message (or its next part when the buffer was too small). Keep-alive
// packets may come at any time and are dropped.
//
// Network events and the codes they give:
//   no node answers the name query for the called name            0x14
//   the called node has no session service (connection refused)   0x14
//   negative response "called name not present"                  0x14
//   negative response "not listening on called name" / "... for
//     calling name" / "insufficient resources" / unspecified       0x12
//   no connection or no answer within the time allowed            0x05
//   the calling name is not in the local table                    0x15
//   the partner closing the session (TCP end of stream)           0x0A
//   a reset, a socket error or a packet that makes no sense        0x18
//   a Receive time-out (ncb_rto)                                  0x05
//   a Send time-out (ncb_sto): the session is ended               0x05
//   a session number not in use                                   0x08
//   a message longer than the receive buffer                      0x06
//   receives pending when this side hangs up                      0x0A
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/netbios/engine.h"
#include "platform/netbios/sockets.h"

namespace nbt {

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(5);
constexpr auto kResponseTimeout = std::chrono::seconds(10);
constexpr int kMaxRetargets = 3;

std::chrono::milliseconds HalfSeconds(BYTE n) {
    return std::chrono::milliseconds(500) * n;
}

}  // namespace

// A session for the Call or Listen R, with its time-outs and its program.
BYTE Engine::AddSession(int fd, const LocalName& local, const NbName& remote, const Request& r) {
    if (sessions_.size() >= kMaxSessions) {
        close(fd);
        return 0;
    }
    while (sessions_.count(next_lsn_) != 0) {
        next_lsn_ = next_lsn_ >= 254 ? 1 : next_lsn_ + 1;
    }
    BYTE lsn = next_lsn_;
    next_lsn_ = next_lsn_ >= 254 ? 1 : next_lsn_ + 1;
    auto s = std::make_shared<Session>();
    s->fd = fd;
    s->lsn = lsn;
    s->name_num = local.number;
    s->local = local.name;
    s->remote = remote;
    s->rto = r.rto;
    s->sto = r.sto;
    s->owner = r.owner;
    sessions_[lsn] = s;
    Wake();
    return lsn;
}

std::size_t Engine::SessionSlotsTaken() const {
    return sessions_.size() + listens_.size() + calls_under_way_;
}

// A Call takes its place in the session table before any packet leaves, so
// that a full table is answered at once and the called node never sets up
// a session that this side would have to drop.
BYTE Engine::Call(const Request& r) {
    LocalName local;
    {
        std::lock_guard<std::mutex> lock(mu_);
        LocalName* n = FindName(r.name);
        if (n == nullptr || n->state != kNameRegistered) {
            return NRC_NOWILD;
        }
        if (SessionSlotsTaken() >= kMaxSessions) {
            return NRC_LOCTFUL;
        }
        ++calls_under_way_;
        local = *n;
    }
    BYTE rc = SetUpCall(r, local);
    if (rc != NRC_GOODRET) {
        std::lock_guard<std::mutex> lock(mu_);
        --calls_under_way_;
    }
    return rc;
}

// The network part of a Call whose place is taken; on success the session
// takes the place.
BYTE Engine::SetUpCall(const Request& r, const LocalName& local) {
    std::uint32_t addr = 0;
    bool group = false;
    if (!Resolve(r.callname, addr, group)) {
        return NRC_NOCALL;
    }
    WORD port = config_.session_port;
    std::vector<BYTE> request = BuildSessionRequest(r.callname, local.name, config_.scope);
    for (int attempt = 0; attempt <= kMaxRetargets; ++attempt) {
        int err = 0;
        int fd = ConnectTcp(config_.address, addr, port, kConnectTimeout, err);
        if (fd < 0) {
            return err == ETIMEDOUT ? NRC_CMDTMO : NRC_NOCALL;
        }
        BYTE head[kSsHeader];
        SsHeader h;
        err = WriteAll(fd, request.data(), request.size(), kResponseTimeout);
        do {  // keep-alives may come before the answer
            if (err == 0) {
                err = ReadExact(fd, head, sizeof head, kResponseTimeout);
            }
            if (err == 0 && !ParseSsHeader(head, sizeof head, h)) {
                err = EPROTO;
            }
            if (err == 0 && h.type == kKeepAlive && h.length != 0) {
                err = EPROTO;
            }
        } while (err == 0 && h.type == kKeepAlive);
        BYTE body[6] = {};
        if (err == 0 && h.length > sizeof body) {
            err = EPROTO;
        }
        if (err == 0 && h.length > 0) {
            err = ReadExact(fd, body, h.length, kResponseTimeout);
        }
        if (err != 0) {
            close(fd);
            return err == ETIMEDOUT ? NRC_CMDTMO : NRC_SABORT;
        }
        if (h.type == kPositiveResponse && h.length == 0) {
            std::lock_guard<std::mutex> lock(mu_);
            --calls_under_way_;
            BYTE lsn = AddSession(fd, local, r.callname, r);
            if (lsn == 0) {
                ++calls_under_way_;  // given back by Call
                return NRC_LOCTFUL;
            }
            r.block->ncb_lsn = lsn;
            return NRC_GOODRET;
        }
        close(fd);
        if (h.type == kNegativeResponse && h.length == 1) {
            return body[0] == kCalledNotPresent ? NRC_NOCALL : NRC_REMTFUL;
        }
        if (h.type != kRetarget || h.length != 6) {
            return NRC_SABORT;
        }
        addr = Get32(body);
        port = Get16(body + 4);
    }
    return NRC_REMTFUL;
}

// A session request on an accepted connection: answered positively when a
// Listen waits for it, negatively otherwise.
void Engine::OnSessionRequest(Incoming& in, const WireName& called, const WireName& calling) {
    int fd = in.fd;
    in.fd = -1;
    in.deadline = Clock::time_point{};  // leaves the incoming list at the next timer run
    LocalName* n = SameScope(called.scope, config_.scope) ? FindName(called.name) : nullptr;
    BYTE refusal = kCalledNotPresent;
    PendingPtr listen;
    if (n != nullptr && n->state == kNameRegistered) {
        refusal = kNotListeningOnCalled;
        for (auto it = listens_.begin(); it != listens_.end(); ++it) {
            const Request& lr = (*it)->req;
            if (!SameName(lr.name, n->name)) {
                continue;
            }
            refusal = kNotListeningForCalling;
            if (lr.callname[0] == '*' || SameName(lr.callname, calling.name)) {
                listen = *it;
                listens_.erase(it);
                break;
            }
        }
    }
    std::vector<BYTE> answer;
    if (!listen) {
        AppendSsHeader(kNegativeResponse, 1, answer);
        answer.push_back(refusal);
        send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        close(fd);
        return;
    }
    AppendSsHeader(kPositiveResponse, 0, answer);
    if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != 4) {
        close(fd);
        listens_.push_front(listen);  // still waiting for a caller
        return;
    }
    const Request& lr = listen->req;
    BYTE lsn = AddSession(fd, *n, calling.name, lr);
    if (lsn == 0) {
        CompletePending(listen, NRC_LOCTFUL);
        return;
    }
    lr.block->ncb_lsn = lsn;
    std::memcpy(lr.block->ncb_callname, calling.name.data(), 16);
    CompletePending(listen, NRC_GOODRET);
}

BYTE Engine::Send(const Request& r) {
    SessionPtr s;
    {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = sessions_.find(r.lsn);
        if (it == sessions_.end()) {
            return NRC_SNUMOUT;
        }
        s = it->second;
        if (s->end_code != 0) {
            DropSession(s);  // the end is reported once, then the number is free
            return s->end_code;
        }
    }
    std::vector<BYTE> packet;
    AppendSsHeader(kSessionMessage, r.length, packet);
    packet.insert(packet.end(), r.buffer, r.buffer + r.length);
    int err = 0;
    {
        std::lock_guard<std::mutex> send_lock(s->send_mu);
        err = WriteAll(s->fd, packet.data(), packet.size(), HalfSeconds(s->sto));
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (err == 0) {
        ++xmit_success_;
        return NRC_GOODRET;
    }
    ++xmit_aborts_;
    BYTE code = err == ETIMEDOUT ? NRC_CMDTMO : NRC_SABORT;
    if (sessions_.count(r.lsn) != 0 && sessions_[r.lsn] == s) {
        EndSession(s, NRC_SABORT);
    }
    return code;
}

BYTE Engine::HangUp(const Request& r) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = sessions_.find(r.lsn);
    if (it == sessions_.end()) {
        return NRC_SNUMOUT;
    }
    SessionPtr s = it->second;
    if (s->end_code != 0) {
        DropSession(s);  // the partner ended it first
        return s->end_code;
    }
    CloseSession(s);
    return NRC_GOODRET;
}

void Engine::HangUpSessionsOf(std::uint32_t owner) {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<SessionPtr> theirs;
    for (const auto& [lsn, s] : sessions_) {
        if (s->owner == owner) {
            theirs.push_back(s);
        }
    }
    for (const SessionPtr& s : theirs) {
        if (s->end_code != 0) {
            DropSession(s);  // over already; nobody is left to hear of it
        } else {
            CloseSession(s);
        }
    }
}

// Ends a live session from this side: its Receives end with 0x0A, its
// number is free at once, and the connection closes in order.
void Engine::CloseSession(const SessionPtr& s) {
    while (!s->receives.empty()) {
        PendingPtr p = s->receives.front();
        s->receives.pop_front();
        CompletePending(p, NRC_SCLOSED);
    }
    s->end_code = NRC_SCLOSED;  // the network thread stops reading it as a session
    DropSession(s);
    // An orderly close: our side ends, the partner's end of stream is
    // awaited (briefly) so that unread bytes do not turn the close into a reset.
    shutdown(s->fd, SHUT_WR);
    closing_.push_back(Closing{s, Clock::now() + std::chrono::seconds(2)});
    Wake();
}

// Takes a session out of the table; a name waiting for its sessions to end
// is deleted with the last one.
void Engine::DropSession(const SessionPtr& s) {
    sessions_.erase(s->lsn);
    LocalName* n = NameByNumber(s->name_num);
    if (n == nullptr || n->state != kNameDeregistered) {
        return;
    }
    for (const auto& [lsn, other] : sessions_) {
        if (other->name_num == s->name_num) {
            return;
        }
    }
    FinishDeletion(s->name_num);
}

void Engine::EndSession(const SessionPtr& s, BYTE code) {
    if (s->end_code == 0) {
        s->end_code = code;
    }
    shutdown(s->fd, SHUT_RDWR);
    DeliverMessages(s);
}

// Hands waiting messages to posted Receives; once the session is over and
// nothing is left to receive, the remaining Receives end with its code.
void Engine::DeliverMessages(const SessionPtr& s) {
    while (!s->receives.empty() && !s->messages.empty()) {
        std::vector<BYTE>& m = s->messages.front();
        std::size_t left = m.size() - s->delivered;
        std::size_t n = CompleteReceive(*s, m.data() + s->delivered, left);
        if (n < left) {
            s->delivered += n;
        } else {
            s->queued_bytes -= m.size() + kQueuedMessageCost;
            s->messages.pop_front();
            s->delivered = 0;
        }
    }
    // The loop stopped reading a full session; once half is received it goes on.
    if (s->full && s->queued_bytes <= kMaxQueuedSessionBytes / 2) {
        s->full = false;
        Wake();
    }
    if (s->end_code == 0 || !s->messages.empty()) {
        return;
    }
    // The end is reported to the Receives waiting, or else to the next
    // command on the session; only then is the session number free again.
    if (s->receives.empty()) {
        return;
    }
    while (!s->receives.empty()) {
        PendingPtr p = s->receives.front();
        s->receives.pop_front();
        CompletePending(p, s->end_code);
    }
    if (sessions_.count(s->lsn) != 0 && sessions_[s->lsn] == s) {
        DropSession(s);
    }
}

namespace {

constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

// The length of the packet at the start of DATA, or 0 when its header is
// not all there yet.
std::size_t PacketLength(const BYTE* data, std::size_t len) {
    if (len < kSsHeader) {
        return 0;
    }
    return kSsHeader + (static_cast<std::size_t>(data[1] & 1) << 16 | Get16(data + 2));
}

}  // namespace

bool Engine::HasWholePacket(const Session& s) const {
    std::size_t need = PacketLength(s.inbuf.data(), s.inbuf_len);
    return need != 0 && s.inbuf_len >= need;
}

// Reads what the partner sent straight into the session's buffer, then
// takes whole packets out of it.
void Engine::ReadSession(const SessionPtr& s) {
    std::size_t need = PacketLength(s->inbuf.data(), s->inbuf_len);
    std::size_t want = std::max(s->inbuf_len + kReadChunk, need);
    if (s->inbuf.size() < want) {
        s->inbuf.resize(want);
    }
    ssize_t n = recv(s->fd, s->inbuf.data() + s->inbuf_len, s->inbuf.size() - s->inbuf_len, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (s->end_code != 0) {
        return;
    }
    if (n == 0) {
        EndSession(s, NRC_SCLOSED);
        return;
    }
    if (n < 0) {
        EndSession(s, NRC_SABORT);
        return;
    }
    s->inbuf_len += static_cast<std::size_t>(n);
    TakePackets(s);
}

// Whole packets become messages for the Receives: handed to a waiting
// Receive at once when nothing is queued before them, queued otherwise.
// Keep-alives are dropped. Once the queue is full the rest stays in the
// buffer until the program has received enough.
void Engine::TakePackets(const SessionPtr& s) {
    Session& ss = *s;
    const BYTE* buf = ss.inbuf.data();
    std::size_t pos = 0;
    while (ss.end_code == 0 && !ss.full) {
        // Keep-alives, the commonest packets of an idle (or flooding)
        // partner, are skipped in one go.
        while (ss.inbuf_len - pos >= kSsHeader && buf[pos] == kKeepAlive && buf[pos + 1] == 0 &&
               buf[pos + 2] == 0 && buf[pos + 3] == 0) {
            pos += kSsHeader;
        }
        const BYTE* p = buf + pos;
        std::size_t left = ss.inbuf_len - pos;
        SsHeader h;
        if (left < kSsHeader) {
            break;
        }
        if (!ParseSsHeader(p, left, h) || (h.type != kSessionMessage && h.type != kKeepAlive)) {
            ++malformed_;
            EndSession(s, NRC_SABORT);
            return;
        }
        if (left < kSsHeader + h.length) {
            break;
        }
        pos += kSsHeader + h.length;
        if (h.type == kKeepAlive || DeliverAtOnce(s, p + kSsHeader, h.length)) {
            continue;
        }
        ss.messages.emplace_back(p + kSsHeader, p + kSsHeader + h.length);
        ss.queued_bytes += h.length + kQueuedMessageCost;
        ss.full = ss.queued_bytes >= kMaxQueuedSessionBytes;
    }
    if (pos > 0) {
        std::memmove(ss.inbuf.data(), buf + pos, ss.inbuf_len - pos);
        ss.inbuf_len -= pos;
    }
    DeliverMessages(s);
}

bool Engine::DeliverAtOnce(const SessionPtr& s, const BYTE* data, std::size_t len) {
    if (!s->messages.empty() || s->receives.empty() || s->receives.front()->req.length < len) {
        return false;
    }
    CompleteReceive(*s, data, len);
    return true;
}

// Completes the first Receive of S with as much of DATA as its buffer
// holds: NRC_INCOMP when that is not all of it. Returns the bytes copied.
std::size_t Engine::CompleteReceive(Session& s, const BYTE* data, std::size_t len) {
    PendingPtr p = s.receives.front();
    s.receives.pop_front();
    std::size_t n = std::min<std::size_t>(len, p->req.length);
    if (n > 0) {
        std::memcpy(p->req.buffer, data, n);
    }
    p->req.block->ncb_length = static_cast<WORD>(n);
    ++recv_success_;
    CompletePending(p, n < len ? NRC_INCOMP : NRC_GOODRET);
    return n;
}

}  // namespace nbt
