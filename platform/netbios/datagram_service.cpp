// Datagram service of a B-node (RFC 1001 17.1, RFC 1002 4.4). A datagram to
// a group name is broadcast; one to a unique name goes to the address a
// name query finds. A datagram is delivered only to a Receive Datagram that
// is posted when it arrives; otherwise it is dropped and counted.
//
// Codes: a name number not in the table 0x13; more than 512 bytes 0x01; a
// datagram longer than the receive buffer 0x06 (the buffer holds its start).
// A datagram whose name no node answers for is not sent, and Send Datagram
// still succeeds: datagrams carry no promise of delivery.
#include <cstring>

#include "platform/netbios/engine.h"

namespace nbt {

BYTE Engine::SendDatagram(const Request& r) {
    if (r.length > kMaxDatagramData) {
        return NRC_BUFLEN;
    }
    // One look at the tables: the source name, the destination's address
    // when it is known already, and the datagram's id. The packet is made
    // and sent outside the lock (a UDP send is one whole packet).
    NbName source{};
    std::uint32_t addr = 0;
    bool group = false;
    bool known = false;
    WORD id = 0;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (r.num == 1) {
            source = permanent_name_;
        } else {
            LocalName* n = NameByNumber(r.num);
            if (n == nullptr || n->state != kNameRegistered) {
                return NRC_ILLNN;
            }
            source = n->name;
        }
        known = LookUp(r.callname, addr, group);
        id = next_dgm_id_++;
    }
    if (!known && !Resolve(r.callname, addr, group)) {
        return NRC_GOODRET;
    }
    std::vector<BYTE> packet =
        BuildDatagram(group ? kDirectGroup : kDirectUnique, id, config_.address, config_.dgram_port,
                      source, r.callname, config_.scope, r.buffer, r.length);
    SendUdp(dg_ucast_, packet, group ? config_.broadcast : addr, config_.dgram_port);
    xmit_success_.fetch_add(1, std::memory_order_relaxed);
    return NRC_GOODRET;
}

void Engine::OnDatagramPacket(const BYTE* data, std::size_t len) {
    DgmPacket d;
    if (!ParseDgmPacket(data, len, d)) {
        ++malformed_;
        return;
    }
    if (d.type == kBroadcastDgm) {
        return;  // for Receive Broadcast Datagram, not offered here
    }
    if ((d.flags & kDgmMore) != 0 || (d.flags & kDgmFirst) == 0) {
        ++malformed_;  // fragments are not reassembled
        return;
    }
    if (!SameScope(d.destination.scope, config_.scope)) {
        return;
    }
    LocalName* n = FindName(d.destination.name);
    bool to_permanent = SameName(d.destination.name, permanent_name_);
    if (!to_permanent && (n == nullptr || n->state == kNameRegistering)) {
        return;
    }
    BYTE number = to_permanent ? 1 : n->number;
    for (auto it = dgram_receives_.begin(); it != dgram_receives_.end(); ++it) {
        const Request& r = (*it)->req;
        if (r.num != number && r.num != 0xFF) {
            continue;
        }
        std::size_t copied = std::min<std::size_t>(d.data_len, r.length);
        if (copied > 0) {
            std::memcpy(r.buffer, d.data, copied);
        }
        r.block->ncb_length = static_cast<WORD>(copied);
        std::memcpy(r.block->ncb_callname, d.source.name.data(), 16);
        r.block->ncb_num = number;
        PendingPtr p = *it;
        dgram_receives_.erase(it);
        ++recv_success_;
        CompletePending(p, copied < d.data_len ? NRC_INCOMP : NRC_GOODRET);
        return;
    }
    ++no_receive_;
}

}  // namespace nbt
