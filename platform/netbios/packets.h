// The packets of NetBIOS over TCP/IP (RFC 1002 section 4): name service
// (UDP), datagram service (UDP) and the session service's packet header and
// session request (TCP). Parsers take untrusted bytes: anything malformed or
// truncated is refused (false) and never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/netbios/wire_name.h"

namespace nbt {

// ---- name service ----

enum NsOpcode : BYTE {
    kOpQuery = 0,
    kOpRegistration = 5,
    kOpRelease = 6,
    kOpWack = 7,
    kOpRefresh = 8
};
constexpr BYTE kNmAA = 0x40;
constexpr BYTE kNmTC = 0x20;
constexpr BYTE kNmRD = 0x10;
constexpr BYTE kNmRA = 0x08;
constexpr BYTE kNmB = 0x01;
constexpr BYTE kRcodeActErr = 6;  // the name is active on another node
constexpr WORD kTypeNB = 0x0020;
constexpr WORD kTypeNBSTAT = 0x0021;
constexpr WORD kClassIN = 0x0001;
constexpr WORD kNbGroup = 0x8000;  // NB_FLAGS: G bit; ONT 00 = B node
constexpr std::size_t kMaxNsRecords = 16;

struct NsQuestion {
    WireName name;
    WORD type = 0;
    WORD cls = 0;
};

struct NsResource {
    WireName name;
    WORD type = 0;
    WORD cls = 0;
    DWORD ttl = 0;
    std::vector<BYTE> rdata;
};

struct NsPacket {
    WORD trn_id = 0;
    bool response = false;
    BYTE opcode = 0;
    BYTE nm_flags = 0;
    BYTE rcode = 0;
    std::vector<NsQuestion> questions;
    std::vector<NsResource> answers;     // answer section
    std::vector<NsResource> additional;  // authority and additional sections
};

bool ParseNsPacket(const BYTE* data, std::size_t len, NsPacket& out);

// Registration (opcode 5) and release (opcode 6) requests: a question and an
// additional record (whose name is a compression pointer to the question)
// with the owner's NB_FLAGS and address.
std::vector<BYTE> BuildNameRequest(BYTE opcode, WORD trn_id, const NbName& name,
                                   std::string_view scope, bool group, std::uint32_t addr,
                                   bool broadcast);
// A name query (type NB) or node status request (type NBSTAT).
std::vector<BYTE> BuildNameQuery(WORD trn_id, const NbName& name, std::string_view scope, WORD type,
                                 bool broadcast);
// Positive query response, or (with opcode 5 and rcode ACT_ERR) the negative
// registration response that defends a name.
std::vector<BYTE> BuildNameResponse(BYTE opcode, BYTE rcode, WORD trn_id, const NbName& name,
                                    std::string_view scope, bool group, std::uint32_t addr,
                                    DWORD ttl);
// Node status response carrying RDATA (names and statistics).
std::vector<BYTE> BuildNodeStatusResponse(WORD trn_id, const WireName& question,
                                          const std::vector<BYTE>& rdata);

// ---- datagram service ----

enum DgmType : BYTE {
    kDirectUnique = 0x10,
    kDirectGroup = 0x11,
    kBroadcastDgm = 0x12,
    kDgmError = 0x13
};
constexpr BYTE kDgmFirst = 0x02;
constexpr BYTE kDgmMore = 0x01;
constexpr std::size_t kMaxDatagramData = 512;

struct DgmPacket {
    BYTE type = 0;
    BYTE flags = 0;
    WORD id = 0;
    std::uint32_t src_ip = 0;  // host order
    WORD src_port = 0;
    WireName source;
    WireName destination;
    const BYTE* data = nullptr;  // points into the parsed buffer
    std::size_t data_len = 0;
};

// Direct and broadcast datagrams only; error and query packets are refused.
bool ParseDgmPacket(const BYTE* data, std::size_t len, DgmPacket& out);
std::vector<BYTE> BuildDatagram(BYTE type, WORD id, std::uint32_t src_ip, WORD src_port,
                                const NbName& source, const NbName& destination,
                                std::string_view scope, const BYTE* data, std::size_t len);

// ---- session service ----

enum SsType : BYTE {
    kSessionMessage = 0x00,
    kSessionRequest = 0x81,
    kPositiveResponse = 0x82,
    kNegativeResponse = 0x83,
    kRetarget = 0x84,
    kKeepAlive = 0x85
};
enum SsError : BYTE {
    kNotListeningOnCalled = 0x80,
    kNotListeningForCalling = 0x81,
    kCalledNotPresent = 0x82,
    kInsufficientResources = 0x83,
    kUnspecifiedError = 0x8F
};
constexpr std::size_t kSsHeader = 4;
constexpr std::size_t kMaxSessionMessage = 0x1FFFF;  // 17-bit length

struct SsHeader {
    BYTE type = 0;
    std::size_t length = 0;
};

// The 4-byte header; false for unknown types or flag bits.
bool ParseSsHeader(const BYTE* data, std::size_t len, SsHeader& out);
void AppendSsHeader(BYTE type, std::size_t length, std::vector<BYTE>& out);

// Session request payload: called name, then calling name.
bool ParseSessionRequest(const BYTE* data, std::size_t len, WireName& called, WireName& calling);
std::vector<BYTE> BuildSessionRequest(const NbName& called, const NbName& calling,
                                      std::string_view scope);

// Big-endian helpers shared by the services.
void Put16(std::vector<BYTE>& out, WORD v);
void Put32(std::vector<BYTE>& out, DWORD v);
WORD Get16(const BYTE* p);
DWORD Get32(const BYTE* p);

}  // namespace nbt
