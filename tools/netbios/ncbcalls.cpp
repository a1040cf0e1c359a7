/*
 * Turns plain arguments into NetBIOS control blocks and submits them. A command wrapper starts
 * with Prepare, which wipes the block, then fills in its name, number or buffer fields and ends in
 * Submit. The caller owns the block and reads further results, such as ncb_lsn, out of it before
 * using it again. The two posted receives return before their block is finished, so block and
 * buffer must both outlive the command.
 */
#include "tools/netbios/ncbcalls.h"

#include <cstring>

#include "platform/dos/farptr.h"

namespace {

constexpr BYTE kUnknownCommand = 0x7F;

// Has to come before any other field is set, since the memset would wipe it.
void Prepare(ncb* p, BYTE command, int lana) {
    std::memset(p, 0, sizeof *p);
    p->ncb_command = command;
    p->ncb_lana_num = static_cast<BYTE>(lana);
}

// For a receive, length goes in as the buffer's capacity and ncb_length comes back as the count
// received.
void SetBuffer(ncb* p, void* buffer, WORD length) {
    p->ncb_buffer = MakeFarPointer(buffer);
    p->ncb_length = length;
}

unsigned Submit(ncb* p) {
    return NetBiosSubmit(p);
}

// Listen and Call: no time-outs of their own, then the remote and the local name.
unsigned OpenSession(ncb* p, BYTE command, int lana, const char* callname, const char* localname) {
    Prepare(p, command, lana);
    // Prepare has already zeroed both; these lines state the choice without changing the block.
    p->ncb_rto = 0;
    p->ncb_sto = 0;
    std::memcpy(p->ncb_callname, callname, 16);
    std::memcpy(p->ncb_name, localname, 16);
    return Submit(p);
}

// Add Name and Add Group Name: the local name in, its number out.
unsigned AddAnyName(ncb* p, BYTE command, int lana, const char* name, BYTE* name_num) {
    Prepare(p, command, lana);
    std::memcpy(p->ncb_name, name, 16);
    unsigned rc = Submit(p);
    *name_num = p->ncb_num;
    // The number is stored whatever the code is, so callers test for 0 before they use it.
    return rc;
}

}  // namespace

unsigned NetBiosAddName(ncb* p, int lana, const char* name, BYTE* name_num) {
    return AddAnyName(p, NCBADDNAME, lana, name, name_num);
}

unsigned NetBiosAddGrName(ncb* p, int lana, const char* name, BYTE* name_num) {
    return AddAnyName(p, NCBADDGRNAME, lana, name, name_num);
}

// The command takes a name, not a number, which is why DeleteByNumberMode first looks the name up.
unsigned NetBiosDelName(ncb* p, int lana, const char* name) {
    Prepare(p, NCBDELNAME, lana);
    std::memcpy(p->ncb_name, name, 16);
    return Submit(p);
}

unsigned NetBiosSendDg(ncb* p, int lana, BYTE name_num, const char* call_name, void* buffer,
                       WORD length) {
    Prepare(p, NCBDGSEND, lana);
    p->ncb_num = name_num;
    std::memcpy(p->ncb_callname, call_name, 16);
    SetBuffer(p, buffer, length);
    return Submit(p);
}

unsigned NetBiosPostRecvDg(ncb* p, int lana, BYTE name_num, void* buffer, WORD length) {
    // ASYNCH sets the top bit: 0x21 becomes 0xA1, and the caller polls the block for completion.
    Prepare(p, NCBDGRECV | ASYNCH, lana);
    p->ncb_num = name_num;
    SetBuffer(p, buffer, length);
    return Submit(p);
}

unsigned NetBiosCancel(ncb* p, int lana, ncb* trg_ncb) {
    Prepare(p, NCBCANCEL, lana);
    // The buffer field carries the address of the block to cancel; the length stays 0.
    p->ncb_buffer = MakeFarPointer(trg_ncb);
    return Submit(p);
}

unsigned NetBiosHangUp(ncb* p, int lana, BYTE lsn) {
    Prepare(p, NCBHANGUP, lana);
    p->ncb_lsn = lsn;
    return Submit(p);
}

unsigned NetBiosListen(ncb* p, int lana, const char* callname, const char* localname) {
    return OpenSession(p, NCBLISTEN, lana, callname, localname);
}

unsigned NetBiosCall(ncb* p, int lana, const char* callname, const char* localname) {
    return OpenSession(p, NCBCALL, lana, callname, localname);
}

unsigned NetBiosSend(ncb* p, int lana, BYTE lsn_num, void* buffer, WORD length) {
    Prepare(p, NCBSEND, lana);
    p->ncb_lsn = lsn_num;
    SetBuffer(p, buffer, length);
    return Submit(p);
}

unsigned NetBiosPostRecv(ncb* p, int lana, BYTE lsn_num, void* buffer, WORD length) {
    Prepare(p, NCBRECV | ASYNCH, lana);
    p->ncb_lsn = lsn_num;
    SetBuffer(p, buffer, length);
    return Submit(p);
}

unsigned NetBiosAStat(ncb* p, int lana, const char* callname, void* buffer, WORD length) {
    Prepare(p, NCBASTAT, lana);
    std::memcpy(p->ncb_callname, callname, 16);
    SetBuffer(p, buffer, length);
    return Submit(p);
}

unsigned NetBiosSStat(ncb* p, int lana, const char* callname, void* buffer, WORD length) {
    Prepare(p, NCBSSTAT, lana);
    std::memcpy(p->ncb_name, callname, 16);
    SetBuffer(p, buffer, length);
    return Submit(p);
}

unsigned NetBiosOpen1() {
    // Without a handler there is nothing to interrupt, so the vector is tested before the probe is
    // submitted.
    if (GetInt5CVector() == nullptr) {
        return 1;
    }
    ncb probe;
    std::memset(&probe, 0, sizeof probe);
    probe.ncb_command = kUnknownCommand;
    // Only a refusal counts as an answer: a handler that returns 0 for the unknown command is
    // reported as no NetBIOS.
    return Submit(&probe) == NRC_ILLCMD ? 0 : 1;
}

unsigned NetBiosClose() {
    return 0;
}
