// The NetBIOS interface of the platform stand-in: the network control block
// (`ncb`) and the status layouts of the published IBM NetBIOS interface, and
// NetBiosSubmit, which stands in for interrupt 5Ch. Behind the vector sits an
// engine that speaks NetBIOS over TCP/IP (RFC 1001/1002, B-node).
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/base/win16types.h"

#pragma pack(push, 1)

// Network control block: 64 bytes, published field offsets.
struct ncb {
    BYTE ncb_command;  // command code; bit 0x80 asks for no-wait operation
    BYTE ncb_retcode;  // return code, 0xFF while a no-wait command is pending
    BYTE ncb_lsn;      // local session number
    BYTE ncb_num;      // name number
    DWORD ncb_buffer;  // segment:offset of the data buffer (Cancel: of the NCB)
    WORD ncb_length;   // buffer length; bytes received after a receive
    BYTE ncb_callname[16];
    BYTE ncb_name[16];
    BYTE ncb_rto;       // receive time-out, half-seconds, 0 = none
    BYTE ncb_sto;       // send time-out, half-seconds, 0 = none
    DWORD ncb_post;     // post routine; not called by this engine (commands are polled)
    BYTE ncb_lana_num;  // adapter number
    BYTE ncb_cmd_cplt;  // completion code, 0xFF while pending
    BYTE ncb_reserve[14];
};

// Adapter status header, followed by name_count _namebuf entries.
struct _astatbuf {
    BYTE adapter_address[6];
    BYTE rev_major;
    BYTE reserved0;
    BYTE adapter_type;
    BYTE rev_minor;
    WORD duration;
    WORD frmr_recv;
    WORD frmr_xmit;
    WORD iframe_recv_err;
    WORD xmit_aborts;
    DWORD xmit_success;
    DWORD recv_success;
    WORD iframe_xmit_err;
    WORD recv_buff_unavail;
    WORD t1_timeouts;
    WORD ti_timeouts;
    DWORD reserved1;
    WORD free_ncbs;
    WORD max_cfg_ncbs;
    WORD max_ncbs;
    WORD xmit_buf_unavail;
    WORD max_dgram_size;
    WORD pending_sess;
    WORD max_cfg_sess;
    WORD max_sess;
    WORD max_sess_pkt_size;
    WORD name_count;
};

struct _namebuf {
    BYTE name[16];
    BYTE name_num;
    BYTE name_flags;
};

// Session status header, followed by num_sess _sessbuf entries.
struct _sessbufhdr {
    BYTE sess_name;
    BYTE num_sess;
    BYTE rcv_dg_outstanding;
    BYTE rcv_any_outstanding;
};

struct _sessbuf {
    BYTE lsn;
    BYTE state;
    BYTE local_name[16];
    BYTE remote_name[16];
    BYTE rcvs_outstanding;
    BYTE sends_outstanding;
};

#pragma pack(pop)

static_assert(sizeof(ncb) == 64);
static_assert(offsetof(ncb, ncb_retcode) == 1 && offsetof(ncb, ncb_lsn) == 2);
static_assert(offsetof(ncb, ncb_num) == 3 && offsetof(ncb, ncb_buffer) == 4);
static_assert(offsetof(ncb, ncb_length) == 8 && offsetof(ncb, ncb_callname) == 10);
static_assert(offsetof(ncb, ncb_name) == 26 && offsetof(ncb, ncb_rto) == 42);
static_assert(offsetof(ncb, ncb_sto) == 43 && offsetof(ncb, ncb_post) == 44);
static_assert(offsetof(ncb, ncb_lana_num) == 48 && offsetof(ncb, ncb_cmd_cplt) == 49);
static_assert(offsetof(ncb, ncb_reserve) == 50);
static_assert(sizeof(_astatbuf) == 60);
static_assert(offsetof(_astatbuf, duration) == 10 && offsetof(_astatbuf, xmit_success) == 20);
static_assert(offsetof(_astatbuf, recv_success) == 24 && offsetof(_astatbuf, reserved1) == 36);
static_assert(offsetof(_astatbuf, free_ncbs) == 40 && offsetof(_astatbuf, max_dgram_size) == 48);
static_assert(offsetof(_astatbuf, max_sess_pkt_size) == 56 &&
              offsetof(_astatbuf, name_count) == 58);
static_assert(offsetof(_astatbuf, rev_major) == 6 && offsetof(_astatbuf, reserved0) == 7);
static_assert(offsetof(_astatbuf, adapter_type) == 8 && offsetof(_astatbuf, rev_minor) == 9);
static_assert(offsetof(_astatbuf, frmr_recv) == 12 && offsetof(_astatbuf, frmr_xmit) == 14);
static_assert(offsetof(_astatbuf, iframe_recv_err) == 16 && offsetof(_astatbuf, xmit_aborts) == 18);
static_assert(offsetof(_astatbuf, iframe_xmit_err) == 28 &&
              offsetof(_astatbuf, recv_buff_unavail) == 30);
static_assert(offsetof(_astatbuf, t1_timeouts) == 32 && offsetof(_astatbuf, ti_timeouts) == 34);
static_assert(offsetof(_astatbuf, max_cfg_ncbs) == 42 && offsetof(_astatbuf, max_ncbs) == 44);
static_assert(offsetof(_astatbuf, xmit_buf_unavail) == 46 &&
              offsetof(_astatbuf, pending_sess) == 50);
static_assert(offsetof(_astatbuf, max_cfg_sess) == 52 && offsetof(_astatbuf, max_sess) == 54);
static_assert(sizeof(_namebuf) == 18);
static_assert(offsetof(_namebuf, name_num) == 16 && offsetof(_namebuf, name_flags) == 17);
static_assert(sizeof(_sessbufhdr) == 4);
static_assert(offsetof(_sessbufhdr, num_sess) == 1 &&
              offsetof(_sessbufhdr, rcv_dg_outstanding) == 2 &&
              offsetof(_sessbufhdr, rcv_any_outstanding) == 3);
static_assert(sizeof(_sessbuf) == 36);
static_assert(offsetof(_sessbuf, state) == 1 && offsetof(_sessbuf, local_name) == 2);
static_assert(offsetof(_sessbuf, remote_name) == 18 && offsetof(_sessbuf, rcvs_outstanding) == 34);
static_assert(offsetof(_sessbuf, sends_outstanding) == 35);

// Command codes.
constexpr BYTE NCBCALL = 0x10;
constexpr BYTE NCBLISTEN = 0x11;
constexpr BYTE NCBHANGUP = 0x12;
constexpr BYTE NCBSEND = 0x14;
constexpr BYTE NCBRECV = 0x15;
constexpr BYTE NCBRECVANY = 0x16;
constexpr BYTE NCBDGSEND = 0x20;
constexpr BYTE NCBDGRECV = 0x21;
constexpr BYTE NCBDGSENDBC = 0x22;
constexpr BYTE NCBDGRECVBC = 0x23;
constexpr BYTE NCBADDNAME = 0x30;
constexpr BYTE NCBDELNAME = 0x31;
constexpr BYTE NCBRESET = 0x32;
constexpr BYTE NCBASTAT = 0x33;
constexpr BYTE NCBSSTAT = 0x34;
constexpr BYTE NCBCANCEL = 0x35;
constexpr BYTE NCBADDGRNAME = 0x36;
constexpr BYTE ASYNCH = 0x80;  // no-wait bit

// Return codes.
constexpr BYTE NRC_GOODRET = 0x00;
constexpr BYTE NRC_BUFLEN = 0x01;   // illegal buffer length
constexpr BYTE NRC_ILLCMD = 0x03;   // invalid command
constexpr BYTE NRC_CMDTMO = 0x05;   // command timed out
constexpr BYTE NRC_INCOMP = 0x06;   // message incomplete
constexpr BYTE NRC_SNUMOUT = 0x08;  // invalid local session number
constexpr BYTE NRC_NORES = 0x09;    // no resource available
constexpr BYTE NRC_SCLOSED = 0x0A;  // session closed
constexpr BYTE NRC_CMDCAN = 0x0B;   // command cancelled
constexpr BYTE NRC_DUPNAME = 0x0D;  // duplicate name in the local name table
constexpr BYTE NRC_NAMTFUL = 0x0E;  // name table full
constexpr BYTE NRC_ACTSES = 0x0F;   // name has active sessions, deleted when they end
constexpr BYTE NRC_LOCTFUL = 0x11;  // local session table full
constexpr BYTE NRC_REMTFUL = 0x12;  // session open rejected
constexpr BYTE NRC_ILLNN = 0x13;    // invalid name number
constexpr BYTE NRC_NOCALL = 0x14;   // cannot find name called / no answer
constexpr BYTE NRC_NOWILD = 0x15;   // name not found, or "*"/NUL not allowed
constexpr BYTE NRC_INUSE = 0x16;    // name in use on a remote adapter
constexpr BYTE NRC_NAMERR = 0x17;   // name deleted
constexpr BYTE NRC_SABORT = 0x18;   // session ended abnormally
constexpr BYTE NRC_NAMCONF = 0x19;  // name conflict detected
constexpr BYTE NRC_IFBUSY = 0x21;   // interface busy
constexpr BYTE NRC_TOOMANY = 0x22;  // too many commands outstanding
constexpr BYTE NRC_BRIDGE = 0x23;   // invalid adapter number
constexpr BYTE NRC_CANOCCR = 0x24;  // command completed while cancel occurring
constexpr BYTE NRC_CANCEL = 0x26;   // command not valid to cancel
constexpr BYTE NRC_OPENERR = 0xFB;  // NetBIOS not loaded
constexpr BYTE NRC_PENDING = 0xFF;

// Interrupt 5Ch. Its vector holds the service routine that carries out an
// NCB; it is the engine unless a program (or a test) sets another one, and
// null means that no NetBIOS is present. With CORVANE_NB_ABSENT=1 in the
// environment the vector starts out null.
using Int5CHandler = void (*)(ncb* block);
Int5CHandler GetInt5CVector();
void SetInt5CVector(Int5CHandler handler);

// Issues interrupt 5Ch for BLOCK (ES:BX = its address) and returns its
// ncb_retcode afterwards, zero-extended: 0xFF while a no-wait command is
// still pending. Without a NetBIOS the block is answered with 0xFB.
unsigned NetBiosSubmit(ncb* block);

// The completion code and return code as the engine publishes them: a
// no-wait command is finished once this is no longer 0xFF, and from then on
// the block's other fields and its buffer hold the result. Read the codes of
// a pending block only through these, never directly.
inline BYTE NcbCompletionCode(const ncb* block) {
    auto& field = const_cast<BYTE&>(block->ncb_cmd_cplt);
    return std::atomic_ref<BYTE>(field).load(std::memory_order_acquire);
}
inline BYTE NcbReturnCode(const ncb* block) {
    auto& field = const_cast<BYTE&>(block->ncb_retcode);
    return std::atomic_ref<BYTE>(field).load(std::memory_order_acquire);
}
// The final step of every command, however NetBIOS carries it out: the return
// code, then the completion code the program polls. Everything else the
// command writes into the block or its buffer comes before.
inline void NcbPublish(ncb* block, BYTE rc) {
    std::atomic_ref<BYTE>(block->ncb_retcode).store(rc, std::memory_order_release);
    std::atomic_ref<BYTE>(block->ncb_cmd_cplt).store(rc, std::memory_order_release);
}
