// nbresident: keeps a NetBIOS engine loaded for the programs of this node,
// as the NetBIOS of a DOS machine stays resident between programs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/netbios/engine.h"
#include "platform/netbios/resident.h"

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "usage: nbresident [SOCKET]\n\n"
            "Runs the NetBIOS engine and serves it on the Unix socket SOCKET (default:\n"
            "$CORVANE_NB_RESIDENT). Programs started with CORVANE_NB_RESIDENT set to the\n"
            "same path use this engine, so their names and sessions outlive them.\n"
            "The engine's settings are the CORVANE_NB_* variables.\n");
        return 0;
    }
    const char* env = std::getenv("CORVANE_NB_RESIDENT");
    std::string path = argc > 1 ? argv[1] : (env != nullptr ? env : "");
    if (path.empty()) {
        std::fprintf(stderr, "nbresident: no socket path (argument or CORVANE_NB_RESIDENT)\n");
        return 2;
    }
    nbt::Engine* engine = nbt::DefaultEngine();
    if (engine == nullptr) {
        return 1;  // DefaultEngine has said why
    }
    std::string error;
    if (!nbt::ServeResident(*engine, path, error)) {
        std::fprintf(stderr, "nbresident: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
