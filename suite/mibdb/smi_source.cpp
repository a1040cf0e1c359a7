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
#include <map>
#include <vector>

#include "suite/mibdb/descriptions.h"
#include "suite/mibdb/mibdb.h"

namespace mibdb {
namespace {

using Oid = std::vector<unsigned>;

constexpr BYTE kTypeCfg = 1;  // a group of scalars
constexpr BYTE kTypeDyn = 3;  // a table's row
constexpr BYTE kText = 1, kNumber = 2, kId = 3, kBits = 6;
constexpr WORD kStringWithoutSize = 255;

std::string g_firstError;

void CollectError(char* path, int line, int severity, char* message, char* /*tag*/) {
    if (severity <= 2 && g_firstError.empty()) {
        g_firstError = std::string(path ? path : "?") + ":" + std::to_string(line) + ": " +
                       (message ? message : "error");
    }
}

Oid OidOf(const SmiNode* node) {
    return {node->oid, node->oid + node->oidlen};
}

// The identifier bytes of `oid` after `root`; false when they do not fit.
bool Relative(const Oid& oid, const Oid& root, Identifier& id) {
    if (oid.size() <= root.size() || oid.size() - root.size() > id.size()) {
        return false;
    }
    id = {};
    for (std::size_t i = root.size(); i < oid.size(); ++i) {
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
    field.type = kNumber;
    field.length = 4;
    switch (base) {
        case SMI_BASETYPE_OCTETSTRING: {
            field.type = kText;
            field.length = kStringWithoutSize;
            SmiUnsigned32 largest = 0;
            for (SmiRange* r = smiGetFirstRange(type); r; r = smiGetNextRange(r)) {
                largest = std::max(largest, r->maxValue.value.unsigned32);
            }
            if (largest > 0) {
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
                field.length = std::max<WORD>(field.length, static_cast<WORD>(value / 8 + 1));
            }
        }
        field.otherwise = "not a named value";
    }
}

struct Building {
    Object object;
    std::vector<SmiNode*> leaves;
};

// Gathers the leaves under the root by the node they hang from.
std::map<Oid, Building> LeavesByParent(const std::vector<std::string>& modules, const Oid& root,
                                       std::size_t& notShown) {
    std::map<Oid, Building> parents;
    for (const std::string& name : modules) {
        SmiModule* module = smiGetModule(name.c_str());
        for (SmiNode* leaf = smiGetFirstNode(module, SMI_NODEKIND_SCALAR | SMI_NODEKIND_COLUMN);
             leaf; leaf = smiGetNextNode(leaf, SMI_NODEKIND_SCALAR | SMI_NODEKIND_COLUMN)) {
            Oid oid = OidOf(leaf);
            if (oid.size() <= root.size() || !std::equal(root.begin(), root.end(), oid.begin())) {
                continue;
            }
            SmiNode* parent = smiGetParentNode(leaf);
            Identifier id{};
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
    std::sort(b.leaves.begin(), b.leaves.end(),
              [](SmiNode* x, SmiNode* y) { return x->oid[x->oidlen - 1] < y->oid[y->oidlen - 1]; });
    unsigned offset = 0;
    for (SmiNode* leaf : b.leaves) {
        unsigned sub = leaf->oid[leaf->oidlen - 1];
        Field field;
        field.name = leaf->name ? leaf->name : "?";
        Describe(leaf, field);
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

bool Load(const std::string& modules, std::vector<std::string>& loaded, std::string& error) {
    for (const std::string& name : Split(modules)) {
        g_firstError.clear();
        char* module = smiLoadModule(name.c_str());
        if (module == nullptr) {
            error = "cannot load the SMI module " + name +
                    (g_firstError.empty() ? "" : " (" + g_firstError + ")");
            return false;
        }
        loaded.emplace_back(module);
    }
    if (loaded.empty()) {
        error = "no SMI module named";
        return false;
    }
    return true;
}

}  // namespace

bool ReadSmiModules(const std::string& modules, const std::string& root, Mib& out,
                    std::string& error, std::size_t& notShown) {
    notShown = 0;
    smiInit("corvane-mibdb");
    smiSetErrorHandler(CollectError);
    smiSetErrorLevel(2);
    std::vector<std::string> loaded;
    bool ok = Load(modules, loaded, error);
    SmiNode* rootNode = ok ? smiGetNode(nullptr, root.c_str()) : nullptr;
    if (ok && rootNode == nullptr) {
        error = "no node " + root + " in the SMI modules";
        ok = false;
    }
    if (ok) {
        Mib mib;
        for (auto& [oid, building] : LeavesByParent(loaded, OidOf(rootNode), notShown)) {
            LayOut(building, notShown);
            mib.objects.push_back(std::move(building.object));
        }
        std::sort(mib.objects.begin(), mib.objects.end(),
                  [](const Object& a, const Object& b) { return a.oid < b.oid; });
        out = std::move(mib);
    }
    smiExit();
    return ok;
}

}  // namespace mibdb
