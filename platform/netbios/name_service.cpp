// Name service of a B-node (RFC 1001 15, RFC 1002 4.2): registration and
// release by broadcast, name queries, the defence of our names, and node
// status answers.
//
// Network events and the codes they give:
//   a negative registration answer (the name is held elsewhere)  0x16
//   the name already in the local table (in any case of letters) 0x0D
//   a name beginning with "*" or NUL                               0x15
//   the local table full                                          0x0E
//   Delete Name of a name not in the table                        0x15
//   Delete Name of a name with sessions: deleted when they end    0x0F
//   Listens and datagram receives of a deleted name end with      0x17
#include <algorithm>
#include <random>

#include "platform/netbios/engine.h"

namespace nbt {

namespace {

constexpr int kBcastRetries = 3;  // BCAST_REQ_RETRY_COUNT
constexpr auto kCacheLife = std::chrono::seconds(60);

bool IsWildcard(const NbName& n) {
    return n[0] == '*' || n[0] == 0;
}

// The node-status question "*" (followed by NULs or blanks) means "this node".
bool IsStatusWildcard(const NbName& n) {
    if (n[0] != '*') {
        return false;
    }
    return std::all_of(n.begin() + 1, n.end(), [](BYTE b) { return b == 0 || b == ' '; });
}

// True when resource A is about NAME of TYPE (class IN) in SCOPE.
bool Answers(const NsResource& a, const NbName& name, WORD type, std::string_view scope) {
    return a.type == type && a.cls == kClassIN && SameName(a.name.name, name) &&
           SameScope(a.name.scope, scope);
}

}  // namespace

LocalName* Engine::FindName(const NbName& name) {
    for (auto& [num, n] : names_) {
        if (SameName(n.name, name)) {
            return &n;
        }
    }
    return nullptr;
}

LocalName* Engine::NameByNumber(BYTE number) {
    auto it = names_.find(number);
    return it == names_.end() ? nullptr : &it->second;
}

bool Engine::IsSelf(std::uint32_t src, WORD sport) const {
    return src == config_.address && sport == config_.name_port;
}

// Transaction ids start at a random value, so that a stranger cannot
// easily guess the id of a query under way and slip in a false answer.
WORD Engine::NextTrnId() {
    if (next_trn_id_ == 0) {
        std::random_device rd;
        next_trn_id_ = static_cast<WORD>(rd() | 1);
    }
    WORD id = next_trn_id_++;
    if (next_trn_id_ == 0) {
        next_trn_id_ = 1;
    }
    return id;
}

// Add Name / Add Group Name: three broadcasts 250 ms apart; the name is ours
// unless a node answers negatively in that time.
BYTE Engine::AddName(const Request& r, bool group) {
    if (IsWildcard(r.name)) {
        return NRC_NOWILD;
    }
    BYTE number = 0;
    WORD trn_id = 0;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (FindName(r.name) != nullptr) {
            return NRC_DUPNAME;
        }
        if (names_.size() >= kMaxNames) {
            return NRC_NAMTFUL;
        }
        while (names_.count(next_name_num_) != 0) {
            next_name_num_ = next_name_num_ >= 254 ? 2 : next_name_num_ + 1;
        }
        number = next_name_num_;
        next_name_num_ = next_name_num_ >= 254 ? 2 : next_name_num_ + 1;
        trn_id = NextTrnId();
        LocalName n;
        n.name = r.name;
        n.number = number;
        n.group = group;
        n.trn_id = trn_id;
        names_[number] = n;
        registrations_[trn_id] = number;
        Forget(r.name);
    }
    std::vector<BYTE> request = BuildNameRequest(kOpRegistration, trn_id, r.name, config_.scope,
                                                 group, config_.address, true);
    bool conflict = false;
    std::unique_lock<std::mutex> lock(mu_);
    for (int i = 0; i < kBcastRetries && !conflict; ++i) {
        SendUdp(ns_ucast_, request, config_.broadcast, config_.name_port);
        auto until = Clock::now() + config_.bcast_interval;
        conflict = cv_.wait_until(lock, until, [&] { return names_[number].conflict; });
    }
    registrations_.erase(trn_id);
    if (conflict) {
        names_.erase(number);
        return NRC_INUSE;
    }
    names_[number].state = kNameRegistered;
    r.block->ncb_num = number;
    return NRC_GOODRET;
}

BYTE Engine::DeleteName(const Request& r) {
    std::lock_guard<std::mutex> lock(mu_);
    LocalName* n = FindName(r.name);
    if (n == nullptr || n->state == kNameRegistering) {
        return NRC_NOWILD;
    }
    BYTE number = n->number;
    auto ends = [&](std::deque<PendingPtr>& q, bool by_number) {
        for (auto it = q.begin(); it != q.end();) {
            bool mine = by_number ? (*it)->req.num == number : SameName((*it)->req.name, n->name);
            if (mine) {
                CompletePending(*it, NRC_NAMERR);
                it = q.erase(it);
            } else {
                ++it;
            }
        }
    };
    ends(listens_, false);
    ends(dgram_receives_, true);
    bool busy = std::any_of(sessions_.begin(), sessions_.end(),
                            [&](const auto& kv) { return kv.second->name_num == number; });
    if (busy) {
        n->state = kNameDeregistered;
        return NRC_ACTSES;
    }
    FinishDeletion(number);
    return NRC_GOODRET;
}

// Removes a name from the table and releases it: three broadcasts 250 ms
// apart, sent by the network thread.
void Engine::FinishDeletion(BYTE number) {
    auto it = names_.find(number);
    if (it == names_.end()) {
        return;
    }
    ScheduleRelease(it->second);
    names_.erase(it);
}

void Engine::ScheduleRelease(const LocalName& n) {
    std::vector<BYTE> release = BuildNameRequest(kOpRelease, NextTrnId(), n.name, config_.scope,
                                                 n.group, config_.address, true);
    auto now = Clock::now();
    for (int i = 0; i < kBcastRetries; ++i) {
        scheduled_.push_back(ScheduledSend{now + config_.bcast_interval * i, release});
    }
    Wake();
}

void Engine::Forget(const NbName& name) {
    cache_.erase(std::remove_if(cache_.begin(), cache_.end(),
                                [&](const CacheEntry& e) { return SameName(e.name, name); }),
                 cache_.end());
}

// The address of NAME from our own table or a recent answer; false when
// neither has it.
bool Engine::LookUp(const NbName& name, std::uint32_t& addr, bool& group) {
    LocalName* n = FindName(name);
    if (n != nullptr && n->state != kNameRegistering) {
        addr = config_.address;
        group = n->group;
        return true;
    }
    for (const CacheEntry& e : cache_) {
        if (SameName(e.name, name)) {
            addr = e.addr;
            group = e.group;
            return true;
        }
    }
    return false;
}

// The address of NAME: a name of our own table, a recent answer, or a
// broadcast query (three tries 250 ms apart).
bool Engine::Resolve(const NbName& name, std::uint32_t& addr, bool& group) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (LookUp(name, addr, group)) {
            return true;
        }
    }
    QueryWait result;
    if (!Query(name, kTypeNB, config_.broadcast, true, result)) {
        return false;
    }
    addr = result.addr;
    group = result.group;
    std::lock_guard<std::mutex> lock(mu_);
    if (cache_.size() >= kMaxCachedNames) {
        cache_.erase(cache_.begin());  // the oldest answer goes first
    }
    cache_.push_back(CacheEntry{name, addr, group, Clock::now() + kCacheLife});
    return true;
}

bool Engine::Query(const NbName& name, WORD type, std::uint32_t addr, bool broadcast,
                   QueryWait& result) {
    auto wait = std::make_shared<QueryWait>();
    wait->name = name;
    wait->type = type;
    wait->asked = addr;
    wait->broadcast = broadcast;
    std::unique_lock<std::mutex> lock(mu_);
    WORD trn_id = NextTrnId();
    queries_[trn_id] = wait;
    std::vector<BYTE> query = BuildNameQuery(trn_id, name, config_.scope, type, broadcast);
    bool answered = false;
    for (int i = 0; i < kBcastRetries && !answered; ++i) {
        SendUdp(ns_ucast_, query, addr, config_.name_port);
        answered = cv_.wait_until(lock, Clock::now() + config_.bcast_interval,
                                  [&] { return wait->answered; });
    }
    queries_.erase(trn_id);
    if (answered) {
        result = *wait;
    }
    return answered;
}

void Engine::OnNamePacket(const BYTE* data, std::size_t len, std::uint32_t src, WORD sport) {
    NsPacket p;
    if (!ParseNsPacket(data, len, p)) {
        ++malformed_;
        return;
    }
    // A node hears its own broadcasts; they must not start a defence against itself.
    if (IsSelf(src, sport)) {
        return;
    }
    if (p.response) {
        OnNameResponse(p, src);
    } else {
        OnNameRequest(p, src, sport);
    }
}

void Engine::OnNameResponse(const NsPacket& p, std::uint32_t src) {
    if (p.opcode == kOpQuery) {
        auto it = queries_.find(p.trn_id);
        if (it == queries_.end() || p.rcode != 0 || p.answers.empty()) {
            return;
        }
        QueryWait& w = *it->second;
        // A question put to one node is answered by that node only.
        if (!w.broadcast && src != w.asked) {
            return;
        }
        // ... and only with what was asked: the name in our scope, its type, class IN.
        const NsResource& a = p.answers[0];
        if (!Answers(a, w.name, w.type, config_.scope)) {
            return;
        }
        if (w.type == kTypeNB) {
            if (a.rdata.size() < 6) {
                ++malformed_;
                return;
            }
            w.group = (Get16(a.rdata.data()) & kNbGroup) != 0;
            w.addr = Get32(a.rdata.data() + 2);
        } else {
            w.rdata = a.rdata;
        }
        w.answered = true;
        cv_.notify_all();
        return;
    }
    if (p.opcode == kOpRegistration && p.rcode != 0) {
        auto it = registrations_.find(p.trn_id);
        if (it == registrations_.end()) {
            return;
        }
        LocalName* n = NameByNumber(it->second);
        if (n != nullptr && !p.answers.empty() &&
            Answers(p.answers[0], n->name, kTypeNB, config_.scope)) {
            n->conflict = true;
        }
        cv_.notify_all();
    }
}

void Engine::OnNameRequest(const NsPacket& p, std::uint32_t src, WORD sport) {
    if (p.questions.size() != 1) {
        return;
    }
    const NsQuestion& q = p.questions[0];
    if (!SameScope(q.name.scope, config_.scope)) {
        return;
    }
    LocalName* n = FindName(q.name.name);
    bool ours = n != nullptr && n->state != kNameRegistering;
    switch (p.opcode) {
        case kOpQuery:
            if (q.type == kTypeNB && ours) {
                // B-nodes answer only for names they hold, never negatively.
                SendUdp(ns_ucast_,
                        BuildNameResponse(kOpQuery, 0, p.trn_id, n->name, config_.scope, n->group,
                                          config_.address, 300000),
                        src, sport);
            } else if (q.type == kTypeNBSTAT && (ours || IsStatusWildcard(q.name.name))) {
                SendUdp(ns_ucast_,
                        BuildNodeStatusResponse(
                            p.trn_id, q.name,
                            BuildNodeStatusRdata(LocalStatusHeader(), LocalNameEntries())),
                        src, sport);
            }
            return;
        case kOpRegistration: {
            Forget(q.name.name);
            if (!ours) {
                return;
            }
            bool theirs_group = !p.additional.empty() && p.additional[0].rdata.size() >= 2 &&
                                (Get16(p.additional[0].rdata.data()) & kNbGroup) != 0;
            if (n->group && theirs_group) {
                return;  // joining a group is no conflict
            }
            SendUdp(ns_ucast_,
                    BuildNameResponse(kOpRegistration, kRcodeActErr, p.trn_id, n->name,
                                      config_.scope, n->group, config_.address, 0),
                    src, sport);
            return;
        }
        case kOpRelease:
            Forget(q.name.name);
            return;
        default:
            return;
    }
}

}  // namespace nbt
