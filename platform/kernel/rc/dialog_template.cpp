// The 16-bit dialog template: DWORD style, BYTE item count, WORD x, y, cx,
// cy, menu, class and caption as NUL-terminated strings, then point size and
// face name when DS_SETFONT is set; each item: WORD x, y, cx, cy, id, DWORD
// style, class (one byte 0x80.. or a string), text, BYTE extra count.
#include "platform/kernel/rc/script_model.h"
#include "platform/kernel/rc/style_names.h"

namespace corvane::rc {
namespace {

class Writer {
  public:
    void Byte(std::uint8_t v) { out.push_back(v); }
    void Word(std::uint16_t v) {
        Byte(v & 0xFF);
        Byte(v >> 8);
    }
    void Dword(std::uint32_t v) {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    void Text(const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        Byte(0);
    }
    std::vector<unsigned char> out;
};

}  // namespace

std::vector<unsigned char> EncodeDialog(const Dialog& d) {
    Writer w;
    w.Dword(d.style);
    w.Byte(static_cast<std::uint8_t>(d.items.size()));
    w.Word(d.x);
    w.Word(d.y);
    w.Word(d.cx);
    w.Word(d.cy);
    w.Text(d.menu);
    w.Text(d.className);
    w.Text(d.caption);
    if ((d.style & kDsSetFont) != 0) {
        w.Word(d.pointSize);
        w.Text(d.faceName);
    }
    for (const DialogItem& item : d.items) {
        w.Word(item.x);
        w.Word(item.y);
        w.Word(item.cx);
        w.Word(item.cy);
        w.Word(item.id);
        w.Dword(item.style);
        if (item.classCode != 0) {
            w.Byte(item.classCode);
        } else {
            w.Text(item.className);
        }
        w.Text(item.text);
        w.Byte(0);  // no creation data
    }
    return w.out;
}

}  // namespace corvane::rc
