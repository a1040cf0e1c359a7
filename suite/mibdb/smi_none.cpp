// Built without libsmi: SMI modules cannot be read.
#include "suite/mibdb/smi_source.h"

namespace mibdb {

bool ReadSmiModules(const std::string& /*modules*/, const std::string& /*root*/, Mib& /*out*/,
                    std::string& error, std::size_t& notShown, std::string& missing) {
    notShown = 0;
    missing.clear();
    error = "MIBDB was built without libsmi (Debian libsmi2-dev): SMI modules cannot be read";
    return false;
}

}  // namespace mibdb
