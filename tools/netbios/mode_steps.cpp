#include "tools/netbios/mode_steps.h"

#include <cstdio>

#include "platform/dos/conio.h"
#include "tools/netbios/modes.h"
#include "tools/netbios/ncbcalls.h"

unsigned AddNameAs(ncb* main_ncb, bool group, const char* name, BYTE* name_num) {
    unsigned rc = 0;
    if (group) {
        rc = NetBiosAddGrName(main_ncb, kLana, name, name_num);
        std::printf("Add Group Name: x%02x\n", rc);
    } else {
        rc = NetBiosAddName(main_ncb, kLana, name, name_num);
        std::printf("Add Unique Name: x%02x\n", rc);
    }
    return rc;
}

void WaitForReceiveOrKey(const ncb* recv_ncb) {
    while (NcbCompletionCode(recv_ncb) == NRC_PENDING && !kbhit()) {
    }
}

void PrintReceived(const ncb* recv_ncb, const char* buffer, WORD size) {
    // The length comes from NetBIOS: never more than the buffer holds. The
    // bytes come from another node: on a terminal its controls show as dots.
    WORD n = recv_ncb->ncb_length < size ? recv_ncb->ncb_length : size;
    cputdata(buffer, n);
    std::printf("\n");
}
