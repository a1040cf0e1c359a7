// Reads a 16-bit dialog template back into fields, independently of the
// resource compiler, so tests can check what the compiler wrote.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Walks a dialog template front to back and copies it into plain structs. TemplateReader::Read
// takes the header first, then as many items as its count byte says; the small readers beneath it
// advance one shared position, so fields must be read in stored order. Reading past the end
// throws, as do leftover bytes. The reader keeps only a pointer, so the buffer must outlive it,
// and one object serves one Read.
struct ReadItem {
    int x, y, cx, cy;
    std::uint16_t id;
    std::uint32_t style;
    std::uint8_t classCode;  // 0 when className is set
    std::string className;
    std::string text;
};

struct ReadDialog {
    std::uint32_t style;
    int x, y, cx, cy;
    std::string menu, className, caption;
    int pointSize = 0;
    std::string faceName;
    std::vector<ReadItem> items;
};

class TemplateReader {
  public:
    TemplateReader(const unsigned char* data, std::size_t size) : p_(data), size_(size) {}

    ReadDialog Read() {
        ReadDialog d;
        d.style = Dword();
        const int count = Byte();
        d.x = Short();
        d.y = Short();
        d.cx = Short();
        d.cy = Short();
        d.menu = Text();
        d.className = Text();
        d.caption = Text();
        if ((d.style & 0x40) != 0) {
            d.pointSize = Word();
            d.faceName = Text();
        }
        for (int i = 0; i < count; ++i) {
            d.items.push_back(Item());
        }
        if (pos_ != size_) {
            throw std::runtime_error("bytes left after the last item");
        }
        return d;
    }

  private:
    ReadItem Item() {
        ReadItem item;
        item.x = Short();
        item.y = Short();
        item.cx = Short();
        item.cy = Short();
        item.id = Word();
        item.style = Dword();
        item.classCode = 0;
        // Peek leaves the byte in place: 0x80 or above is a class code, while a lower one already
        // belongs to the name, or is its closing null.
        if (Peek() >= 0x80) {
            item.classCode = Byte();
        } else {
            item.className = Text();
        }
        item.text = Text();
        const int extra = Byte();
        // An overshoot is caught by the next read, or after the last item by the size check in
        // Read.
        pos_ += extra;
        return item;
    }
    unsigned Peek() {
        if (pos_ >= size_) {
            throw std::runtime_error("template ends early");
        }
        return p_[pos_];
    }
    unsigned Byte() {
        const unsigned v = Peek();
        ++pos_;
        return v;
    }
    std::uint16_t Word() {
        // The low byte gets its own statement because the operands of | have no fixed order of
        // evaluation; 0x34, 0x12 gives 0x1234.
        const unsigned lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }
    int Short() { return static_cast<std::int16_t>(Word()); }
    std::uint32_t Dword() {
        const std::uint32_t lo = Word();
        return lo | (static_cast<std::uint32_t>(Word()) << 16);
    }
    std::string Text() {
        std::string s;
        while (unsigned c = Byte()) {
            s += static_cast<char>(c);
        }
        return s;
    }

    const unsigned char* p_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
