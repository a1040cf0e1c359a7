// String tables are stored in blocks of 16 strings: block b holds strings
// 16 * (b - 1) .. 16 * (b - 1) + 15, each as a length byte and its characters.
#include "platform/kernel/rc/script_model.h"

namespace corvane::rc {

std::vector<Resource> EncodeStringBlocks(const Script& script) {
    std::map<std::uint16_t, std::vector<const std::string*>> blocks;
    for (const auto& [id, text] : script.strings) {
        auto& block = blocks[static_cast<std::uint16_t>(id / 16 + 1)];
        block.resize(16, nullptr);
        block[id % 16] = &text;
    }
    std::vector<Resource> out;
    for (const auto& [number, strings] : blocks) {
        Resource r;
        r.type = kTypeString;
        r.name.isNumber = true;
        r.name.number = number;
        for (const std::string* s : strings) {
            const size_t n = s == nullptr ? 0 : s->size();
            r.data.push_back(static_cast<unsigned char>(n));
            if (s != nullptr) {
                r.data.insert(r.data.end(), s->begin(), s->end());
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace corvane::rc
