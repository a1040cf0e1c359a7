// The readable views of the record sets: one per set, with every field of
// the packed record decoded in plain SQL, so that the sqlite3 and psql
// clients show an administrator texts, numbers, ISO dates and times,
// attribute letters and link kinds. The packed record stays the only copy
// of the data; a view costs nothing until it is read.
//
// Decoded numbers have no index. So that a query can join the large sets
// through their indexes, the views of instances and links also show the
// stored key bytes that name a file ("file_key", "item_key"): equal bytes
// name the same file, and a join on them is an index look-up.
#include <cstdio>
#include <string>

#include "suite/kvcomreq/engine.h"

namespace kv {
namespace {

enum class Kind : std::uint8_t {
    RowId,     // the record's identifier (the row id)
    Number,    // little-endian unsigned, 1, 2 or 4 bytes
    Text,      // up to the terminator or the field's width, blanks trimmed
    Date,      // DOS date in the low 16 bits: YYYY-MM-DD, or NULL when invalid
    Time,      // DOS time in the low 16 bits: HH:MM:SS, or NULL when invalid
    Attr,      // attribute byte: four letters, A R H S or "-"
    LinkKind,  // link TYPE: "file" or "vendor"
    Hex,       // raw bytes as hexadecimal digits
    KeyBytes,  // bytes of a stored key column (offset and width within it)
};

struct Column {
    const char* name;
    Kind kind;
    std::uint16_t offset;
    std::uint16_t width;
    std::uint8_t key = 0;  // KeyBytes: the key whose column holds them
};

struct View {
    std::uint16_t set;
    const char* name;
    Column columns[16];
};

constexpr View kViews[] = {
    {1,
     "paths",
     {{"id", Kind::RowId, 0, 4}, {"path", Kind::Text, 4, 80}, {"tag", Kind::Number, 84, 1}}},
    {2,
     "files",
     {{"id", Kind::RowId, 0, 4},
      {"name", Kind::Text, 4, 9},
      {"ext", Kind::Text, 13, 4},
      {"date", Kind::Date, 17, 4},
      {"time", Kind::Time, 21, 4},
      {"size", Kind::Number, 25, 4},
      {"attributes", Kind::Attr, 29, 1},
      {"checksum", Kind::Number, 30, 4},
      {"tag", Kind::Number, 34, 1}}},
    {3,
     "products",
     {{"id", Kind::RowId, 0, 4},
      {"title", Kind::Text, 4, 50},
      {"category", Kind::Text, 54, 40},
      {"platform", Kind::Text, 94, 40},
      {"contact", Kind::Text, 134, 40},
      {"address", Kind::Text, 174, 200},
      {"notes", Kind::Text, 374, 200},
      {"tag", Kind::Number, 574, 1}}},
    {4,
     "vendors",
     {{"id", Kind::RowId, 0, 4},
      {"name", Kind::Text, 4, 50},
      {"contact", Kind::Text, 54, 40},
      {"address", Kind::Text, 94, 200},
      {"notes", Kind::Text, 294, 200},
      {"tag", Kind::Number, 494, 1}}},
    {5,
     "instances",
     {{"workstation", Kind::Number, 0, 4},
      {"path_id", Kind::Number, 4, 4},
      {"file_id", Kind::Number, 8, 4},
      {"file_key", Kind::KeyBytes, 0, 4, 3}}},
    {6,
     "links",
     {{"kind", Kind::LinkKind, 0, 1},
      {"item_id", Kind::Number, 1, 4},
      {"product_id", Kind::Number, 5, 4},
      {"rule_id", Kind::Number, 9, 4},
      {"item_key", Kind::KeyBytes, 1, 4, 0}}},
    {11,
     "rules",
     {{"id", Kind::RowId, 0, 4},
      {"product_id", Kind::Number, 4, 4},
      {"name", Kind::Text, 8, 9},
      {"ext", Kind::Text, 17, 4},
      {"flags", Kind::Number, 21, 2},
      {"date_from", Kind::Date, 23, 4},
      {"time_from", Kind::Time, 27, 4},
      {"size_from", Kind::Number, 31, 4},
      {"attributes", Kind::Attr, 35, 1},
      {"checksum_from", Kind::Number, 36, 4},
      {"date_to", Kind::Date, 40, 4},
      {"time_to", Kind::Time, 44, 4},
      {"size_to", Kind::Number, 48, 4},
      {"checksum_to", Kind::Number, 53, 4}}},
    {12,
     "workstations",
     {{"id", Kind::RowId, 0, 4},
      {"data_file_key", Kind::Hex, 4, 8},
      {"name", Kind::Text, 12, 64},
      {"scanned", Kind::Number, 76, 4}}},
    {13,
     "scans",
     {{"id", Kind::RowId, 0, 4},
      {"workstation_id", Kind::Number, 4, 4},
      {"serial", Kind::Number, 8, 4},
      {"started", Kind::Number, 12, 4},
      {"begun", Kind::Number, 16, 4},
      {"files", Kind::Number, 20, 4},
      {"complete", Kind::Number, 24, 1}}},
};

// The SQL of one engine for reading bytes out of the record column.
class Dialect {
  public:
    explicit Dialect(bool postgres) : postgres_(postgres) {
        // SQLite has no byte accessor: a byte's value is its position in
        // the blob of all 256 byte values, less one.
        for (int b = 0; b < 256; ++b) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", b);
            allBytes_ += hex;
        }
    }

    std::string Byte(int offset) const {
        if (postgres_) {
            return "get_byte(rec, " + std::to_string(offset) + ")::bigint";
        }
        return "(instr(X'" + allBytes_ + "', substr(rec, " + std::to_string(offset + 1) +
               ", 1)) - 1)";
    }

    std::string Number(int offset, int width) const {
        std::string sum = Byte(offset);
        for (int i = 1; i < width; ++i) {
            sum += " + " + Byte(offset + i) + " * " + std::to_string(1LL << (8 * i));
        }
        return "(" + sum + ")";
    }

    std::string Text(int offset, int width) const {
        std::string o = std::to_string(offset + 1);
        std::string w = std::to_string(width);
        if (postgres_) {
            std::string field = "substring(rec from " + o + " for " + w + ")";
            std::string nul = "position('\\x00'::bytea in " + field + ")";
            return "rtrim(convert_from(substring(rec from " + o + " for CASE WHEN " + nul +
                   " > 0 THEN " + nul + " - 1 ELSE " + w + " END), 'LATIN1'), ' ')";
        }
        std::string field = "substr(rec, " + o + ", " + w + ")";
        std::string nul = "instr(" + field + ", X'00')";
        return "rtrim(CAST(substr(rec, " + o + ", CASE WHEN " + nul + " > 0 THEN " + nul +
               " - 1 ELSE " + w + " END) AS TEXT), ' ')";
    }

    // Bytes of a key column: the column itself when they are all of it,
    // so that a comparison with it can use the key's index.
    std::string KeyBytes(const std::string& column, int offset, int width) const {
        if (offset == 0) {
            return column;
        }
        std::string o = std::to_string(offset + 1);
        std::string w = std::to_string(width);
        if (postgres_) {
            return "substring(" + column + " from " + o + " for " + w + ")";
        }
        return "substr(" + column + ", " + o + ", " + w + ")";
    }

    std::string Hex(int offset, int width) const {
        std::string o = std::to_string(offset + 1);
        std::string w = std::to_string(width);
        if (postgres_) {
            return "upper(encode(substring(rec from " + o + " for " + w + "), 'hex'))";
        }
        return "hex(substr(rec, " + o + ", " + w + "))";
    }

    // Zero-padded decimal of a small number.
    std::string Padded(const std::string& value, int digits) const {
        if (postgres_) {
            return "lpad((" + value + ")::text, " + std::to_string(digits) + ", '0')";
        }
        return "printf('%0" + std::to_string(digits) + "d', " + value + ")";
    }

  private:
    bool postgres_;
    std::string allBytes_;
};

std::string DateText(const Dialect& d, const std::string& v) {
    std::string day = "(" + v + " & 31)";
    std::string month = "((" + v + " >> 5) & 15)";
    std::string year = "(1980 + ((" + v + " >> 9) & 127))";
    return "CASE WHEN " + v + " < 65536 AND " + day + " > 0 AND " + month +
           " BETWEEN 1 AND 12 THEN " + d.Padded(year, 4) + " || '-' || " + d.Padded(month, 2) +
           " || '-' || " + d.Padded(day, 2) + " END";
}

std::string TimeText(const Dialect& d, const std::string& v) {
    std::string second = "((" + v + " & 31) * 2)";
    std::string minute = "((" + v + " >> 5) & 63)";
    std::string hour = "((" + v + " >> 11) & 31)";
    return "CASE WHEN " + v + " < 65536 AND " + second + " < 60 AND " + minute + " < 60 AND " +
           hour + " < 24 THEN " + d.Padded(hour, 2) + " || ':' || " + d.Padded(minute, 2) +
           " || ':' || " + d.Padded(second, 2) + " END";
}

std::string AttrText(const std::string& v) {
    std::string text;
    const struct {
        int bit;
        char letter;
    } letters[] = {{0x20, 'A'}, {0x01, 'R'}, {0x02, 'H'}, {0x04, 'S'}};
    for (const auto& l : letters) {
        text += std::string(text.empty() ? "" : " || ") + "CASE WHEN (" + v + " & " +
                std::to_string(l.bit) + ") <> 0 THEN '" + l.letter + "' ELSE '-' END";
    }
    return text;
}

const View* FindView(const SetDef& set) {
    for (const View& v : kViews) {
        if (v.set == set.number) {
            return &v;
        }
    }
    return nullptr;
}

}  // namespace

const char* ViewName(const SetDef& set) {
    const View* view = FindView(set);
    return view ? view->name : nullptr;
}

const char* ViewLastColumn(const SetDef& set) {
    const View* view = FindView(set);
    if (!view) {
        return nullptr;
    }
    const char* last = nullptr;
    for (const Column& c : view->columns) {
        if (!c.name) {
            break;
        }
        last = c.name;
    }
    return last;
}

std::string CreateViewSql(const SetDef& set, bool postgres) {
    const View* view = FindView(set);
    if (!view) {
        return {};
    }
    Dialect d(postgres);
    // The inner query takes the fields out of the record, the outer one
    // turns numbers into their texts.
    std::string inner, outer;
    for (const Column& c : view->columns) {
        if (!c.name) {
            break;
        }
        std::string name = c.name;
        std::string raw;
        std::string shown = name;
        switch (c.kind) {
            case Kind::RowId:
                raw = "rid";
                break;
            case Kind::Number:
                raw = d.Number(c.offset, c.width);
                break;
            case Kind::Text:
                raw = d.Text(c.offset, c.width);
                break;
            case Kind::Hex:
                raw = d.Hex(c.offset, c.width);
                break;
            case Kind::KeyBytes:
                raw = d.KeyBytes(KeyColumn(set, c.key), c.offset, c.width);
                break;
            case Kind::Date:
                raw = d.Number(c.offset, c.width);
                shown = DateText(d, name);
                break;
            case Kind::Time:
                raw = d.Number(c.offset, c.width);
                shown = TimeText(d, name);
                break;
            case Kind::Attr:
                raw = d.Byte(c.offset);
                shown = AttrText(name);
                break;
            case Kind::LinkKind:
                raw = d.Byte(c.offset);
                shown = "CASE " + name + " WHEN 102 THEN 'file' WHEN 118 THEN 'vendor' END";
                break;
        }
        const char* comma = inner.empty() ? "" : ", ";
        inner.append(comma).append(raw).append(" AS ").append(name);
        outer.append(comma).append(shown).append(" AS ").append(name);
    }
    // An older store's view is replaced: PostgreSQL replaces a view whose
    // new columns come after the old ones, SQLite only drops and creates.
    std::string name = view->name;
    std::string create = postgres ? "CREATE OR REPLACE VIEW " + name
                                  : "DROP VIEW IF EXISTS " + name + ";\nCREATE VIEW " + name;
    return create + " AS SELECT " + outer + " FROM (SELECT " + inner + " FROM " + set.table +
           ") AS decoded;\n";
}

}  // namespace kv
