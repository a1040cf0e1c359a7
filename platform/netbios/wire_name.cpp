#include "platform/netbios/wire_name.h"

#include <cstring>

namespace nbt {

namespace {

constexpr std::size_t kMaxScope = 200;
constexpr std::size_t kMaxWireName = 255;  // the longest domain name RFC 1035 allows
constexpr int kMaxPointerHops = 8;

BYTE Upper(BYTE c) {
    return (c >= 'a' && c <= 'z') ? static_cast<BYTE>(c - 'a' + 'A') : c;
}

// The 32 letters of the first label back into 16 bytes; false for a letter
// outside 'A'..'P' (either case, as some peers send lower case).
bool DecodeFirstLevel(const BYTE* label, NbName& name) {
    unsigned bad = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        // Clearing bit 5 makes 'a'..'p' 'A'..'P' and leaves every other
        // byte outside 'A'..'P'; as unsigned, anything but 0..15 is refused.
        unsigned hi = (label[2 * i] & 0xDFu) - 'A';
        unsigned lo = (label[2 * i + 1] & 0xDFu) - 'A';
        bad |= (hi | lo) & ~0x0Fu;
        name[i] = static_cast<BYTE>((hi << 4) | (lo & 0x0F));
    }
    return bad == 0;
}

}  // namespace

bool ValidScope(std::string_view scope) {
    if (scope.empty()) {
        return true;
    }
    if (scope.size() > kMaxScope) {
        return false;
    }
    std::size_t start = 0;
    while (start <= scope.size()) {
        std::size_t dot = scope.find('.', start);
        if (dot == std::string_view::npos) {
            dot = scope.size();
        }
        std::size_t n = dot - start;
        if (n == 0 || n > 63) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

std::size_t EncodedNameSize(std::string_view scope) {
    // The 32-byte label and its length byte, the scope's labels each with
    // its length byte (one more than the scope has dots), the zero byte.
    return 1 + 32 + (scope.empty() ? 0 : scope.size() + 1) + 1;
}

BYTE* EncodeNameAt(const NbName& name, std::string_view scope, BYTE* out) {
    *out++ = 32;
    for (BYTE b : name) {
        *out++ = static_cast<BYTE>('A' + (b >> 4));
        *out++ = static_cast<BYTE>('A' + (b & 0x0F));
    }
    std::size_t start = 0;
    while (start < scope.size()) {
        std::size_t dot = scope.find('.', start);
        if (dot == std::string_view::npos) {
            dot = scope.size();
        }
        *out++ = static_cast<BYTE>(dot - start);
        std::memcpy(out, scope.data() + start, dot - start);
        out += dot - start;
        start = dot + 1;
    }
    *out++ = 0;
    return out;
}

void EncodeName(const NbName& name, std::string_view scope, std::vector<BYTE>& out) {
    std::size_t at = out.size();
    out.resize(at + EncodedNameSize(scope));
    EncodeNameAt(name, scope, out.data() + at);
}

bool DecodeName(const BYTE* packet, std::size_t len, std::size_t& pos, WireName& out,
                bool allow_pointers) {
    std::size_t at = pos;
    std::size_t resume = 0;  // where the caller continues, once a pointer was taken
    bool jumped = false;
    int hops = 0;
    std::size_t total = 0;
    bool first = true;
    out.scope.clear();
    for (;;) {
        if (at >= len) {
            return false;
        }
        BYTE l = packet[at];
        if ((l & 0xC0) == 0xC0) {
            if (!allow_pointers || at + 1 >= len || ++hops > kMaxPointerHops) {
                return false;
            }
            std::size_t target = (static_cast<std::size_t>(l & 0x3F) << 8) | packet[at + 1];
            if (target >= at) {
                return false;  // only backwards: no loops
            }
            if (!jumped) {
                resume = at + 2;
            }
            jumped = true;
            at = target;
            continue;
        }
        if ((l & 0xC0) != 0) {
            return false;  // reserved label types
        }
        if (l == 0) {
            if (first) {
                return false;
            }
            pos = jumped ? resume : at + 1;
            return true;
        }
        if (at + 1 + l > len) {
            return false;
        }
        total += 1u + l;
        if (total > kMaxWireName) {
            return false;
        }
        if (first) {
            if (l != 32 || !DecodeFirstLevel(packet + at + 1, out.name)) {
                return false;
            }
            first = false;
        } else {
            if (!out.scope.empty()) {
                out.scope.push_back('.');
            }
            out.scope.append(reinterpret_cast<const char*>(packet + at + 1), l);
        }
        at += 1u + l;
    }
}

bool SameName(const NbName& a, const NbName& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

bool SameScope(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(static_cast<BYTE>(a[i])) != Upper(static_cast<BYTE>(b[i]))) {
            return false;
        }
    }
    return true;
}

NbName NameFrom(const BYTE* p) {
    NbName n{};
    std::memcpy(n.data(), p, n.size());
    return n;
}

}  // namespace nbt
