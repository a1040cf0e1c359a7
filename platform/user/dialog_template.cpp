// Reading the 16-bit dialog template with every read bounded by its size.
#include "platform/user/dialog_template.h"

#include <cstring>

namespace user {
namespace {

// Decodes a dialog template from raw bytes into a DialogTemplate. Reader keeps a position in the
// caller's data, which it does not copy, and its methods check the remaining size before they
// read. ParseDialogTemplate reads the header, the names and the optional font, then calls ReadItem
// once for each control. The fields have no markers, so the order of reads is the format, and a
// failed read ends the parse with false.
class Reader {
  public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool Byte(BYTE& v) {
        if (pos_ + 1 > size_) {
            return false;
        }
        v = data_[pos_++];
        return true;
    }
    bool Word(WORD& v) {
        if (pos_ + 2 > size_) {
            return false;
        }
        // The low byte comes first: 0x34 0x12 gives 0x1234.
        v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Int(int& v) {
        WORD w;
        if (!Word(w)) {
            return false;
        }
        // The cast keeps the sign, so 0xFFFF becomes -1 and coordinates can be negative.
        v = static_cast<INT16>(w);
        return true;
    }
    bool Dword(DWORD& v) {
        WORD lo, hi;
        // The low word is stored first. If just the high word is missing, the position has already
        // moved, so a reader that failed cannot be used to try again.
        if (!Word(lo) || !Word(hi)) {
            return false;
        }
        v = MAKELONG(lo, hi);
        return true;
    }
    bool String(std::string& s) {
        // The search for the terminator covers just the bytes that are left; a string without one
        // inside the data is an error.
        const void* end = pos_ < size_ ? std::memchr(data_ + pos_, 0, size_ - pos_) : nullptr;
        if (!end) {
            return false;
        }
        size_t n = static_cast<const BYTE*>(end) - (data_ + pos_);
        s.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        // Moves past the terminator as well, to the start of the next field.
        pos_ += n + 1;
        return true;
    }
    // A string, or 0xFF and a 16-bit number.
    bool NameOrOrdinal(std::string& s, bool& isOrdinal, WORD& ordinal) {
        isOrdinal = false;
        // The bytes FF 05 00 give ordinal 5 and the text "#5". For a plain string the ordinal
        // argument is left untouched.
        if (pos_ < size_ && data_[pos_] == 0xFF) {
            ++pos_;
            isOrdinal = true;
            if (!Word(ordinal)) {
                return false;
            }
            s = "#" + std::to_string(ordinal);
            return true;
        }
        return String(s);
    }
    bool Bytes(std::vector<BYTE>& out, size_t n) {
        if (pos_ + n > size_) {
            return false;
        }
        out.assign(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return true;
    }
    // Looks without moving. At the end it gives 0, so ReadItem takes the string path, where the
    // read fails.
    BYTE Peek() const { return pos_ < size_ ? data_[pos_] : 0; }

  private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

const char* PredefinedClass(BYTE code) {
    switch (code) {
        case 0x80:
            return "BUTTON";
        case 0x81:
            return "EDIT";
        case 0x82:
            return "STATIC";
        case 0x83:
            return "LISTBOX";
        case 0x84:
            return "SCROLLBAR";
        case 0x85:
            return "COMBOBOX";
        default:
            return nullptr;
    }
}

bool ReadItem(Reader& r, DialogItemTemplate& item) {
    if (!r.Int(item.x) || !r.Int(item.y) || !r.Int(item.cx) || !r.Int(item.cy) ||
        !r.Word(item.id) || !r.Dword(item.style)) {
        return false;
    }
    // A first byte with the high bit set is a class code in place of a name: 0x81 alone means
    // EDIT, with no terminator after it.
    if (r.Peek() & 0x80) {
        BYTE code = 0;
        if (!r.Byte(code)) {
            return false;
        }
        const char* name = PredefinedClass(code);
        // An unknown predefined code keeps a name no class has, so creation fails.
        item.className = name ? name : "#" + std::to_string(code);
    } else if (!r.String(item.className)) {
        return false;
    }
    if (!r.NameOrOrdinal(item.text, item.textIsOrdinal, item.ordinal)) {
        return false;
    }
    // The length is one byte, so an item carries at most 255 bytes of creation data; 0 gives an
    // empty vector.
    BYTE extra;
    if (!r.Byte(extra)) {
        return false;
    }
    return r.Bytes(item.extra, extra);
}

}  // namespace

bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out) {
    if (!data) {
        return false;
    }
    Reader r(data, size);
    BYTE count;
    // The chain stops at the first failed read, and its order must stay that of the data. On
    // failure out may be partly filled, so callers have to check the result before using it.
    if (!r.Dword(out.style) || !r.Byte(count) || !r.Int(out.x) || !r.Int(out.y) || !r.Int(out.cx) ||
        !r.Int(out.cy)) {
        return false;
    }
    bool ordinal;
    WORD number;
    if (!r.NameOrOrdinal(out.menu, ordinal, number) || !r.String(out.className) ||
        !r.String(out.caption)) {
        return false;
    }
    // The font fields are present just when this bit is set; reading them without it would take
    // the first item's bytes for a font. Otherwise pointSize and face keep the values they had.
    if (out.style & 0x40 /* DS_SETFONT */) {
        if (!r.Word(out.pointSize) || !r.String(out.face)) {
            return false;
        }
    }
    // The count came from one byte, so a damaged template can ask for no more than 255 items here.
    out.items.resize(count);
    for (auto& item : out.items) {
        if (!ReadItem(r, item)) {
            return false;
        }
    }
    return true;
}

}  // namespace user
