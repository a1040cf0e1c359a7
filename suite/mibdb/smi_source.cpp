// SMIv2 modules as a MIB. A table's row is an object with its columns as
// fields, and a group of scalars is an object with the scalars as fields;
// each field is as long as its type's values (OCTET STRING: its largest
// size) and follows the one before it.
#include "suite/mibdb/smi_source.h"

// smi.h names a parameter "class"; the name means nothing to a caller.
#define class smi_class
#include <smi.h>
#undef class

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "suite/mibdb/child_call.h"
#include "suite/mibdb/descriptions.h"
#include "suite/mibdb/mib_file.h"
#include "suite/mibdb/mib_text.h"
#include "suite/mibdb/mibdb.h"

namespace mibdb {
namespace {

using Oid = std::vector<unsigned>;

constexpr BYTE kTypeCfg = 1;  // a group of scalars
constexpr BYTE kTypeDyn = 3;  // a table's row
constexpr BYTE kText = 1, kNumber = 2, kId = 3, kBits = 6;
constexpr WORD kStringWithoutSize = 255;

// The first report of severity 2 or lower since Load last cleared it. Load puts it in brackets
// after the name of a module that cannot be loaded.
std::string g_firstError;
std::vector<std::string> g_missingModules;  // modules an import named that were not found

// The child's report is read line by line, so a line break inside a text would end its entry
// early; each one becomes a space.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// libsmi names a module it cannot find as `NAME'.
void NoteMissingModule(const char* message) {
    // The name runs from the first backquote to the next apostrophe: "`FOO-MIB'" gives FOO-MIB. A
    // null message, or one without both marks, is ignored.
    const char* open = message ? std::strchr(message, '`') : nullptr;
    const char* close = open ? std::strchr(open + 1, '\'') : nullptr;
    if (close == nullptr) {
        return;
    }
    std::string name(open + 1, close);
    // Several modules may import from the same absent one; it is listed once, in the order first
    // reported.
    if (std::find(g_missingModules.begin(), g_missingModules.end(), name) ==
        g_missingModules.end()) {
        g_missingModules.push_back(name);
    }
}

void CollectError(char* path, int line, int severity, char* message, char* tag) {
    // The tag is checked before the severity, so a module that is not found is noted whatever
    // severity its report has.
    if (tag && std::strcmp(tag, "module-not-found") == 0) {
        NoteMissingModule(message);
    }
    // Lower numbers are the more severe. Only the first such report is kept, since later ones
    // often follow from it.
    if (severity <= 2 && g_firstError.empty()) {
        g_firstError = OneLine(std::string(path ? path : "?") + ":" + std::to_string(line) + ": " +
                               (message ? message : "error"));
    }
}

Oid OidOf(const SmiNode* node) {
    return {node->oid, node->oid + node->oidlen};
}

// The identifier bytes of `oid` after `root`; false when they do not fit.
bool Relative(const Oid& oid, const Oid& root, Identifier& id) {
    // The identifier must have 1 to 8 components, so the root itself is refused. With root 1.3.6,
    // 1.3.6.2.1 becomes 2.1. Only lengths are compared here: the caller has to make sure that
    // `oid` lies under `root`.
    if (oid.size() <= root.size() || oid.size() - root.size() > id.size()) {
        return false;
    }
    id = {};
    for (std::size_t i = root.size(); i < oid.size(); ++i) {
        // A zero byte marks the end of an identifier, so a component of 0 could not be told from
        // padding, and one above 255 does not fit a byte. On false, `id` may be partly filled.
        if (oid[i] == 0 || oid[i] > 255) {
            return false;
        }
        id[i - root.size()] = static_cast<BYTE>(oid[i]);
    }
    return true;
}

// Type and length of a leaf's values, and its named values.
void Describe(SmiNode* leaf, Field& field) {
    SmiType* type = smiGetNodeType(leaf);
    SmiBasetype base = type ? type->basetype : SMI_BASETYPE_UNKNOWN;
    // Number of 4 bytes is the starting point: it stands for a leaf without a type and for the
    // base types the switch does not name, enumerations among them.
    field.type = kNumber;
    field.length = 4;
    switch (base) {
        case SMI_BASETYPE_OCTETSTRING: {
            field.type = kText;
            field.length = kStringWithoutSize;
            SmiUnsigned32 largest = 0;
            // A size may be given as several ranges, and the largest upper end counts: SIZE (0 |
            // 8..32) gives 32. With no range, or only a size of 0, the length stays 255.
            for (SmiRange* r = smiGetFirstRange(type); r; r = smiGetNextRange(r)) {
                largest = std::max(largest, r->maxValue.value.unsigned32);
            }
            if (largest > 0) {
                // Field lengths are 16-bit, so a larger size is cut to 65535 instead of wrapping
                // round to a small number.
                field.length = static_cast<WORD>(std::min<SmiUnsigned32>(largest, 0xFFFF));
            }
            break;
        }
        case SMI_BASETYPE_OBJECTIDENTIFIER:
            field.type = kId;
            field.length = 128 * 4;  // up to 128 sub-identifiers of 32 bits
            break;
        case SMI_BASETYPE_INTEGER64:
        case SMI_BASETYPE_UNSIGNED64:
        case SMI_BASETYPE_FLOAT64:
            field.length = 8;
            break;
        case SMI_BASETYPE_FLOAT128:
            field.length = 16;
            break;
        case SMI_BASETYPE_BITS:
            field.type = kBits;
            field.length = 1;
            break;
        default:
            break;
    }
    if (base == SMI_BASETYPE_ENUM || base == SMI_BASETYPE_BITS) {
        for (SmiNamedNumber* n = smiGetFirstNamedNumber(type); n; n = smiGetNextNamedNumber(n)) {
            std::int32_t value = n->value.value.integer32;
            field.values.push_back({value, n->name ? n->name : "?"});
            if (base == SMI_BASETYPE_BITS) {
                // Bits are numbered from 0, eight to a byte, so the highest named bit sets the
                // length: bit 7 needs 7 / 8 + 1 = 1 byte, bit 8 needs 2.
                field.length = std::max<WORD>(field.length, static_cast<WORD>(value / 8 + 1));
            }
        }
        field.otherwise = "not a named value";
    }
}

// An object together with the libsmi nodes that will become its fields. LeavesByParent fills the
// identifier, name, type and leaves; LayOut then adds the fields and the length.
struct Building {
    Object object;
    std::vector<SmiNode*> leaves;
};

// Gathers the leaves under the root by the node they hang from.
std::map<Oid, Building> LeavesByParent(const std::vector<std::string>& modules, const Oid& root,
                                       std::size_t& notShown) {
    // Keyed by the parent's full identifier. The map sorts these component by component, a shorter
    // one before those that extend it, and all share the root's prefix, so walking it gives the
    // objects in identifier order.
    std::map<Oid, Building> parents;
    for (const std::string& name : modules) {
        SmiModule* module = smiGetModule(name.c_str());
        for (SmiNode* leaf = smiGetFirstNode(module, SMI_NODEKIND_SCALAR | SMI_NODEKIND_COLUMN);
             leaf; leaf = smiGetNextNode(leaf, SMI_NODEKIND_SCALAR | SMI_NODEKIND_COLUMN)) {
            Oid oid = OidOf(leaf);
            // The length test comes first because std::equal reads as many components from `oid`
            // as the root has. Leaves outside the root are skipped without being counted.
            if (oid.size() <= root.size() || !std::equal(root.begin(), root.end(), oid.begin())) {
                continue;
            }
            SmiNode* parent = smiGetParentNode(leaf);
            Identifier id{};
            // A leaf hanging directly from the root ends here too, as its parent has no components
            // left after the root. The count goes up once for each leaf, not once for each parent.
            if (parent == nullptr || !Relative(OidOf(parent), root, id)) {
                ++notShown;
                continue;
            }
            Building& b = parents[OidOf(parent)];
            b.object.oid = id;
            b.object.name = parent->name ? parent->name : "?";
            b.object.type = parent->nodekind == SMI_NODEKIND_ROW ? kTypeDyn : kTypeCfg;
            b.leaves.push_back(leaf);
        }
    }
    return parents;
}

// The fields of an object, in sub-identifier order, one after the other.
void LayOut(Building& b, std::size_t& notShown) {
    // The leaves share a parent, so their identifiers differ only in the last component, and
    // sorting by it gives the field order a Mib requires.
    std::sort(b.leaves.begin(), b.leaves.end(),
              [](SmiNode* x, SmiNode* y) { return x->oid[x->oidlen - 1] < y->oid[y->oidlen - 1]; });
    unsigned offset = 0;
    for (SmiNode* leaf : b.leaves) {
        unsigned sub = leaf->oid[leaf->oidlen - 1];
        Field field;
        field.name = leaf->name ? leaf->name : "?";
        Describe(leaf, field);
        // A leaf left out does not move `offset`, so the next one kept takes its place: lengths 4,
        // left out, 8 give offsets 0 and 4 and an object length of 12. Keeping the sum within
        // 0xFFFF is what lets the casts to WORD below keep their value.
        if (sub == 0 || sub > 255 || offset + field.length > 0xFFFF ||
            FieldDescriptionSize(field) > MIB_DESCRIPTION_SIZE) {
            ++notShown;
            continue;
        }
        field.fid[0] = static_cast<BYTE>(sub);
        field.offset = static_cast<WORD>(offset);
        offset += field.length;
        b.object.fields.push_back(std::move(field));
    }
    b.object.length = static_cast<WORD>(offset);
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // `<=` lets a list ending in a comma go round once more with an empty part, which is dropped.
    // "A,,B," gives A and B; spaces are kept as part of a name.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string part = list.substr(start, comma == std::string::npos ? comma : comma - start);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

bool Load(const std::string& modules, std::vector<std::string>& loaded, std::string& error,
          const Send& send) {
    for (const std::string& name : Split(modules)) {
        // Sent before loading, so that if libsmi dies on the module the parent can still name it.
        send("module " + OneLine(name) + "\n");
        // Cleared for each module, so an error text never carries over from a module loaded
        // earlier.
        g_firstError.clear();
        char* module = smiLoadModule(name.c_str());
        if (module == nullptr) {
            error = "cannot load the SMI module " + name +
                    (g_firstError.empty() ? "" : " (" + g_firstError + ")");
            return false;
        }
        // smiLoadModule returns the module's own name, so a module listed both by name and by file
        // path is kept once and its leaves are not gathered twice.
        if (std::find(loaded.begin(), loaded.end(), module) == loaded.end()) {
            loaded.emplace_back(module);
        }
    }
    // Reached when the list is empty or holds nothing but commas.
    if (loaded.empty()) {
        error = "no SMI module named";
        return false;
    }
    return true;
}

// The imports of the modules that name nothing libsmi found, and the
// modules it could not find; empty when every import was found.
std::string MissingImports(const std::vector<std::string>& loaded) {
    std::string text;
    for (const std::string& name : loaded) {
        std::string names;
        for (SmiImport* i = smiGetFirstImport(smiGetModule(name.c_str())); i;
             i = smiGetNextImport(i)) {
            // An import counts as missing when it names no module or when libsmi cannot find the
            // module it names. The names are grouped by the importing module.
            if (i->module == nullptr || i->module[0] == '\0' || !smiGetModule(i->module)) {
                names += (names.empty() ? "" : ", ") + std::string(i->name ? i->name : "?");
            }
        }
        if (!names.empty()) {
            text += (text.empty() ? "" : "; ") + name + " imports " + names + " from nowhere";
        }
    }
    if (!g_missingModules.empty()) {
        std::string modules;
        for (const std::string& m : g_missingModules) {
            modules += (modules.empty() ? "" : ", ") + m;
        }
        text += (text.empty() ? "" : "; ") + std::string("modules not found: ") + modules;
    }
    return OneLine(text);
}

Mib Build(const std::vector<std::string>& loaded, SmiNode* rootNode, std::size_t& notShown) {
    Mib mib;
    // Objects are appended in the map's order, which is already identifier order. Both steps add
    // to the same `notShown`: the first for parents that do not fit, the second for single fields.
    for (auto& [oid, building] : LeavesByParent(loaded, OidOf(rootNode), notShown)) {
        LayOut(building, notShown);
        mib.objects.push_back(std::move(building.object));
    }
    return mib;
}

// In the child: loads the modules and sends what it finds, line by line:
// "module NAME" before each module is loaded, then "error TEXT", or
// "notshown N", "missing TEXT" and "mib" followed by the MIB as MIB text.
void ReadInChild(const std::string& modules, const std::string& root, const Send& send) {
    smiInit("corvane-mibdb");
    smiSetErrorHandler(CollectError);
    // Handler, level and flags have to be set after smiInit and before Load, since the reports
    // made while loading supply the error text and the list of modules not found.
    smiSetErrorLevel(2);
    smiSetFlags(smiGetFlags() | SMI_FLAG_ERRORS);  // reports from imported modules too
    std::vector<std::string> loaded;
    std::string error;
    if (!Load(modules, loaded, error, send)) {
        send("error " + OneLine(error) + "\n");
        return;
    }
    // With no module given, the node is looked up among all those loaded, which is why this has to
    // follow Load.
    SmiNode* rootNode = smiGetNode(nullptr, root.c_str());
    if (rootNode == nullptr) {
        send("error " + OneLine("no node " + root + " in the SMI modules") + "\n");
        return;
    }
    std::size_t notShown = 0;
    Mib mib = Build(loaded, rootNode, notShown);
    send("notshown " + std::to_string(notShown) + "\n");
    send("missing " + MissingImports(loaded) + "\n");
    // The MIB text goes last because ReadReport takes everything after the "mib" line as that
    // text, line breaks included.
    send("mib\n" + MibText(mib));
}

// What the child sent: true with the MIB text, or false with the error.
struct ChildReport {
    std::string module;  // the module being loaded last
    std::string error;
    std::string missing;
    std::size_t notShown = 0;
    bool hasMib = false;
    std::string mibText;
};

ChildReport ReadReport(std::string_view sent) {
    ChildReport report;
    // Reading stops at "mib", so lines of the MIB text are never taken for report keys.
    while (!sent.empty() && !report.hasMib) {
        std::size_t end = sent.find('\n');
        std::string_view line = sent.substr(0, end);
        // A last line without a line break, as a child that died while sending may leave, is still
        // read and ends the loop.
        sent = end == std::string_view::npos ? std::string_view{} : sent.substr(end + 1);
        // Only the first space separates key from value, so texts keep their own spaces. "missing
        // " with nothing after it gives an empty value, meaning every import was found.
        std::size_t space = line.find(' ');
        std::string_view key = line.substr(0, space);
        std::string value(space == std::string_view::npos ? "" : line.substr(space + 1));
        if (key == "module") {
            // Each "module" line replaces the one before, leaving the module that was being loaded
            // when the report ended.
            report.module = value;
        } else if (key == "error") {
            report.error = value;
        } else if (key == "missing") {
            report.missing = value;
        } else if (key == "notshown") {
            report.notShown = std::strtoul(value.c_str(), nullptr, 10);
        } else if (key == "mib") {
            report.hasMib = true;
            report.mibText = std::string(sent);
        }
    }
    return report;
}

std::string DeathText(const ChildOutcome& child) {
    // The failure text comes first, then the signal; the exit code is used only when neither
    // explains the end.
    if (!child.failure.empty()) {
        return child.failure;
    }
    if (child.signal != 0) {
        return std::string("libsmi crashed (") + strsignal(child.signal) + ")";
    }
    return "libsmi ended with exit code " + std::to_string(child.exitCode);
}

}  // namespace

bool ReadSmiModules(const std::string& modules, const std::string& root, Mib& out,
                    std::string& error, std::size_t& notShown, std::string& missing) {
    notShown = 0;
    missing.clear();
    // libsmi runs only in the child, so a crash on a module ends the child and not the calling
    // program, and the globals above are changed there alone. What it found comes back as text in
    // `child.sent`.
    ChildOutcome child = RunInChild([&](const Send& send) { ReadInChild(modules, root, send); });
    ChildReport report = ReadReport(child.sent);
    // An error the child reported itself says more than how it ended, so it is looked at first.
    if (!report.error.empty()) {
        error = report.error;
        return false;
    }
    // A MIB is accepted only from a child that ended normally with code 0, since one that died
    // while sending may have left the text cut short. If no module had been announced yet, the
    // whole list is named instead.
    if (!report.hasMib || child.signal != 0 || child.exitCode != 0) {
        error = "cannot read module " + (report.module.empty() ? modules : report.module) + ": " +
                DeathText(child);
        return false;
    }
    Mib mib;
    // Parsed into a local Mib, so `out`, `notShown` and `missing` receive the results only once
    // everything has succeeded; a failure leaves `out` as it was.
    if (!ParseMib(report.mibText, "the MIB of " + modules, mib, error)) {
        return false;
    }
    notShown = report.notShown;
    missing = report.missing;
    out = std::move(mib);
    return true;
}

}  // namespace mibdb
