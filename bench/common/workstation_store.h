// The large store of the console's benchmarks: a new SQLite file with many
// workstations (default 1,000 with 2,000 files each; CORVANE_BENCH_-
// WORKSTATIONS and CORVANE_BENCH_FILES change it), each holding `files`
// of a pool of twice that many, starting at its own place in the pool.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "inventory/store/cursor.h"
#include "suite/export/station_record.h"

namespace bench {

inline unsigned Setting(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? static_cast<unsigned>(std::strtoul(v, nullptr, 10))
                                      : fallback;
}

struct WorkstationStoreSize {
    unsigned workstations = Setting("CORVANE_BENCH_WORKSTATIONS", 1000);
    unsigned files = Setting("CORVANE_BENCH_FILES", 2000);
    DWORD pool() const { return 2 * files; }
};

// A new store file's path in the temporary folder, named after `stem`.
inline std::string NewStorePath(const char* stem) {
    return (std::filesystem::temp_directory_path() /
            (std::string(stem) + "_" + std::to_string(getpid()) + ".db"))
        .string();
}

// Connects the store file at `path`, or ends the program.
inline HANDLE ConnectStore(const std::string& path) {
    HANDLE comm = 0;
    if (KVCONNECT(("sqlite:" + path).c_str(), &comm, nullptr, 0) != KV_OK) {
        std::fprintf(stderr, "cannot create %s\n", path.c_str());
        std::exit(1);
    }
    return comm;
}

// The stations WS-0001... and their instances, all in path 1.
inline void AddWorkstations(HANDLE comm, const WorkstationStoreSize& size) {
    STATION_CURSOR stations(comm, 0);
    WKST_CURSOR instances(comm, 0);
    for (DWORD w = 1; w <= size.workstations; ++w) {
        stations.Rec() = {};
        stations.Rec().ID = w;
        std::memcpy(stations.Rec().KEY, &w, sizeof w);
        std::snprintf(stations.Rec().NAME, sizeof stations.Rec().NAME, "WS-%04u", w);
        stations.Call(KV_INSERT);
        for (DWORD f = 0; f < size.files; ++f) {
            instances.Rec() = {w, 1, 1 + (w * 7 + f) % size.pool(), {}};
            instances.Call(KV_INSERT);
        }
    }
}

}  // namespace bench
