// Listen mode (l, lg, lu) and call mode (c, cg, cu): a session between the
// two names, with a short message sent for every key typed on either side.
#include <cstdio>
#include <cstring>

#include "platform/dos/conio.h"
#include "tools/netbios/mode_steps.h"
#include "tools/netbios/modes.h"
#include "tools/netbios/ncbcalls.h"

namespace {

struct Role {
    const char* own_name;       // added with g / u, deleted at the end
    const char* first_message;  // after Listen or Call
    bool listen;
};

// Adds OWN as group (g) or unique (u) name; any other variant adds nothing.
bool AddOwnName(ncb* main_ncb, char variant, const char* own) {
    if (variant != 'g' && variant != 'u') {
        return true;
    }
    BYTE name_num = 0;
    if (AddNameAs(main_ncb, variant == 'g', own, &name_num) != 0) {
        return false;
    }
    std::printf("Name Number x%02x\n", name_num);
    return true;
}

// Exchanges messages until ESC or a receive error.
void Converse(ncb* main_ncb, BYTE lsn_num) {
    ncb recv_ncb;
    char cRecvBuf[100];
    char cSendBuf[12];
    std::memcpy(cSendBuf, "? was sent!", sizeof cSendBuf);
    NetBiosPostRecv(&recv_ncb, kLana, lsn_num, cRecvBuf, sizeof cRecvBuf);
    for (;;) {
        WaitForReceiveOrKey(&recv_ncb);
        if (kbhit()) {
            int key = getch();
            if (key == kEsc) {
                unsigned rc = NetBiosCancel(main_ncb, kLana, &recv_ncb);
                std::printf("Cancel: x%02x\n", rc);
                break;
            }
            cSendBuf[0] = static_cast<char>(key);
            NetBiosSend(main_ncb, kLana, lsn_num, cSendBuf, sizeof cSendBuf);
        }
        BYTE done = NcbCompletionCode(&recv_ncb);
        if (done == NRC_PENDING) {
            continue;
        }
        if (done == NRC_CMDTMO) {
            std::printf("Receive NCB Timed out\n");
            NetBiosPostRecv(&recv_ncb, kLana, lsn_num, cRecvBuf, sizeof cRecvBuf);
            continue;
        }
        if (done != 0) {
            std::printf("Receive NCB: x%02x\n", recv_ncb.ncb_retcode);
            break;
        }
        PrintReceived(&recv_ncb, cRecvBuf, sizeof cRecvBuf);
        NetBiosPostRecv(&recv_ncb, kLana, lsn_num, cRecvBuf, sizeof cRecvBuf);
    }
}

int RunSession(const Role& role, char variant) {
    ncb main_ncb;
    if (!AddOwnName(&main_ncb, variant, role.own_name)) {
        return 1;
    }
    unsigned rc = role.listen ? NetBiosListen(&main_ncb, kLana, snd_name, dst_name)
                              : NetBiosCall(&main_ncb, kLana, dst_name, snd_name);
    std::printf(role.first_message, rc);
    if (rc != 0) {
        return 1;
    }
    BYTE lsn_num = main_ncb.ncb_lsn;
    std::printf("Session Established: x%02x\n", lsn_num);
    Converse(&main_ncb, lsn_num);
    NetBiosHangUp(&main_ncb, kLana, lsn_num);
    rc = NetBiosDelName(&main_ncb, kLana, role.own_name);
    std::printf("Delete Name: x%02x\n", rc);
    return 0;
}

}  // namespace

int ListenMode(char variant) {
    return RunSession(Role{dst_name, "Listen Mode: x%02x\n", true}, variant);
}

int CallMode(char variant) {
    return RunSession(Role{snd_name, "Call Mode: x%02x\n", false}, variant);
}
