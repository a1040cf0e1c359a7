// What one connection of EXPORT keeps between calls: the store connection,
// the scan of the file in hand, and the group of blocks whose transaction
// is still open.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "inventory/store/records.h"
#include "platform/base/win16types.h"
#include "suite/export/export.h"
#include "suite/export/path_cache.h"

namespace exportdb {

// The scan of one file: the instances its file found blocks named, so that
// a scan complete block can remove the workstation's others, and its hold
// on the workstation's scan record (scan_record.h).
struct Scan {
    DWORD wkst = EXPORT_NOWKST;
    bool wkstChecked = false;                     // the station record of `wkst` was found
    bool claimed = false;                         // this import holds the scan record ...
    DWORD serial = 0;                             // ... with this serial
    DWORD stamp = 0;                              // from its scan started block
    DWORD filesFound = 0;                         // file found blocks stored
    std::unordered_set<std::uint64_t> instances;  // path ID << 32 | file ID
    // The workstation's instances as stored when the scan took the
    // workstation, read path by path as the scan meets each (pathsRead):
    // while this import holds it, no other import changes them.
    std::unordered_set<DWORD> pathsRead;
    std::unordered_set<std::uint64_t> stored;
    EXPORTSCAN note{};  // why the scan was left out
    // Where the scan's end goes on removing the instances the scan did not
    // name: the next instance key (path ID << 32 | file ID) to look at.
    std::uint64_t endFrom = 0;

    void Restart(DWORD workstation) {
        *this = Scan{};
        wkst = workstation;
    }
};

// What one block changes in the scan; undone when its group's transaction
// is rolled back (a collision runs the group again, a failing block rolls
// back the blocks before it, which are then stored again).
struct BlockEffect {
    bool fileFound = false;
    bool hasInstance = false;
    std::uint64_t instance = 0;  // path ID << 32 | file ID
    bool hasStamp = false;
    DWORD stamp = 0;
    bool claims = false;  // the block took the workstation's scan record
    DWORD serial = 0;
    bool movesEnd = false;  // a piece of the scan's end: where the next begins
    std::uint64_t endFrom = 0;
};

// How to take one applied effect back out of the scan.
struct Undo {
    bool fileFound = false;
    bool instanceAdded = false;
    std::uint64_t instance = 0;
    bool stampSet = false;
    DWORD previousStamp = 0;
    bool claimSet = false;
    bool endMoved = false;
    std::uint64_t previousEndFrom = 0;
};

// Blocks stored in the open write transaction, committed together: every
// 1000 blocks or 100 ms, at the scan's end, or when the import asks
// (EXPORT::FLUSH). The bytes are kept so a collision can run them again. A
// crash loses at most the open group, whole blocks. Fewer commits write
// each changed index page fewer times, which a disk pays for; a commit on
// PostgreSQL grows with its group (its held writes go out then), and 1000
// blocks keep it to about 10 ms, well inside a pause the user would notice.
struct Group {
    bool open = false;
    // What the group's blocks looked up, valid while its transaction is
    // open (nothing but the transaction changes what it sees): the paths,
    // and the store's rules, read once.
    PathCache paths;
    bool rulesRead = false;
    std::vector<RULE_RECORD> rules;
    std::chrono::steady_clock::time_point begun;
    std::string bytes;                         // the blocks, head and data, one after the other
    std::size_t blocks = 0;                    // ... and how many
    std::vector<Undo> undo;                    // one per block run, in order
    std::vector<std::size_t> pending;          // file found blocks (offsets in `bytes`) not yet run
    static constexpr std::size_t kBatch = 64;  // file found blocks run together

    static constexpr std::size_t kBlocks = 1000;
    static constexpr auto kTime = std::chrono::milliseconds(100);
};

struct Session {
    HANDLE comm = 0;
    Scan scan;
    Group group;
};

// Applies a stored block's effect to the scan; the way back.
Undo ApplyEffect(const BlockEffect& effect, Scan& scan);
void UndoEffect(const Undo& undo, Scan& scan);

// Opens a connection to the chosen store (EXPORTSETSTORE, CORVANE_STORE):
// 0, EXPORT_NOSTORE when none is chosen, or KVCONNECT's status.
WORD ConnectChosenStore(HANDLE* comm);

// The count of instances a scan left its workstation when its end was
// committed (completed_scan.cpp), for the one describe that follows;
// forgotten when the store changes.
void NoteCompletedScan(DWORD wkst, DWORD instances);
void ForgetCompletedScan();
bool TakeCompletedScan(DWORD wkst, DWORD* instances);

// Tells the trace procedure about a member call; answers `result`.
DWORD Traced(const char* member, DWORD wkstId, const BYTE* data, LPCSTR name, DWORD result);

// The operations reach the store through this module's USMGTCOMMHANDLE.
void UseConnection(HANDLE comm);

}  // namespace exportdb

struct EXPORT::SESSION : exportdb::Session {};
