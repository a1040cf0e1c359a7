// invops_worker: one program running one inventory operation on a store,
// for the tests that run several programs at once or kill one half-way.
//
//   invops_worker CONNECTION-TEXT [--kill-after-us N] OPERATION ARGUMENTS
//     delprod PROD-ID
//     addrule PROD-ID NAME EXT
//     addinst WKST-ID COUNT        ADD_INST of C:\DIR<i>\F<i>.EXE, i = 1..COUNT
//
// Prints "status N" (the first failure, or 0) and exits 0, or exits 2 on a
// usage error. With --kill-after-us the program kills itself with SIGKILL
// that many microseconds after connecting, wherever it then is.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: invops_worker CONNECTION-TEXT [--kill-after-us N] "
                 "(delprod PROD-ID | addrule PROD-ID NAME EXT | addinst WKST-ID COUNT)\n");
    return 2;
}

DWORD Number(const char* text) {
    return static_cast<DWORD>(std::strtoul(text, nullptr, 10));
}

WORD AddInstances(DWORD wkstId, DWORD count) {
    for (DWORD i = 1; i <= count; ++i) {
        std::string dir = "C:\\DIR" + std::to_string(i);
        std::string name = "F" + std::to_string(i);
        WORD status = ADD_INST(wkstId, opstest::MAKEPATH(dir.c_str()),
                               opstest::MAKEFILE(name.c_str(), "EXE", i));
        if (status != KV_OK) {
            return status;
        }
    }
    return KV_OK;
}

WORD Run(int argc, char** argv) {
    const std::string op = argv[0];
    if (op == "delprod" && argc == 2) {
        return DEL_PROD(Number(argv[1]));
    }
    if (op == "addrule" && argc == 4) {
        RULE_RECORD rule{};
        rule.PROD_ID = Number(argv[1]);
        SETFIELDTEXT(rule.NAME, argv[2]);
        SETFIELDTEXT(rule.EXT, argv[3]);
        return ADD_RULE(rule);
    }
    if (op == "addinst" && argc == 3) {
        return AddInstances(Number(argv[1]), Number(argv[2]));
    }
    return 0xFFFF;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    int next = 2;
    long killAfterUs = -1;
    if (std::strcmp(argv[next], "--kill-after-us") == 0 && argc > next + 2) {
        killAfterUs = std::strtol(argv[next + 1], nullptr, 10);
        next += 2;
    }
    char message[256] = "";
    if (KVCONNECT(argv[1], &USMGTCOMMHANDLE, message, sizeof message) != KV_OK) {
        std::fprintf(stderr, "invops_worker: cannot open the store: %s\n", message);
        return 1;
    }
    if (killAfterUs >= 0) {
        std::thread([killAfterUs] {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
            kill(getpid(), SIGKILL);
        }).detach();
    }
    WORD status = Run(argc - next, argv + next);
    if (status == 0xFFFF) {
        return Usage();
    }
    std::printf("status %u\n", status);
    KVDISCONNECT(USMGTCOMMHANDLE);
    return 0;
}
