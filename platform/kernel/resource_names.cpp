// The names of a module's resources of one type, for checks that go over
// every dialog template of every module.
#include "platform/kernel/module_table.h"
#include "platform/kernel/resource_registry.h"
#include "platform/kernel/testing_seams.h"

std::vector<std::string> ResourceNamesOfModule(HINSTANCE instance, LPCSTR type) {
    return corvane::kernel::ResourceNames(corvane::kernel::LinkMapOfInstance(instance), type);
}
