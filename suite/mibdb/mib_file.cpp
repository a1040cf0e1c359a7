// The MIB file reader: one keyword a line, checked as it is read and again
// when an object is complete, so that every error names the line at fault.
#include "suite/mibdb/mib_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <optional>
#include <set>

#include "suite/mibdb/descriptions.h"
#include "suite/mibdb/mibdb.h"

namespace mibdb {
namespace {

// Thrown with the line at fault; caught once by ParseMib.
struct FileError {
    int line;
    std::string message;
};

// The position gives the stored type, counted from 1: CFG is 1 and FI is 9. Reordering or
// inserting words changes the types handed out.
constexpr const char* kObjectTypes[] = {"CFG", "ST", "DYN", "SE", "INI", "SYS", "TRP", "PE", "FI"};

struct FieldType {
    const char* word;
    BYTE value;
};
constexpr FieldType kFieldTypes[] = {{"text", 1},  {"number", 2}, {"id", 3},
                                     {"date", 4},  {"time", 5},   {"bits", 6},
                                     {"bytes", 7}, {"char", 8},   {"group", MIB_FIELD_GROUP}};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // The carriage return is dropped at the end only, which lets files with CRLF line ends read
    // like the others.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word of s.
std::string_view Word(std::string_view& s) {
    // Takes the word off the caller's view: "3.1  Disk Drive" gives "3.1" and leaves "Disk Drive",
    // whose inner blanks stay. When no blank follows, the rest becomes empty.
    s = Trim(s);
    std::size_t end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
    return word;
}

// A field as read so far. The flags tell a missing keyword from one given as 0, and the line lets
// an error found only at the field's end point back to its start.
struct PendingField {
    Field field;
    int line = 0;
    bool hasOffset = false, hasLength = false, hasType = false, hasOtherwise = false;
};

// An object as read so far, with its fields in file order until FinishObject sorts them. The set
// of identifiers finds duplicates before that.
struct PendingObject {
    Object object;
    int line = 0;
    bool hasType = false, hasLength = false, hasLocation = false;
    std::vector<PendingField> fields;
    std::set<Identifier> fieldIds;
};

// Turns lines into objects. Each keyword fills the object or field last started; starting the next
// one, or Finish, checks the one before, and a completed object moves into the Mib. Any error
// leaves by exception, so a Reader that has thrown is not used further.
class Reader {
  public:
    explicit Reader(Mib& mib) : mib_(mib) {}

    void Line(int number, std::string_view text) {
        // Set before anything can fail, since Fail reports this number.
        line_ = number;
        std::string_view rest = Trim(text);
        // A # starts a comment only as the first character of a line; after a name it is part of
        // the name.
        if (rest.empty() || rest.front() == '#') {
            return;
        }
        std::string_view key = Word(rest);
        if (key == "object") {
            StartObject(rest);
        } else if (key == "field") {
            StartField(rest);
        } else if (key == "type") {
            Type(rest);
        } else if (key == "length") {
            Length(rest);
        } else if (key == "location") {
            // CurrentObject throws when no object can take the keyword, so object_ may be used on
            // the next line. Location is optional: its flag serves only to refuse a second one.
            SetOnce(CurrentObject("location").hasLocation, "location");
            object_->object.location = static_cast<BYTE>(Number(rest, 0, 255, "location"));
        } else if (key == "offset") {
            // CurrentField also points field_ at the open field, which the next line relies on.
            SetOnce(CurrentField("offset").hasOffset, "offset");
            field_->field.offset = static_cast<WORD>(Number(rest, 0, 0xFFFF, "offset"));
        } else if (key == "value") {
            Value(rest);
        } else if (key == "otherwise") {
            SetOnce(CurrentField("otherwise").hasOtherwise, "otherwise");
            field_->field.otherwise = std::string(rest);
        } else {
            Fail("unknown keyword '" + std::string(key) + "'");
        }
    }

    void Finish() {
        // No further object line follows the last object, so it is completed here.
        FinishObject();
        // The lookups by identifier search this list by halves and need it sorted; the file may
        // give objects in any order.
        std::sort(mib_.objects.begin(), mib_.objects.end(),
                  [](const Object& a, const Object& b) { return a.oid < b.oid; });
    }

  private:
    [[noreturn]] void Fail(const std::string& message) const { throw FileError{line_, message}; }
    [[noreturn]] static void FailAt(int line, const std::string& message) {
        throw FileError{line, message};
    }

    void SetOnce(bool& given, const char* what) const {
        if (given) {
            Fail(std::string(what) + " given twice");
        }
        given = true;
    }

    PendingObject& CurrentObject(const char* what) {
        if (!object_) {
            Fail(std::string(what) + " before the first object");
        }
        // Once a field is open, type and length belong to it, so the object's own keywords must
        // all come before its first field.
        if (!object_->fields.empty()) {
            Fail(std::string(what) + " of the object after its first field");
        }
        return *object_;
    }

    PendingField& CurrentField(const char* what) {
        if (!object_ || object_->fields.empty()) {
            Fail(std::string(what) + " outside a field");
        }
        // Taken afresh each time, because adding a field can move the whole vector.
        field_ = &object_->fields.back();
        return *field_;
    }

    long long Number(std::string_view text, long long low, long long high, const char* what) const {
        std::string_view word = Word(text);
        // Refuses a second word, as in "offset 4 5". The view is a copy, so the caller's text is
        // not consumed.
        if (!text.empty()) {
            Fail(std::string("unexpected text after the ") + what);
        }
        bool negative = !word.empty() && word.front() == '-';
        if (negative) {
            word.remove_prefix(1);
        }
        int base = 10;
        // A bare "0x" is too short to count as hexadecimal; it is read as decimal and fails at the
        // x.
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            word.remove_prefix(2);
            base = 16;
        }
        unsigned long long magnitude = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
        // The end must be reached, or "12ab" would pass as 12. A number too large for 64 bits is
        // refused here as well, and so is a second minus sign.
        if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
            Fail(std::string("the ") + what + " is not a number");
        }
        // Compared unsigned, before the casts: 18446744073709551615 would otherwise turn into -1.
        // The extra 1 for negatives is only a loose bound; the check against low below decides.
        if (magnitude > static_cast<unsigned long long>(high) + (negative ? 1 : 0)) {
            Fail(std::string("the ") + what + " is out of range");
        }
        long long value =
            negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        if (value < low || value > high) {
            Fail(std::string("the ") + what + " is out of range");
        }
        return value;
    }

    // "3.1.1.9": one to eight components of 1 to 255.
    Identifier ParseIdentifier(std::string_view text, const char* what) const {
        // Unused components stay 0, which marks the end of the identifier for Depth and sorts 3.1
        // before 3.1.1. That is why a component of 0 is refused.
        Identifier id{};
        std::size_t count = 0;
        while (true) {
            std::size_t dot = text.find('.');
            std::string_view part = text.substr(0, dot);
            unsigned value = 0;
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
            // The empty part catches "3..1" and a trailing dot.
            if (part.empty() || ec != std::errc() || end != part.data() + part.size() ||
                value == 0 || value > 255) {
                Fail(std::string("bad ") + what + " identifier (components 1 to 255, dotted)");
            }
            // Tested before the store, so a ninth component never reaches past the array.
            if (count == id.size()) {
                Fail(std::string("the ") + what + " identifier has more than 8 components");
            }
            id[count++] = static_cast<BYTE>(value);
            if (dot == std::string_view::npos) {
                return id;
            }
            text.remove_prefix(dot + 1);
        }
    }

    void StartObject(std::string_view rest) {
        // The previous object is completed first, and its errors name its own lines rather than
        // this one.
        FinishObject();
        pending_.emplace();
        object_ = &*pending_;
        field_ = nullptr;
        object_->line = line_;
        // Word takes the identifier off rest, so what remains is the name, blanks included.
        object_->object.oid = ParseIdentifier(Word(rest), "object");
        object_->object.name = std::string(rest);
        if (rest.empty()) {
            Fail("the object has no name");
        }
        // Remembers identifiers over the whole file, so duplicates need not be neighbours to be
        // found.
        if (!objectIds_.insert(object_->object.oid).second) {
            Fail("object " + IdText(object_->object.oid) + " is defined twice");
        }
    }

    void StartField(std::string_view rest) {
        if (!object_) {
            Fail("field before the first object");
        }
        // FinishField looks at the last field in the list, so it must run before the new one is
        // appended.
        FinishField();
        PendingField& f = object_->fields.emplace_back();
        field_ = &f;
        f.line = line_;
        f.field.fid = ParseIdentifier(Word(rest), "field");
        f.field.name = std::string(rest);
        if (rest.empty()) {
            Fail("the field has no name");
        }
        if (!object_->fieldIds.insert(f.field.fid).second) {
            Fail("field " + IdText(f.field.fid) + " is defined twice");
        }
    }

    void Type(std::string_view rest) {
        // With a field open the keyword is the field's, otherwise the object's, and each has its
        // own list of words.
        if (object_ && !object_->fields.empty()) {
            PendingField& f = CurrentField("type");
            SetOnce(f.hasType, "type");
            f.field.type = TypeValue(rest, false);
        } else {
            SetOnce(CurrentObject("type").hasType, "type");
            object_->object.type = TypeValue(rest, true);
        }
    }

    BYTE TypeValue(std::string_view text, bool ofObject) const {
        std::string_view word = Trim(text);
        if (ofObject) {
            for (std::size_t i = 0; i < std::size(kObjectTypes); ++i) {
                if (word == kObjectTypes[i]) {
                    return static_cast<BYTE>(i + 1);
                }
            }
        } else {
            for (const FieldType& t : kFieldTypes) {
                if (word == t.word) {
                    return t.value;
                }
            }
        }
        // A type without a word may be given as a number, such as 200 or 0x10. It has to start
        // with a digit, so "-1" is reported as an unknown type.
        if (word.empty() || (word.front() < '0' || word.front() > '9')) {
            Fail("unknown type '" + std::string(word) + "'");
        }
        return static_cast<BYTE>(Number(word, 0, 255, "type"));
    }

    void Length(std::string_view rest) {
        WORD value = static_cast<WORD>(Number(rest, 0, 0xFFFF, "length"));
        if (object_ && !object_->fields.empty()) {
            SetOnce(CurrentField("length").hasLength, "length");
            field_->field.length = value;
        } else {
            SetOnce(CurrentObject("length").hasLength, "length");
            object_->object.length = value;
        }
    }

    void Value(std::string_view rest) {
        PendingField& f = CurrentField("value");
        EnumValue v;
        // Accepts both signed and unsigned spellings of 32 bits: -1 and 0xFFFFFFFF are stored as
        // the same value.
        v.value = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(Number(Word(rest), -2147483648LL, 0xFFFFFFFFLL, "value")));
        v.name = std::string(rest);
        if (v.name.empty()) {
            Fail("the value has no name");
        }
        f.field.values.push_back(std::move(v));
    }

    void FinishField() {
        if (!object_ || object_->fields.empty()) {
            return;
        }
        // Checks the last field, once nothing more can be added to it; offset, length and type are
        // required, though 0 is a valid offset or length.
        const PendingField& f = object_->fields.back();
        const char* missing = !f.hasOffset   ? "offset"
                              : !f.hasLength ? "length"
                              : !f.hasType   ? "type"
                                             : nullptr;
        if (missing) {
            FailAt(f.line, "field " + IdText(f.field.fid) + " has no " + missing);
        }
        if (f.field.type == MIB_FIELD_GROUP && !f.field.values.empty()) {
            FailAt(f.line, "group field " + IdText(f.field.fid) + " cannot have values");
        }
        // Each value and the text for other values add to the size, so it is known only now.
        // Refusing an oversized field here also keeps the 16-bit offsets of its description from
        // wrapping.
        if (FieldDescriptionSize(f.field) > MIB_DESCRIPTION_SIZE) {
            FailAt(f.line, "the description of field " + IdText(f.field.fid) +
                               " does not fit in 2048 bytes");
        }
    }

    void FinishObject() {
        // Nothing is pending before the first object, nor in a file of comments only, which gives
        // a MIB without objects.
        if (!pending_) {
            return;
        }
        // Must come before the sort, after which the last field in the list need not be the last
        // one read.
        FinishField();
        PendingObject& p = *pending_;
        if (!p.hasType || !p.hasLength) {
            FailAt(p.line,
                   "object " + IdText(p.object.oid) + " has no " + (p.hasType ? "length" : "type"));
        }
        if (ObjectDescriptionSize(p.object) > MIB_DESCRIPTION_SIZE) {
            FailAt(p.line, "the description of object " + IdText(p.object.oid) +
                               " does not fit in 2048 bytes");
        }
        // Both the search for the parent in CheckPlace and the later lookups by field identifier
        // need this order.
        std::sort(
            p.fields.begin(), p.fields.end(),
            [](const PendingField& a, const PendingField& b) { return a.field.fid < b.field.fid; });
        // Every place is checked before any field is moved out, because CheckPlace searches this
        // same list.
        for (const PendingField& f : p.fields) {
            CheckPlace(p, f);
        }
        for (PendingField& f : p.fields) {
            p.object.fields.push_back(std::move(f.field));
        }
        mib_.objects.push_back(std::move(p.object));
        // Destroys what object_ and field_ point to, so both are cleared along with it.
        pending_.reset();
        object_ = nullptr;
        field_ = nullptr;
    }

    // A field lies inside its object, and a sub-field inside a group field.
    static void CheckPlace(const PendingObject& p, const PendingField& f) {
        const Field& field = f.field;
        // One past the field's last byte, wider than 16 bits: offset 65535 with length 10 ends at
        // 65545 instead of wrapping to 9. In an object of 64 bytes, offset 60 with length 4 just
        // fits.
        unsigned end = unsigned{field.offset} + field.length;
        if (end > p.object.length) {
            FailAt(f.line, "field " + IdText(field.fid) + " ends at " + std::to_string(end) +
                               ", past the object's length " + std::to_string(p.object.length));
        }
        int depth = Depth(field.fid);
        if (depth == 1) {
            return;
        }
        // The parent is the identifier without its last component: 3.1.2 has depth 3, and clearing
        // index 2 gives 3.1. As each field is checked against its direct parent, nesting holds
        // over every level.
        Identifier parentId = field.fid;
        parentId[depth - 1] = 0;
        // The fields are sorted by identifier by now.
        auto parent = std::lower_bound(
            p.fields.begin(), p.fields.end(), parentId,
            [](const PendingField& q, const Identifier& id) { return q.field.fid < id; });
        if (parent == p.fields.end() || parent->field.fid != parentId ||
            parent->field.type != MIB_FIELD_GROUP) {
            FailAt(f.line, "field " + IdText(field.fid) + " needs a group field " +
                               IdText(parentId) + " (type group)");
        }
        const Field& g = parent->field;
        // A group at 10 with length 8 ends at 18. A field at 16 fits with length 2, but with
        // length 3 it would end at 19.
        if (field.offset < g.offset || end > unsigned{g.offset} + g.length) {
            FailAt(f.line,
                   "field " + IdText(field.fid) + " lies outside its group " + IdText(parentId));
        }
    }

    Mib& mib_;
    std::set<Identifier> objectIds_;
    int line_ = 0;
    std::optional<PendingObject> pending_;
    // Points into pending_, or is null between objects.
    PendingObject* object_ = nullptr;
    PendingField* field_ = nullptr;
};

}  // namespace

int Depth(const Identifier& id) {
    int n = 0;
    // The bound is tested first, since an identifier of eight components has no 0 to stop at.
    while (n < static_cast<int>(id.size()) && id[n] != 0) {
        ++n;
    }
    return n;
}

std::string IdText(const Identifier& id) {
    std::string text;
    for (int i = 0; i < Depth(id); ++i) {
        text += (i ? "." : "") + std::to_string(id[i]);
    }
    return text;
}

bool ParseMib(std::string_view text, const std::string& source, Mib& out, std::string& error) {
    // Built apart and moved out only at the end, so a text with an error leaves out unchanged.
    Mib mib;
    Reader reader(mib);
    int number = 0;
    try {
        while (!text.empty()) {
            std::size_t end = text.find('\n');
            // Lines count from 1. A last line without a newline is read too, and a final newline
            // adds no empty line.
            reader.Line(++number, text.substr(0, end));
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        }
        reader.Finish();
    } catch (const FileError& e) {
        error = source + ":" + std::to_string(e.line) + ": " + e.message;
        return false;
    }
    out = std::move(mib);
    return true;
}

// Only a regular file is read: a FIFO or a device would block or never end.
// It is looked at before it is opened, and again once open (without waiting,
// whatever it is by then), so a file swapped in between is refused too.
bool ReadMibFile(const std::string& path, Mib& out, std::string& error) {
    struct stat info {};
    // A path that cannot be looked at passes here, and the failing open reports it.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The descriptor is tested first, so fstat is not called on a failed open.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + (fd < 0 ? ": cannot read the MIB file" : ": not a regular file");
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    std::string text;
    char buffer[65536];
    ssize_t n = 0;
    // An interrupted read is tried again. The loop ends with 0 at the end of the file or with -1
    // on an error, told apart after the close so that the descriptor is released either way.
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    if (n < 0) {
        error = path + ": cannot read the MIB file";
        return false;
    }
    return ParseMib(text, path, out, error);
}

}  // namespace mibdb
