/*
 * Turns a Mib into indented text, one key and value to a line. MibText walks the objects in the
 * order they are held and passes each field to FieldText; both append through Line to one growing
 * string, and nothing is sorted or checked on the way.
 */
#include "suite/mibdb/mib_text.h"

namespace mibdb {
namespace {

void Line(std::string& out, const char* indent, const char* key, const std::string& value) {
    out += indent;
    out += key;
    out += ' ';
    out += value;
    out += '\n';
}

void FieldText(std::string& out, const Field& f) {
    Line(out, "    ", "field", IdText(f.fid) + " " + f.name);
    Line(out, "        ", "offset", std::to_string(f.offset));
    Line(out, "        ", "length", std::to_string(f.length));
    // std::to_string promotes the BYTE to int, so a type of 3 is written as the digit 3.
    Line(out, "        ", "type", std::to_string(f.type));
    for (const EnumValue& v : f.values) {
        Line(out, "        ", "value", std::to_string(v.value) + " " + v.name);
    }
    if (!f.otherwise.empty()) {
        Line(out, "        ", "otherwise", f.otherwise);
    }
}

}  // namespace

std::string MibText(const Mib& mib) {
    std::string out;
    for (const Object& o : mib.objects) {
        Line(out, "", "object", IdText(o.oid) + " " + o.name);
        Line(out, "    ", "type", std::to_string(o.type));
        Line(out, "    ", "length", std::to_string(o.length));
        Line(out, "    ", "location", std::to_string(o.location));
        for (const Field& f : o.fields) {
            FieldText(out, f);
        }
    }
    return out;
}

}  // namespace mibdb
