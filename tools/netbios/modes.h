// The modes of NETBIOS, each returning the program's exit code.
#pragma once

#include "platform/base/win16types.h"

// The two NetBIOS names the test uses: 16 visible bytes and a NUL.
extern const char dst_name[17];  // "Corvane Server  ", the receiving side
extern const char snd_name[17];  // "Sender Test     ", the sending side

constexpr int kEsc = 0x1B;
constexpr int kLana = 0;

int SendMode(char variant);
int ReceiveMode(char variant);
int ListenMode(char variant);
int CallMode(char variant);
int DeleteMode();
int StatusMode();
int DeleteByNumberMode(BYTE number);
