// Adapter Status and Session Status. Adapter Status of "*" (and blanks or
// NULs) or of one of our names describes this node; of any other name, the
// node that a name query finds, through a node status request. Both fill
// only what the buffer holds and answer 0x06 when something was left out.
//
// Codes: no node answers for the name, or its node status 0x14; a local
// name unknown to Session Status 0x15.
#include <algorithm>
#include <cstring>

#include "platform/netbios/engine.h"

namespace nbt {

namespace {

// The rest must be padding: "*" followed by blanks matches, "*ABC" is a name like any other.
bool IsLocalTarget(const NbName& n) {
    if (n[0] != '*') {
        return false;
    }
    return std::all_of(n.begin() + 1, n.end(), [](BYTE b) { return b == ' ' || b == 0; });
}

// _sessbuf states.
constexpr BYTE kStateListenPending = 1;
constexpr BYTE kStateEstablished = 3;
constexpr BYTE kStateHangUpComplete = 5;
constexpr BYTE kStateAborted = 6;

}  // namespace

// Reads counters and the session table without locking, so mu_ must be held, as AdapterStatus
// does. Fields not set here stay zero.
_astatbuf Engine::LocalStatusHeader() const {
    _astatbuf h{};
    std::memcpy(h.adapter_address, adapter_address_, 6);
    h.rev_major = 3;  // NetBIOS 3.0 command set
    h.rev_minor = 0;
    h.adapter_type = 0xFE;  // Ethernet
    auto minutes = std::chrono::duration_cast<std::chrono::minutes>(Clock::now() - started_);
    // Stops at 65535 minutes, about 45 days, instead of wrapping to 0.
    h.duration = static_cast<WORD>(std::min<long long>(minutes.count(), 0xFFFF));
    h.iframe_recv_err = malformed_;
    h.xmit_aborts = xmit_aborts_;
    h.xmit_success = xmit_success_;
    h.recv_success = recv_success_;
    h.recv_buff_unavail = no_receive_;
    h.free_ncbs = 255;
    h.max_cfg_ncbs = 255;
    h.max_ncbs = 255;
    h.max_dgram_size = static_cast<WORD>(kMaxDatagramData);
    // Counts every entry of sessions_, including those whose end_code is already set.
    h.pending_sess = static_cast<WORD>(sessions_.size());
    h.max_cfg_sess = static_cast<WORD>(kMaxSessions);
    h.max_sess = static_cast<WORD>(kMaxSessions);
    h.max_sess_pkt_size = 0xFFFF;  // the longest Send an NCB can carry
    return h;
}

std::vector<NameEntry> Engine::LocalNameEntries() const {
    std::vector<NameEntry> out;
    for (const auto& [num, n] : names_) {
        NameEntry e;
        e.name = n.name;
        e.number = num;
        // The group bit and the state share one byte. Names are listed whatever their state, so
        // one still registering appears too.
        e.flags = static_cast<BYTE>((n.group ? kNameGroup : 0) | n.state);
        out.push_back(e);
    }
    return out;
}

BYTE Engine::AdapterStatus(const Request& r) {
    if (r.buffer == nullptr) {
        return NRC_BUFLEN;
    }
    _astatbuf header{};
    std::vector<NameEntry> entries;
    bool local = IsLocalTarget(r.callname);
    {
        // The lock covers just the copy of local data; it is released before Resolve and Query, so
        // mu_ is not held here during the network exchange.
        std::lock_guard<std::mutex> lock(mu_);
        LocalName* n = FindName(r.callname);
        // A name still registering is not yet ours, so it is looked up on the network like a
        // foreign one.
        local = local || (n != nullptr && n->state != kNameRegistering);
        if (local) {
            header = LocalStatusHeader();
            entries = LocalNameEntries();
        }
    }
    if (!local) {
        std::uint32_t addr = 0;
        bool group = false;
        QueryWait answer;
        // Each step feeds the next: Resolve finds the address, Query sends the node status request
        // there, and the parser fills header and entries from the answer. The first failure ends
        // the chain.
        if (!Resolve(r.callname, addr, group) ||
            !Query(r.callname, kTypeNBSTAT, addr, false, answer) ||
            !ParseNodeStatusRdata(answer.rdata, header, entries)) {
            return NRC_NOCALL;
        }
    }
    BYTE rc = 0;
    r.block->ncb_length = FillAdapterStatus(r.buffer, r.length, header, entries, rc);
    return rc;
}

// Holds mu_ throughout, so listens, sessions and datagram receives form one snapshot. All matching
// entries are gathered first, listens before sessions, and cut to the buffer afterwards.
BYTE Engine::SessionStatus(const Request& r) {
    if (r.buffer == nullptr || r.length < sizeof(_sessbufhdr)) {
        return NRC_BUFLEN;
    }
    std::lock_guard<std::mutex> lock(mu_);
    bool all = IsLocalTarget(r.name);
    LocalName* n = all ? nullptr : FindName(r.name);
    if (!all && n == nullptr) {
        return NRC_NOWILD;
    }
    BYTE number = all ? 0 : n->number;
    std::vector<_sessbuf> entries;
    for (const PendingPtr& p : listens_) {
        // A pending Listen is matched through its name's current number; if the name is no longer
        // in the table, the Listen is left out.
        const LocalName* ln = FindName(p->req.name);
        if (ln == nullptr || (!all && ln->number != number)) {
            continue;
        }
        _sessbuf e{};
        e.state = kStateListenPending;
        std::memcpy(e.local_name, ln->name.data(), 16);
        std::memcpy(e.remote_name, p->req.callname.data(), 16);
        entries.push_back(e);
    }
    for (const auto& [lsn, s] : sessions_) {
        if (!all && s->name_num != number) {
            continue;
        }
        _sessbuf e{};
        e.lsn = lsn;
        // No end code means the session is still up, NRC_SCLOSED an orderly hang-up, and any other
        // code an abort.
        e.state = s->end_code == 0             ? kStateEstablished
                  : s->end_code == NRC_SCLOSED ? kStateHangUpComplete
                                               : kStateAborted;
        std::memcpy(e.local_name, s->local.data(), 16);
        std::memcpy(e.remote_name, s->remote.data(), 16);
        // The field is one byte: 300 receives show as 255, where a plain cast would give 44.
        e.rcvs_outstanding = static_cast<BYTE>(std::min<std::size_t>(s->receives.size(), 255));
        entries.push_back(e);
    }
    // The length check at the top keeps this subtraction from wrapping. The division drops a
    // partial entry, so only whole ones are written.
    std::size_t room = (r.length - sizeof(_sessbufhdr)) / sizeof(_sessbuf);
    std::size_t count = std::min(room, entries.size());
    _sessbufhdr h{};
    h.sess_name = number;
    // A second limit besides the room, as the count is one byte. The copy loop and ncb_length use
    // this capped value, so they agree with the header.
    h.num_sess = static_cast<BYTE>(std::min<std::size_t>(count, 255));
    std::size_t dg = 0;
    for (const PendingPtr& p : dgram_receives_) {
        dg += (all || p->req.num == number) ? 1 : 0;
    }
    h.rcv_dg_outstanding = static_cast<BYTE>(std::min<std::size_t>(dg, 255));
    std::memcpy(r.buffer, &h, sizeof h);
    for (std::size_t i = 0; i < h.num_sess; ++i) {
        std::memcpy(r.buffer + sizeof h + i * sizeof(_sessbuf), &entries[i], sizeof(_sessbuf));
    }
    r.block->ncb_length = static_cast<WORD>(sizeof h + h.num_sess * sizeof(_sessbuf));
    // Compared with everything found, so a cut by room or by the 255 limit both give NRC_INCOMP.
    return h.num_sess < entries.size() ? NRC_INCOMP : NRC_GOODRET;
}

}  // namespace nbt
