// The resource table that the resource compiler (corvane-rc) generates for
// each .rc file. A static registrar in the generated code hands the table to
// the kernel when its program or module is loaded, and takes it back when the
// module is unloaded; the kernel finds the module the table belongs to from
// the table's own address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

struct ResourceEntry {
    const char* typeName;  // null: the type is typeId
    std::uint16_t typeId;
    const char* name;  // null: the name is nameId (upper case otherwise)
    std::uint16_t nameId;
    const unsigned char* data;
    std::uint32_t size;
};

void RegisterResourceTable(const ResourceEntry* entries, std::size_t count);
void UnregisterResourceTable(const ResourceEntry* entries);

class ResourceRegistrar {
  public:
    ResourceRegistrar(const ResourceEntry* entries, std::size_t count) : entries_(entries) {
        RegisterResourceTable(entries, count);
    }
    ~ResourceRegistrar() { UnregisterResourceTable(entries_); }
    ResourceRegistrar(const ResourceRegistrar&) = delete;
    ResourceRegistrar& operator=(const ResourceRegistrar&) = delete;

  private:
    const ResourceEntry* entries_;
};

}  // namespace corvane
