/*
 * Keeps a list of the resource tables of loaded objects and answers lookups by object, type and
 * name. Tables come and go through RegisterResourceTable() and UnregisterResourceTable(), and both
 * lookups walk them with VisitEntries(). One mutex guards the list, but the tables themselves are
 * borrowed, not copied.
 */
#include "platform/kernel/resource_registry.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/kernel/module_table.h"

namespace corvane::kernel {

struct Table {
    const ResourceEntry* entries;
    std::size_t count;
    const void* linkMap;
};

struct Registry {
    std::mutex mutex;
    std::vector<Table> tables;
};

// Created on first use, so a static registrar can call in before this file's own statics would be
// set up.
Registry& TheRegistry() {
    static auto* registry = new Registry;  // outlives the tables' registrars
    return *registry;
}

namespace {

// A resource name or type as asked for: a number, or a name.
struct Key {
    bool isNumber;
    std::uint16_t number;
    const char* text;
};

// Turns #123 into the number 123, while #12a and #70000 stay names. The digit test matters because
// strtoul would also accept a space or sign. The text is borrowed from the caller.
Key KeyOf(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        return {true, static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name)), nullptr};
    }
    if (name[0] == '#' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        char* end = nullptr;
        unsigned long n = std::strtoul(name + 1, &end, 10);
        if (*end == '\0' && n <= 0xFFFF) {
            return {true, static_cast<std::uint16_t>(n), nullptr};
        }
    }
    return {false, 0, name};
}

bool SameText(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    // True only if both strings ended together, so a prefix does not match.
    return *a == *b;
}

// A null text marks a numbered entry; numbers and names never match each other.
bool Matches(const Key& key, const char* text, std::uint16_t number) {
    if (key.isNumber) {
        return text == nullptr && number == key.number;
    }
    return text != nullptr && SameText(text, key.text);
}

}  // namespace

namespace {

// Calls `visit` with each entry of type `type` of the object's tables, in
// order, until it answers true.
template <typename VISIT>
void VisitEntries(const void* linkMap, LPCSTR type, VISIT visit) {
    const Key typeKey = KeyOf(type);
    Registry& r = TheRegistry();
    // Held while visit runs, so a visitor must not call back into the registry: the mutex is not
    // recursive.
    std::lock_guard lock(r.mutex);
    for (const Table& table : r.tables) {
        if (table.linkMap != linkMap) {
            continue;
        }
        for (std::size_t i = 0; i < table.count; ++i) {
            const ResourceEntry& e = table.entries[i];
            if (Matches(typeKey, e.typeName, e.typeId) && visit(e)) {
                return;
            }
        }
    }
}

}  // namespace

// The entry is returned after the lock is released, so it is usable only while its table's module
// stays loaded.
const ResourceEntry* FindResourceEntry(const void* linkMap, LPCSTR type, LPCSTR name) {
    if (linkMap == nullptr || type == nullptr || name == nullptr) {
        return nullptr;
    }
    const Key nameKey = KeyOf(name);
    const ResourceEntry* found = nullptr;
    VisitEntries(linkMap, type, [&](const ResourceEntry& e) {
        found = Matches(nameKey, e.name, e.nameId) ? &e : nullptr;
        return found != nullptr;
    });
    return found;
}

std::vector<std::string> ResourceNames(const void* linkMap, LPCSTR type) {
    std::vector<std::string> names;
    if (linkMap == nullptr || type == nullptr) {
        return names;
    }
    VisitEntries(linkMap, type, [&](const ResourceEntry& e) {
        names.push_back(e.name ? std::string(e.name) : "#" + std::to_string(e.nameId));
        // Never stops the walk, so all matching entries are collected.
        return false;
    });
    return names;
}

}  // namespace corvane::kernel

namespace corvane {

using kernel::LinkMapOfAddress;
using kernel::Registry;
using kernel::Table;
using kernel::TheRegistry;

void RegisterResourceTable(const ResourceEntry* entries, std::size_t count) {
    // Looked up before the lock is taken. A table whose map is null is never found, since lookups
    // reject a null map.
    const void* map = LinkMapOfAddress(entries);
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.tables.push_back(Table{entries, count, map});
}

void UnregisterResourceTable(const ResourceEntry* entries) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The address alone identifies a table; an unknown one changes nothing.
    std::erase_if(r.tables, [entries](const Table& t) { return t.entries == entries; });
}

}  // namespace corvane
