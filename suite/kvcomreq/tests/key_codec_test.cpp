// Encoded keys compare (memcmp, then length) in key order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "suite/kvcomreq/key_codec.h"

namespace {

using kv::KeyValue;

std::string Bytes(const KeyValue& v) {
    return std::string(reinterpret_cast<const char*>(v.bytes), v.size);
}

// Records of the file set with a name, extension and size.
std::vector<std::uint8_t> FileRecord(const char* name, const char* ext, std::uint32_t size) {
    std::vector<std::uint8_t> r(35, 0);
    std::memcpy(r.data() + 4, name, std::min<std::size_t>(std::strlen(name), 9));
    std::memcpy(r.data() + 13, ext, std::min<std::size_t>(std::strlen(ext), 4));
    std::memcpy(r.data() + 25, &size, 4);
    return r;
}

TEST(KeyCodec, FileIdentityKeyOrdersFieldByField) {
    const kv::KeyDef& key = kv::FindSet(2)->keys[1];
    // Each row sorts strictly before the next.
    const std::vector<std::vector<std::uint8_t>> ordered = {
        FileRecord("A", "", 0),  FileRecord("A", "", 255), FileRecord("A", "", 256),
        FileRecord("A", "B", 0), FileRecord("AB", "", 0),  FileRecord("ABCDEFGHI", "", 0),
        FileRecord("B", "", 0),  FileRecord("a", "", 0),   FileRecord("\xC4", "", 0),
    };
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        KeyValue a, b;
        kv::EncodeKey(key, ordered[i].data(), a);
        kv::EncodeKey(key, ordered[i + 1].data(), b);
        EXPECT_LT(Bytes(a), Bytes(b)) << "row " << i;
    }
    // A nine-character name fills its field: the extension is not read into it.
    auto full = FileRecord("ABCDEFGHI", "XYZ", 0);
    KeyValue v;
    kv::EncodeKey(kv::FindSet(2)->keys[3], full.data(), v);
    EXPECT_EQ(Bytes(v), std::string("ABCDEFGHI\0", 10));
}

TEST(KeyCodec, TitlesFoldCaseAndProbeMatchesEveryCaseVariant) {
    const kv::KeyDef& key = kv::FindSet(3)->keys[1];
    auto title = [](const char* text) {
        std::vector<std::uint8_t> r(575, 0);
        std::memcpy(r.data() + 4, text, std::strlen(text));
        return r;
    };
    std::vector<std::string> encoded;
    for (const char* t : {"\xC9t\xE9", "ALPHA", "Alpha", "alpha", "alphabet", "beta"}) {
        KeyValue v;
        kv::EncodeKey(key, title(t).data(), v);
        encoded.push_back(Bytes(v));
    }
    EXPECT_TRUE(std::is_sorted(encoded.begin() + 1, encoded.end()));
    EXPECT_GT(encoded[0], encoded.back());  // Latin-1 letters after ASCII ones

    KeyValue probe, upper, lower, longer;
    kv::EncodeProbe(key, title("aLPHa").data(), probe);
    kv::EncodeKey(key, title("ALPHA").data(), upper);
    kv::EncodeKey(key, title("alpha").data(), lower);
    kv::EncodeKey(key, title("alphabet").data(), longer);
    EXPECT_TRUE(upper.StartsWith(probe));
    EXPECT_TRUE(lower.StartsWith(probe));
    EXPECT_FALSE(longer.StartsWith(probe));
    EXPECT_LT(Bytes(probe), Bytes(upper));

    EXPECT_EQ(kv::FoldCase(0xC9), 0xE9);  // É
    EXPECT_EQ(kv::FoldCase(0xD7), 0xD7);  // multiplication sign
    EXPECT_EQ(kv::FoldCase(0x8A), 0x9A);  // Š
}

}  // namespace
