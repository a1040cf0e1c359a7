// Lays out descriptions in the caller's buffer. An object description:
//
//   0   _MibObjectDescription (37 bytes)
//   37  the name: 2-byte length, the characters, NUL
//
// A field description:
//
//   0   _MibFieldDescription (59 bytes)
//   59  the name (as above)
//       with values: the 4-byte values, then the 2-byte offsets of their
//       names, then the names, then the text for any other value
#include "suite/mibdb/descriptions.h"

#include <cstring>
#include <vector>

#include "suite/mibdb/mibdb.h"

namespace mibdb {
namespace {

// Must agree with what Layout::Text appends: "on" takes 2 + 2 + 1 = 5 bytes, an empty text 3.
std::size_t TextSize(const std::string& text) {
    return 2 + text.size() + 1;
}

// Appends to a description being built; the size was checked beforehand.
class Layout {
  public:
    // Room for the header is set aside first, so every offset handed out counts from the start of
    // the description.
    explicit Layout(std::size_t headerSize) : bytes_(headerSize, 0) {}

    WORD Offset() const { return static_cast<WORD>(bytes_.size()); }

    // Returns the place of the length word, not of the first character; the length leaves out the
    // NUL.
    WORD Text(const std::string& text) {
        WORD at = Offset();
        Word(static_cast<WORD>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
        return at;
    }
    // Low byte first: 0x1234 is stored as 34 12.
    void Word(WORD value) {
        bytes_.push_back(static_cast<BYTE>(value));
        bytes_.push_back(static_cast<BYTE>(value >> 8));
    }
    void Dword(std::uint32_t value) {
        Word(static_cast<WORD>(value));
        Word(static_cast<WORD>(value >> 16));
    }
    void PutWord(std::size_t at, WORD value) {
        bytes_[at] = static_cast<BYTE>(value);
        bytes_[at + 1] = static_cast<BYTE>(value >> 8);
    }

    template <typename Header>
    WORD Deliver(const Header& header, BYTE* buffer, WORD size, WORD* length) {
        // The header goes in last because its offsets are known only once the texts are laid out.
        std::memcpy(bytes_.data(), &header, sizeof header);
        // On either failure the caller's buffer and *length stay untouched.
        if (buffer == nullptr || bytes_.size() > size) {
            return buffer == nullptr ? MIB_BADARGUMENT : MIB_BUFFERSMALL;
        }
        std::memcpy(buffer, bytes_.data(), bytes_.size());
        if (length) {
            *length = Offset();
        }
        return MIB_OK;
    }

  private:
    std::vector<BYTE> bytes_;
};

}  // namespace

std::size_t ObjectDescriptionSize(const Object& object) {
    return sizeof(_MibObjectDescription) + TextSize(object.name);
}

// Counts what WriteFieldDescription lays out, and must change with it. A field "ab" with values
// "on" and "off" and no other text takes 59 + 5, then 6 + 5 and 6 + 6, then 3: 90 bytes.
std::size_t FieldDescriptionSize(const Field& field) {
    std::size_t size = sizeof(_MibFieldDescription) + TextSize(field.name);
    if (!field.values.empty()) {
        for (const EnumValue& v : field.values) {
            size += 4 + 2 + TextSize(v.name);
        }
        size += TextSize(field.otherwise);
    }
    return size;
}

WORD WriteObjectDescription(const Object& object, const Object* next, BYTE* buffer, WORD size,
                            WORD* length) {
    _MibObjectDescription d{};
    std::memcpy(d.bMOD_OID, object.oid.data(), MIB_ID_SIZE);
    // After the last object the next identifier stays all zero, which no object read from a MIB
    // file can have, as its components start at 1.
    if (next) {
        std::memcpy(d.bMOD_NextOID, next->oid.data(), MIB_ID_SIZE);
    }
    d.usMOD_Length = object.length;
    d.ucMOD_Type = object.type;
    d.ucMOD_Location = object.location;
    Layout layout(sizeof d);
    d.usMOD_NameOffset = layout.Text(object.name);
    return layout.Deliver(d, buffer, size, length);
}

WORD WriteFieldDescription(const Object& object, const Field& field, const Field* next,
                           BYTE* buffer, WORD size, WORD* length) {
    _MibFieldDescription d{};
    std::memcpy(d.bMFD_OID, object.oid.data(), MIB_ID_SIZE);
    std::memcpy(d.bMFD_FID, field.fid.data(), MIB_ID_SIZE);
    // The next field is one of the same object, so the chain ends with the object's last field and
    // does not lead into the next object.
    if (next) {
        std::memcpy(d.bMFD_NextOID, object.oid.data(), MIB_ID_SIZE);
        std::memcpy(d.bMFD_NextFID, next->fid.data(), MIB_ID_SIZE);
    }
    d.ucMFD_Type = field.type;
    d.usMFD_FieldOffset = field.offset;
    d.usMFD_Length = field.length;
    d.ulMFD_NumberOfEnums = static_cast<DWORD>(field.values.size());
    Layout layout(sizeof d);
    d.usMFD_NameOffset = layout.Text(field.name);
    // Without values the three offsets stay 0, a place inside the header and so never that of a
    // table, and the text for other values is not written.
    if (!field.values.empty()) {
        d.usMFD_EnumValuesOffset = layout.Offset();
        for (const EnumValue& v : field.values) {
            layout.Dword(static_cast<std::uint32_t>(v.value));
        }
        d.usMFD_EnumOffsetsOffset = layout.Offset();
        for (std::size_t i = 0; i < field.values.size(); ++i) {
            layout.Word(0);  // filled in below, once the name's place is known
        }
        for (std::size_t i = 0; i < field.values.size(); ++i) {
            // For the 90-byte example the values lie at 64, this table at 72, and the names at 76
            // and 81. PutWord indexes the bytes only after Text has returned, so growth during the
            // append does no harm.
            layout.PutWord(d.usMFD_EnumOffsetsOffset + 2 * i, layout.Text(field.values[i].name));
        }
        d.usMFD_EnumMissingOffset = layout.Text(field.otherwise);
    }
    return layout.Deliver(d, buffer, size, length);
}

}  // namespace mibdb
