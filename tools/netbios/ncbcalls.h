// NCB request wrappers: one small function per NetBIOS command the test
// program uses. Each clears the whole NCB, sets the command, the adapter
// number and the fields it needs, submits the block through interrupt 5Ch
// and returns the NetBIOS return code. Names are always 16 bytes (blank
// padded by the caller); exactly 16 bytes are copied, NULs included.
#pragma once

#include "platform/netbios/netbios.h"

unsigned NetBiosAddName(ncb* pncb, int lana, const char* name, BYTE* name_num);
unsigned NetBiosAddGrName(ncb* pncb, int lana, const char* name, BYTE* name_num);
unsigned NetBiosDelName(ncb* pncb, int lana, const char* name);
unsigned NetBiosSendDg(ncb* pncb, int lana, BYTE name_num, const char* call_name, void* buffer,
                       WORD length);
// No-wait: returns the code at once (as a rule 0xFF); the block completes later.
unsigned NetBiosPostRecvDg(ncb* pncb, int lana, BYTE name_num, void* buffer, WORD length);
unsigned NetBiosCancel(ncb* pncb, int lana, ncb* trg_ncb);
unsigned NetBiosHangUp(ncb* pncb, int lana, BYTE lsn);
unsigned NetBiosListen(ncb* pncb, int lana, const char* callname, const char* localname);
unsigned NetBiosCall(ncb* pncb, int lana, const char* callname, const char* localname);
unsigned NetBiosSend(ncb* pncb, int lana, BYTE lsn_num, void* buffer, WORD length);
// No-wait, like NetBiosPostRecvDg.
unsigned NetBiosPostRecv(ncb* pncb, int lana, BYTE lsn_num, void* buffer, WORD length);
unsigned NetBiosAStat(ncb* pncb, int lana, const char* callname, void* buffer, WORD length);
// CALLNAME is the local name whose sessions are wanted (it goes in ncb_name).
unsigned NetBiosSStat(ncb* pncb, int lana, const char* callname, void* buffer, WORD length);

// 0 when a NetBIOS answers (the unknown command 0x7F draws 0x03), else 1.
unsigned NetBiosOpen1();
unsigned NetBiosClose();
