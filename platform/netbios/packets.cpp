/*
 * Converts between raw network bytes and the structs of the name, datagram and session services,
 * keeping no state between calls. The name and datagram parsers check the fixed header first, then
 * move one position forward through the names and fields, so each step starts where the last one
 * ended. A parser that returns false may already have filled part of its output, which callers
 * must then ignore. The builders return a complete packet, header included. On a session stream,
 * ParseSsHeader gives the payload length first, and ParseSessionRequest then takes that payload
 * without its header.
 */
#include "platform/netbios/packets.h"

#include <cstring>

namespace nbt {

void Put16(std::vector<BYTE>& out, WORD v) {
    out.push_back(static_cast<BYTE>(v >> 8));
    out.push_back(static_cast<BYTE>(v & 0xFF));
}

// High half first: 0x0A000001 goes out as 0A 00 00 01.
void Put32(std::vector<BYTE>& out, DWORD v) {
    Put16(out, static_cast<WORD>(v >> 16));
    Put16(out, static_cast<WORD>(v & 0xFFFF));
}

// Does no bounds check, so the caller must have made sure that two bytes are there, or four for
// Get32.
WORD Get16(const BYTE* p) {
    return static_cast<WORD>((p[0] << 8) | p[1]);
}

DWORD Get32(const BYTE* p) {
    // The cast comes before the shift because a WORD promotes to signed int, where a high half of
    // 0x8000 or more would reach the sign bit.
    return (static_cast<DWORD>(Get16(p)) << 16) | Get16(p + 2);
}

// ---- name service ----

namespace {

constexpr std::size_t kNsHeader = 12;

void PutNsHeader(std::vector<BYTE>& out, WORD trn_id, bool response, BYTE opcode, BYTE nm_flags,
                 BYTE rcode, WORD qd, WORD an, WORD ns, WORD ar) {
    Put16(out, trn_id);
    // Bit 15 is the response flag, then come four bits of opcode, seven of NM_FLAGS and four of
    // rcode. A broadcast registration has opcode 5 (0x2800) and flags B and RD (0x11 << 4 =
    // 0x0110), giving 0x2910.
    auto flags = static_cast<WORD>((response ? 0x8000 : 0) | ((opcode & 0x0F) << 11) |
                                   ((nm_flags & 0x7F) << 4) | (rcode & 0x0F));
    Put16(out, flags);
    Put16(out, qd);
    Put16(out, an);
    Put16(out, ns);
    Put16(out, ar);
}

bool ParseQuestion(const BYTE* d, std::size_t len, std::size_t& pos, NsQuestion& q) {
    if (!DecodeName(d, len, pos, q.name, true) || pos + 4 > len) {
        return false;
    }
    q.type = Get16(d + pos);
    q.cls = Get16(d + pos + 2);
    pos += 4;
    return true;
}

bool ParseResource(const BYTE* d, std::size_t len, std::size_t& pos, NsResource& r) {
    // Ten fixed bytes follow the name: type 2, class 2, time-to-live 4 and data length 2.
    if (!DecodeName(d, len, pos, r.name, true) || pos + 10 > len) {
        return false;
    }
    r.type = Get16(d + pos);
    r.cls = Get16(d + pos + 2);
    r.ttl = Get32(d + pos + 4);
    std::size_t rdlen = Get16(d + pos + 8);
    pos += 10;
    if (pos + rdlen > len) {
        return false;
    }
    // The data is copied, so a parsed record stays valid after the receive buffer is reused.
    r.rdata.assign(d + pos, d + pos + rdlen);
    pos += rdlen;
    return true;
}

// NM_FLAGS of a request: B when broadcast, RD when recursion is desired.
BYTE RequestFlags(bool broadcast, bool recursion) {
    BYTE nm = broadcast ? kNmB : 0;
    if (recursion) {
        nm |= kNmRD;
    }
    return nm;
}

// A question: the encoded name, its type and the class IN.
void PutQuestion(std::vector<BYTE>& out, const NbName& name, std::string_view scope, WORD type) {
    EncodeName(name, scope, out);
    Put16(out, type);
    Put16(out, kClassIN);
}

// Writes a record from its type onward; the caller must already have appended the record's name,
// spelled out or as a pointer.
void PutNbRecord(std::vector<BYTE>& out, DWORD ttl, bool group, std::uint32_t addr) {
    Put16(out, kTypeNB);
    Put16(out, kClassIN);
    Put32(out, ttl);
    // Data length: two bytes of NB_FLAGS and four of address.
    Put16(out, 6);
    Put16(out, group ? kNbGroup : 0);
    Put32(out, addr);
}

}  // namespace

bool ParseNsPacket(const BYTE* d, std::size_t len, NsPacket& out) {
    if (len < kNsHeader) {
        return false;
    }
    out.trn_id = Get16(d);
    WORD flags = Get16(d + 2);
    out.response = (flags & 0x8000) != 0;
    out.opcode = static_cast<BYTE>((flags >> 11) & 0x0F);
    out.nm_flags = static_cast<BYTE>((flags >> 4) & 0x7F);
    out.rcode = static_cast<BYTE>(flags & 0x0F);
    std::size_t qd = Get16(d + 4);
    std::size_t an = Get16(d + 6);
    // Added as size_t, since a 16-bit sum could wrap: 65535 + 1 would become 0 and pass the limit
    // below.
    std::size_t rest = static_cast<std::size_t>(Get16(d + 8)) + Get16(d + 10);
    // Checked before the vectors are sized, so a short packet claiming 65535 records cannot cause
    // a large allocation.
    if (qd > kMaxNsRecords || an > kMaxNsRecords || rest > kMaxNsRecords) {
        return false;
    }
    std::size_t pos = kNsHeader;
    out.questions.assign(qd, NsQuestion{});
    for (auto& q : out.questions) {
        if (!ParseQuestion(d, len, pos, q)) {
            return false;
        }
    }
    out.answers.assign(an, NsResource{});
    for (auto& r : out.answers) {
        if (!ParseResource(d, len, pos, r)) {
            return false;
        }
    }
    // Authority and additional records share one format and follow each other, so one loop reads
    // both. Bytes after the last record are ignored.
    out.additional.assign(rest, NsResource{});
    for (auto& r : out.additional) {
        if (!ParseResource(d, len, pos, r)) {
            return false;
        }
    }
    return true;
}

std::vector<BYTE> BuildNameRequest(BYTE opcode, WORD trn_id, const NbName& name,
                                   std::string_view scope, bool group, std::uint32_t addr,
                                   bool broadcast) {
    std::vector<BYTE> out;
    PutNsHeader(out, trn_id, false, opcode, RequestFlags(broadcast, opcode == kOpRegistration), 0,
                1, 0, 0, 1);
    PutQuestion(out, name, scope, kTypeNB);
    // A name pointer has its top two bits set and an offset from the packet's start in the rest.
    // The question's name starts right after the 12-byte header, hence 0xC00C.
    Put16(out, 0xC000 | kNsHeader);  // the question's name
    // B nodes give no time-to-live meaning; Windows and Samba send 300000 s.
    PutNbRecord(out, opcode == kOpRelease ? 0 : 300000, group, addr);
    return out;
}

std::vector<BYTE> BuildNameQuery(WORD trn_id, const NbName& name, std::string_view scope, WORD type,
                                 bool broadcast) {
    std::vector<BYTE> out;
    // Only a query of type NB asks for recursion; a node status request leaves RD clear.
    PutNsHeader(out, trn_id, false, kOpQuery, RequestFlags(broadcast, type == kTypeNB), 0, 1, 0, 0,
                0);
    PutQuestion(out, name, scope, type);
    return out;
}

std::vector<BYTE> BuildNameResponse(BYTE opcode, BYTE rcode, WORD trn_id, const NbName& name,
                                    std::string_view scope, bool group, std::uint32_t addr,
                                    DWORD ttl) {
    std::vector<BYTE> out;
    BYTE nm = kNmAA | kNmRD | (opcode == kOpRegistration ? kNmRA : 0);
    PutNsHeader(out, trn_id, true, opcode, nm, rcode, 0, 1, 0, 0);
    // The response has no question section to point back to, so the name is written in full.
    EncodeName(name, scope, out);
    PutNbRecord(out, ttl, group, addr);
    return out;
}

std::vector<BYTE> BuildNodeStatusResponse(WORD trn_id, const WireName& question,
                                          const std::vector<BYTE>& rdata) {
    std::vector<BYTE> out;
    PutNsHeader(out, trn_id, true, kOpQuery, kNmAA, 0, 0, 1, 0, 0);
    // A record starts with the same name, type and class as a question, so the helper serves here
    // for the single answer record; time-to-live, length and data complete it.
    PutQuestion(out, question.name, question.scope, kTypeNBSTAT);
    Put32(out, 0);
    Put16(out, static_cast<WORD>(rdata.size()));
    out.insert(out.end(), rdata.begin(), rdata.end());
    return out;
}

// ---- datagram service ----

namespace {
constexpr std::size_t kDgmHeader = 14;  // through PACKET_OFFSET
}

bool ParseDgmPacket(const BYTE* d, std::size_t len, DgmPacket& out) {
    if (len < kDgmHeader) {
        return false;
    }
    out.type = d[0];
    out.flags = d[1];
    if (out.type != kDirectUnique && out.type != kDirectGroup && out.type != kBroadcastDgm) {
        return false;
    }
    if ((out.flags & 0xF0) != 0) {
        return false;  // reserved bits
    }
    out.id = Get16(d + 2);
    out.src_ip = Get32(d + 4);
    out.src_port = Get16(d + 8);
    std::size_t dgm_length = Get16(d + 10);
    if (kDgmHeader + dgm_length > len) {
        return false;
    }
    // The declared length covers both names and the data. Names and data are bounded by it rather
    // than by len, so extra bytes after the datagram never count as data.
    std::size_t end = kDgmHeader + dgm_length;
    std::size_t pos = kDgmHeader;
    if (!DecodeName(d, end, pos, out.source, false)) {
        return false;
    }
    if (!DecodeName(d, end, pos, out.destination, false)) {
        return false;
    }
    // Not copied: the packet is usable only while the caller's buffer lives unchanged. data_len
    // may be 0.
    out.data = d + pos;
    out.data_len = end - pos;
    return true;
}

std::vector<BYTE> BuildDatagram(BYTE type, WORD id, std::uint32_t src_ip, WORD src_port,
                                const NbName& source, const NbName& destination,
                                std::string_view scope, const BYTE* data, std::size_t len) {
    // Made in one piece: a node sends many datagrams, so this is its hot path.
    std::size_t names = 2 * EncodedNameSize(scope);
    // EncodedNameSize must match exactly what EncodeNameAt writes, because the copies below do not
    // check for room. With 68 bytes of names and 100 of data, the buffer is 182 bytes and the
    // length field says 168.
    std::vector<BYTE> out(kDgmHeader + names + len);
    BYTE* p = out.data();
    const BYTE header[kDgmHeader] = {
        type,
        kDgmFirst,  // a whole datagram: first fragment, no more to come
        static_cast<BYTE>(id >> 8),
        static_cast<BYTE>(id),
        static_cast<BYTE>(src_ip >> 24),
        static_cast<BYTE>(src_ip >> 16),
        static_cast<BYTE>(src_ip >> 8),
        static_cast<BYTE>(src_ip),
        static_cast<BYTE>(src_port >> 8),
        static_cast<BYTE>(src_port),
        static_cast<BYTE>((names + len) >> 8),
        static_cast<BYTE>(names + len),
        0,
        0,
    };
    std::memcpy(p, header, kDgmHeader);
    p = EncodeNameAt(source, scope, p + kDgmHeader);
    p = EncodeNameAt(destination, scope, p);
    // An empty datagram may come with null data, which memcpy must not be given even for zero
    // bytes.
    if (len > 0) {
        std::memcpy(p, data, len);
    }
    return out;
}

// ---- session service ----

bool ParseSsHeader(const BYTE* d, std::size_t len, SsHeader& out) {
    if (len < kSsHeader) {
        return false;
    }
    out.type = d[0];
    switch (out.type) {
        case kSessionMessage:
        case kSessionRequest:
        case kPositiveResponse:
        case kNegativeResponse:
        case kRetarget:
        case kKeepAlive:
            break;
        default:
            return false;
    }
    // Only the lowest bit may be set: it is bit 16 of the length.
    if ((d[1] & 0xFE) != 0) {
        return false;
    }
    out.length = (static_cast<std::size_t>(d[1] & 1) << 16) | Get16(d + 2);
    return true;
}

// Length takes 17 bits: 70000 (0x11170) is written as 01 11 70 after the type. Callers must stay
// within kMaxSessionMessage, as higher bits are dropped.
void AppendSsHeader(BYTE type, std::size_t length, std::vector<BYTE>& out) {
    out.push_back(type);
    out.push_back(static_cast<BYTE>((length >> 16) & 1));
    Put16(out, static_cast<WORD>(length & 0xFFFF));
}

bool ParseSessionRequest(const BYTE* d, std::size_t len, WireName& called, WireName& calling) {
    std::size_t pos = 0;
    if (!DecodeName(d, len, pos, called, false)) {
        return false;
    }
    if (!DecodeName(d, len, pos, calling, false)) {
        return false;
    }
    // The two names must fill the payload exactly; leftover bytes make the request invalid.
    return pos == len;
}

std::vector<BYTE> BuildSessionRequest(const NbName& called, const NbName& calling,
                                      std::string_view scope) {
    // The names are encoded first because the header before them needs their total size, which
    // excludes the header's own four bytes.
    std::vector<BYTE> names;
    EncodeName(called, scope, names);
    EncodeName(calling, scope, names);
    std::vector<BYTE> out;
    AppendSsHeader(kSessionRequest, names.size(), out);
    out.insert(out.end(), names.begin(), names.end());
    return out;
}

}  // namespace nbt
