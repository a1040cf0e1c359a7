/*
 * Turns a record's key fields into one byte string that sorts in key order. EncodeKey and
 * EncodeProbe share Encode, which appends field after field, and they differ only at a
 * case-insensitive text, where a probe stops. Stored keys hold these bytes, so a change here,
 * FoldCase included, can put existing rows out of step with new look-ups.
 */
#include "suite/kvcomreq/key_codec.h"

namespace kv {
namespace {

// Appends with a bound check; every key of the catalogue fits, the check
// keeps a mistake in the catalogue from writing past the buffer.
void Put(KeyValue& out, std::uint8_t byte) {
    if (out.size < KeyValue::kCapacity) {
        out.bytes[out.size++] = byte;
    }
}

std::uint16_t TextLength(const std::uint8_t* field, std::uint16_t width) {
    const void* nul = std::memchr(field, 0, width);
    return nul ? static_cast<std::uint16_t>(static_cast<const std::uint8_t*>(nul) - field) : width;
}

void PutNumber(KeyValue& out, const std::uint8_t* field, std::uint16_t width) {
    // Numbers lie in the record low byte first, so they are copied from the end: 258, stored as 02
    // 01 00 00, becomes 00 00 01 02 and sorts after 255.
    for (int i = width - 1; i >= 0; --i) {
        Put(out, field[i]);
    }
}

void PutText(KeyValue& out, const std::uint8_t* field, std::uint16_t length, bool fold) {
    for (std::uint16_t i = 0; i < length; ++i) {
        Put(out, fold ? FoldCase(field[i]) : field[i]);
    }
    Put(out, 0);
}

void Encode(const KeyDef& key, const std::uint8_t* record, KeyValue& out, bool probe) {
    out.size = 0;
    for (int i = 0; i < key.fieldCount; ++i) {
        const KeyField& f = key.fields[i];
        const std::uint8_t* field = record + f.offset;
        switch (f.kind) {
            case FieldKind::Number:
                PutNumber(out, field, f.width);
                break;
            case FieldKind::Text:
                PutText(out, field, TextLength(field, f.width), false);
                break;
            case FieldKind::TextNoCase: {
                std::uint16_t length = TextLength(field, f.width);
                PutText(out, field, length, true);
                if (probe) {
                    // Ends the whole encoding, not just this field, because a stored key continues
                    // with the exact text: "Ab" gives the probe 61 62 00 and the key 61 62 00 41
                    // 62 00.
                    return;
                }
                PutText(out, field, length, false);
                break;
            }
        }
    }
}

}  // namespace

std::uint8_t FoldCase(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<std::uint8_t>(c + 0x20);
    }
    // Latin-1 capitals À..Þ except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<std::uint8_t>(c + 0x20);
    }
    // These capitals are not 0x20 away from their small letters. 0xDF (ß) also arrives here and
    // stays unchanged; adding 0x20 would turn it into ÿ.
    switch (c) {
        case 0x8A:
            return 0x9A;  // Š
        case 0x8C:
            return 0x9C;  // Œ
        case 0x8E:
            return 0x9E;  // Ž
        case 0x9F:
            return 0xFF;  // Ÿ
        default:
            return c;
    }
}

void EncodeKey(const KeyDef& key, const std::uint8_t* record, KeyValue& out) {
    Encode(key, record, out, false);
}

void EncodeProbe(const KeyDef& key, const std::uint8_t* record, KeyValue& out) {
    Encode(key, record, out, true);
}

}  // namespace kv
