// Send mode (s, sg, su) and receive mode (r, rg): a datagram per key.
#include <cstdio>
#include <cstring>

#include "platform/dos/conio.h"
#include "tools/netbios/mode_steps.h"
#include "tools/netbios/modes.h"
#include "tools/netbios/ncbcalls.h"

namespace {

// Doubles as the sign that no name was added: SendMode deletes its name at the end only if
// name_num has moved off this value.
constexpr BYTE kPermanentName = 1;

}  // namespace

int SendMode(char variant) {
    ncb main_ncb;
    BYTE name_num = kPermanentName;
    unsigned rc = 0;
    // Sixteen visible characters and a NUL, so sizeof text sends 17 bytes, NUL included; each key
    // replaces byte 0.
    char text[17] = "  - Hello World!";
    if (variant == 'g' || variant == 'u') {
        rc = AddNameAs(&main_ncb, variant == 'g', snd_name, &name_num);
    } else {
        std::printf("Use Permanent Name\n");
    }
    if (rc != 0) {
        return 1;
    }
    std::printf("Send Mode.  <ESC> - Quit\n");
    for (;;) {
        int key = getch();
        text[0] = static_cast<char>(key);
        if (key == kEsc) {
            break;
        }
        NetBiosSendDg(&main_ncb, kLana, name_num, dst_name, text, sizeof text);
        putch(key);
    }
    std::printf("\n");
    if (name_num != kPermanentName) {
        rc = NetBiosDelName(&main_ncb, kLana, snd_name);
        std::printf("Delete Name: x%02x\n", rc);
    }
    return 0;
}

int ReceiveMode(char variant) {
    ncb main_ncb;
    ncb recv_ncb;
    BYTE name_num = 0;
    char buffer[100];
    unsigned rc = AddNameAs(&main_ncb, variant == 'g', dst_name, &name_num);
    if (rc != 0) {
        return 1;
    }
    std::printf("Name Number x%02x\n", name_num);
    std::printf("Recieve Mode.  <ESC> - Quit\n");
    // recv_ncb and buffer belong to NetBIOS until the receive completes, so Cancel and Delete Name
    // go through the separate main_ncb.
    NetBiosPostRecvDg(&recv_ncb, kLana, name_num, buffer, sizeof buffer);
    for (;;) {
        WaitForReceiveOrKey(&recv_ncb);
        if (kbhit()) {
            if (getch() == kEsc) {
                rc = NetBiosCancel(&main_ncb, kLana, &recv_ncb);
                std::printf("Cancel: x%02x\n", rc);
                break;
            }
            // Any other key only shows a dot and falls through, so a datagram that arrived
            // meanwhile is still handled in this pass.
            std::printf(".");
        }
        BYTE done = NcbCompletionCode(&recv_ncb);
        if (done == NRC_PENDING) {
            continue;
        }
        // The failed receive is already complete, so there is nothing to cancel; the name is still
        // deleted below.
        if (done != 0) {
            std::printf("Receive NCB: x%02x\n", recv_ncb.ncb_retcode);
            break;
        }
        PrintReceived(&recv_ncb, buffer, sizeof buffer);
        // Posting clears the block, ncb_length included, so it must come after PrintReceived has
        // used that length.
        NetBiosPostRecvDg(&recv_ncb, kLana, name_num, buffer, sizeof buffer);
    }
    rc = NetBiosDelName(&main_ncb, kLana, dst_name);
    std::printf("Delete Name: x%02x\n", rc);
    return 0;
}
