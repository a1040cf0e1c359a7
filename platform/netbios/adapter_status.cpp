/*
 * Converts an adapter's name table and statistics between memory and two outside forms: the status
 * buffer handed to a caller and the RDATA of a node status answer. FillAdapterStatus writes the
 * first, cutting it to the space given. BuildNodeStatusRdata and ParseNodeStatusRdata are mirror
 * images for the second: the order of the puts in one fixes the offsets read in the other, so a
 * change to either needs the same change in both. The functions keep no state between calls.
 */
#include "platform/netbios/adapter_status.h"

#include <algorithm>
#include <cstring>

#include "platform/netbios/packets.h"

namespace nbt {

namespace {

// NAME_FLAGS of a node status entry (RFC 1002 4.2.18).
constexpr WORD kNsGroup = 0x8000;
constexpr WORD kNsDeregistering = 0x1000;
constexpr WORD kNsConflict = 0x0800;
constexpr WORD kNsActive = 0x0400;

// The low three bits hold the state and the group bit is carried separately. A registered group
// name, 0x84, becomes 0x8000 | 0x0400 = 0x8400. A name still registering matches no case and gets
// no state bit.
WORD ToNodeStatusFlags(BYTE flags) {
    WORD f = (flags & kNameGroup) ? kNsGroup : 0;
    switch (flags & 0x07) {
        case kNameRegistered:
            f |= kNsActive;
            break;
        case kNameDeregistered:
            f |= kNsActive | kNsDeregistering;
            break;
        case kNameDuplicate:
            f |= kNsActive | kNsConflict;
            break;
        default:
            break;
    }
    return f;
}

// The active bit is tested last because conflicting and deregistering names carry it too. Flags
// 0x9400 must come back as 0x85; testing active first would give 0x84, a plain registered name.
BYTE FromNodeStatusFlags(WORD f) {
    BYTE flags = (f & kNsGroup) ? kNameGroup : 0;
    if (f & kNsConflict) {
        return flags | kNameDuplicate;
    }
    if (f & kNsDeregistering) {
        return flags | kNameDeregistered;
    }
    if (f & kNsActive) {
        return flags | kNameRegistered;
    }
    return flags | kNameRegistering;
}

// The statistics block, little-endian as the adapters kept it.
void PutLe16(std::vector<BYTE>& out, WORD v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
}
// The low half goes first, so 0x11223344 is written as 44 33 22 11.
void PutLe32(std::vector<BYTE>& out, DWORD v) {
    PutLe16(out, static_cast<WORD>(v & 0xFFFF));
    PutLe16(out, static_cast<WORD>(v >> 16));
}
WORD GetLe16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}
DWORD GetLe32(const BYTE* p) {
    return GetLe16(p) | (static_cast<DWORD>(GetLe16(p + 2)) << 16);
}

}  // namespace

// The header is taken by value so that its name_count can be set here without changing the
// caller's copy.
WORD FillAdapterStatus(BYTE* buffer, WORD length, _astatbuf header,
                       const std::vector<NameEntry>& entries, BYTE& rc) {
    // The comparison guards an unsigned subtraction, which would wrap to a huge room when the
    // buffer is shorter than the header.
    std::size_t room = length > sizeof header ? (length - sizeof header) / sizeof(_namebuf) : 0;
    std::size_t count = std::min(room, entries.size());
    // A cut header counts as incomplete even when there are no names to write.
    rc = (count < entries.size() || length < sizeof header) ? NRC_INCOMP : NRC_GOODRET;
    header.name_count = static_cast<WORD>(count);
    // With a short buffer only the start of the header is copied. In that case count is 0, so the
    // loop never places a name after a partial header.
    std::size_t written = std::min<std::size_t>(length, sizeof header);
    std::memcpy(buffer, &header, written);
    for (std::size_t i = 0; i < count; ++i) {
        _namebuf nb{};
        std::memcpy(nb.name, entries[i].name.data(), sizeof nb.name);
        nb.name_num = entries[i].number;
        nb.name_flags = entries[i].flags;
        std::memcpy(buffer + written, &nb, sizeof nb);
        written += sizeof nb;
    }
    return static_cast<WORD>(written);
}

std::vector<BYTE> BuildNodeStatusRdata(const _astatbuf& h, const std::vector<NameEntry>& entries) {
    std::vector<BYTE> out;
    // The count travels in a single byte, so names beyond the 255th are left out.
    std::size_t count = std::min<std::size_t>(entries.size(), 255);
    out.push_back(static_cast<BYTE>(count));
    for (std::size_t i = 0; i < count; ++i) {
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
        Put16(out, ToNodeStatusFlags(entries[i].flags));
    }
    out.insert(out.end(), h.adapter_address, h.adapter_address + 6);
    out.push_back(0);  // jumpers
    out.push_back(0);  // test result
    // The major version takes the high byte: 3.1 becomes 0x0301, which goes out as 01 03.
    PutLe16(out, static_cast<WORD>((h.rev_major << 8) | h.rev_minor));
    PutLe16(out, h.duration);
    PutLe16(out, h.frmr_recv);
    PutLe16(out, h.frmr_xmit);
    PutLe16(out, h.iframe_recv_err);
    PutLe16(out, h.xmit_aborts);
    PutLe32(out, h.xmit_success);
    PutLe32(out, h.recv_success);
    PutLe16(out, h.iframe_xmit_err);
    PutLe16(out, h.recv_buff_unavail);
    PutLe16(out, h.free_ncbs);
    PutLe16(out, h.max_cfg_ncbs);
    PutLe16(out, h.max_ncbs);
    PutLe16(out, h.pending_sess);
    PutLe16(out, h.max_cfg_sess);
    PutLe16(out, h.max_sess);
    // This last field sits at offset 44 of the block and brings it to the 46 bytes of
    // kNodeStatistics.
    PutLe16(out, h.max_sess_pkt_size);
    return out;
}

bool ParseNodeStatusRdata(const std::vector<BYTE>& rdata, _astatbuf& h,
                          std::vector<NameEntry>& entries) {
    if (rdata.empty()) {
        return false;
    }
    std::size_t count = rdata[0];
    std::size_t pos = 1;
    // An entry is 18 bytes, 16 of name and 2 of flags, so two names need at least 1 + 36 = 37
    // bytes. The check comes before the first write to the outputs, so a refused answer leaves
    // them as they were.
    if (pos + count * 18 > rdata.size()) {
        return false;
    }
    entries.clear();
    for (std::size_t i = 0; i < count; ++i, pos += 18) {
        NameEntry e;
        e.name = NameFrom(&rdata[pos]);
        // Name numbers are not part of the answer; they are made up from the position, starting at
        // 1.
        e.number = static_cast<BYTE>(i + 1);
        e.flags = FromNodeStatusFlags(Get16(&rdata[pos + 16]));
        entries.push_back(e);
    }
    // Copying into a zeroed block of full size lets the fixed offsets below be read even from a
    // short answer. Bytes beyond the 46 are ignored.
    BYTE st[kNodeStatistics] = {};
    std::memcpy(st, rdata.data() + pos, std::min(kNodeStatistics, rdata.size() - pos));
    // The name_count is not filled in here; the number of names is the size of the entries vector.
    h = _astatbuf{};
    std::memcpy(h.adapter_address, st, 6);
    // Offsets 6 and 7, the jumpers and test result, are skipped.
    WORD version = GetLe16(st + 8);
    h.rev_major = static_cast<BYTE>(version >> 8);
    h.rev_minor = static_cast<BYTE>(version & 0xFF);
    h.duration = GetLe16(st + 10);
    h.frmr_recv = GetLe16(st + 12);
    h.frmr_xmit = GetLe16(st + 14);
    h.iframe_recv_err = GetLe16(st + 16);
    h.xmit_aborts = GetLe16(st + 18);
    h.xmit_success = GetLe32(st + 20);
    h.recv_success = GetLe32(st + 24);
    h.iframe_xmit_err = GetLe16(st + 28);
    h.recv_buff_unavail = GetLe16(st + 30);
    h.free_ncbs = GetLe16(st + 32);
    h.max_cfg_ncbs = GetLe16(st + 34);
    h.max_ncbs = GetLe16(st + 36);
    h.pending_sess = GetLe16(st + 38);
    h.max_cfg_sess = GetLe16(st + 40);
    h.max_sess = GetLe16(st + 42);
    h.max_sess_pkt_size = GetLe16(st + 44);
    // The statistics block has no field for this one, so it comes from the engine's own limit.
    h.max_dgram_size = static_cast<WORD>(kMaxDatagramData);
    return true;
}

}  // namespace nbt
