// Steps that several modes of NETBIOS take alike.
#pragma once

#include "platform/netbios/netbios.h"

// Adds NAME as a group or a unique name, prints "Add Group Name: x%02x" or
// "Add Unique Name: x%02x", stores its number in NAME_NUM and returns the code.
unsigned AddNameAs(ncb* main_ncb, bool group, const char* name, BYTE* name_num);

// Waits while the receive in RECV_NCB is pending and no key is waiting.
void WaitForReceiveOrKey(const ncb* recv_ncb);

// Prints what a completed receive put in BUFFER (of SIZE bytes), and a line
// feed: as it is into a pipe or file, with its controls as dots on a terminal.
void PrintReceived(const ncb* recv_ncb, const char* buffer, WORD size);
