// Where the benchmarks of the store make their SQLite files: the store
// fixtures make them in TMPDIR, so the choice is made by setting it.
#pragma once

#include <cstdlib>

namespace bench {

// Points TMPDIR at CORVANE_BENCH_DIR when that is set, else leaves a set
// TMPDIR alone, else points it at `fallback` (/dev/shm keeps syncs out of
// the times, /var/tmp puts real syncs in them).
inline void UseStoreFolder(const char* fallback) {
    const char* dir = std::getenv("CORVANE_BENCH_DIR");
    const char* tmpdir = std::getenv("TMPDIR");
    if (dir != nullptr && *dir != '\0') {
        setenv("TMPDIR", dir, 1);
    } else if (tmpdir == nullptr || *tmpdir == '\0') {
        setenv("TMPDIR", fallback, 1);
    }
}

}  // namespace bench
