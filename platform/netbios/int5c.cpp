// Interrupt 5Ch: its vector and NetBiosSubmit.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/netbios/engine.h"
#include "platform/netbios/netbios.h"
#include "platform/netbios/resident.h"

namespace {

// Control blocks go from NetBiosSubmit to the handler in a replaceable vector; the default handler
// passes them to the engine, or answers NRC_OPENERR when there is none.
void EngineService(ncb* block) {
    nbt::Engine* engine = nbt::DefaultEngine();
    if (engine == nullptr) {
        NcbPublish(block, NRC_OPENERR);
        return;
    }
    engine->Submit(block);
}

std::atomic<Int5CHandler>& Vector() {
    // Set up once, at first use, so later changes to the environment have no effect. Absence needs
    // exactly "1" and wins over the resident setting, which accepts any non-empty text, even "0".
    static std::atomic<Int5CHandler> vector{[] {
        const char* absent = std::getenv("CORVANE_NB_ABSENT");
        if (absent != nullptr && std::strcmp(absent, "1") == 0) {
            return static_cast<Int5CHandler>(nullptr);
        }
        const char* resident = std::getenv("CORVANE_NB_RESIDENT");
        if (resident != nullptr && *resident != '\0') {
            return &nbt::ResidentService;
        }
        return &EngineService;
    }()};
    return vector;
}

}  // namespace

Int5CHandler GetInt5CVector() {
    return Vector().load();
}

void SetInt5CVector(Int5CHandler handler) {
    Vector().store(handler);
}

unsigned NetBiosSubmit(ncb* block) {
    // Loaded once for both test and call, so a concurrent SetInt5CVector(nullptr) cannot slip in
    // between.
    Int5CHandler handler = GetInt5CVector();
    if (handler == nullptr) {
        // Calling through a null vector would crash a DOS machine; here the
        // block is answered "NetBIOS not loaded".
        NcbPublish(block, NRC_OPENERR);
        return NRC_OPENERR;
    }
    handler(block);
    return NcbReturnCode(block);
}
