// NETBIOS: the NetBIOS test program. One mode word selects an exercise;
// every NetBIOS return code is printed as it goes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/netbios/modes.h"
#include "tools/netbios/ncbcalls.h"

namespace {

void Usage() {
    std::printf("NetBios Test Program\n\n");
    std::printf("    Syntax: NetBios s      - Send Mode (Permanent Name)\n");
    std::printf("            NetBios sg     - Send Mode (Group Name)\n");
    std::printf("            NetBios su     - Send Mode (Unique Name)\n");
    std::printf("            NetBios r      - Recieve Mode (Unique Name)\n");
    std::printf("            NetBios rg     - Recieve Mode (Group Name)\n");
    std::printf("\n");
    std::printf("            NetBios d      - Delete All Names\n");
    std::printf("\n");
    std::printf("            NetBios l[ug]  - Listen Mode\n");
    std::printf("            NetBios c[ug]  - Call Mode\n");
    std::printf("\n");
    std::printf("            NetBios S      - Status\n");
    std::printf("            NetBios D num  - Delete Name\n");
}

// The number of mode D: decimal digits only, so that a typing error never
// deletes name number 0 or another name by accident.
bool ParseNameNumber(const char* text, BYTE& out) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    unsigned long v = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        v = v * 10 + static_cast<unsigned long>(*p - '0');
        if (v > 255) {
            return false;  // name numbers are one byte
        }
    }
    out = static_cast<BYTE>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered, so that every message reaches a terminal or a pipe at once,
    // in order with the characters written one by one.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2) {
        Usage();
        return 1;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        Usage();
        return 0;
    }
    unsigned rc = NetBiosOpen1();
    if (rc != 0) {
        std::printf("NetBios error: x%02x\n", rc);
        return 1;
    }
    const char* mode = argv[1];
    char variant = mode[0] != '\0' ? mode[1] : '\0';
    int code = 0;
    switch (mode[0]) {
        case 's':
            code = SendMode(variant);
            break;
        case 'r':
            code = ReceiveMode(variant);
            break;
        case 'l':
            code = ListenMode(variant);
            break;
        case 'c':
            code = CallMode(variant);
            break;
        case 'd':
            code = DeleteMode();
            break;
        case 'S':
            code = StatusMode();
            break;
        case 'D': {
            BYTE number = 0;
            if (!ParseNameNumber(argc > 2 ? argv[2] : nullptr, number)) {
                Usage();
                return 1;
            }
            code = DeleteByNumberMode(number);
            break;
        }
        default:
            break;
    }
    if (code != 0) {
        return code;
    }
    NetBiosClose();
    return 0;
}
