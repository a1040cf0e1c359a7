// EXPORT: writes the data blocks of workstation data files (kvd.h) into the
// inventory store.
//
// Workstations live in the store's station set (station_record.h): an 8-byte
// key, a name of at most 63 characters and a 32-bit identifier, the key and
// the name each unique. A file found block becomes a path, a file and an
// instance of the workstation (through ADD_INST); a file the store did not
// hold yet is matched against the file association rules of its name and
// extension and linked to their products, as adding a rule links the files
// already stored. A scan complete block removes the workstation's instances
// that the file did not name, so importing a scan makes the workstation's
// instances exactly those of the scan, and importing it twice changes
// nothing. Each block is stored whole or not at all; blocks are committed
// in groups (every few hundred, or every 100 ms), so a crash keeps whole
// blocks and importing the file again completes it.
//
// Imports of one workstation at once come out as if run one after the
// other: the scan that begins takes the workstation's scan record
// (scan_record.h) unless a newer one holds it, and an import that lost it
// stores nothing more. A scan older than the one stored or held is left
// out (status 2, with EXPORT::LASTSCAN telling why); a scan dated more than
// a day after this machine's clock is refused.
//
// Which store: the connection text given to EXPORTSETSTORE (the console
// gives the text of the store it has open), else the environment variable
// CORVANE_STORE. Connection texts are those of KVCONNECT (kvcomreq.h). The
// text is never shown or logged: it may hold a password.
#pragma once

#include <cstddef>

#include "platform/base/win16types.h"

// The 16-bit keyword macro of that name would swallow the class's name.
#undef EXPORT

#define EXPORT_API __attribute__((visibility("default")))

// The workstation identifier that names no workstation.
constexpr DWORD EXPORT_NOWKST = 0xFFFFFFFF;

// Statuses of EXPORT::IMPORT. 0 lets the next block follow; 1 and 2 end the
// file quietly; every other value ends it as an invalid file.
constexpr WORD EXPORT_OK = 0;
constexpr WORD EXPORT_SCANDONE = 1;   // scan complete stored: nothing after it is read
constexpr WORD EXPORT_OLDERSCAN = 2;  // a later scan is stored already: this one is left out
// The block's work is done in pieces and more is left (the scan's end
// removes what the scan did not name a few thousand instances at a time):
// hand the same block again, after a chance to answer the user. Each piece
// is stored whole; the scan is complete only with the last.
constexpr WORD EXPORT_MOREOFBLOCK = 22;
constexpr WORD EXPORT_NOSTORE = 16;        // no connection (none chosen, or it could not be opened)
constexpr WORD EXPORT_NOWORKSTATION = 17;  // the identifier names no stored workstation
constexpr WORD EXPORT_BADBLOCK =
    18;  // unknown object identifier, or data of the wrong length or form
constexpr WORD EXPORT_BADCOUNT = 19;    // scan complete counts other blocks than this file held
constexpr WORD EXPORT_NAMETAKEN = 20;   // a name block names another workstation's name
constexpr WORD EXPORT_FUTURESCAN = 21;  // the scan is dated more than a day after this clock
// A store request failed: EXPORT_STOREFAILED + the store's status (kvcomreq.h).
constexpr WORD EXPORT_STOREFAILED = 0x100;

// Sets the connection text of the store later connections open (null or
// empty: back to CORVANE_STORE). Process-wide; copied.
extern "C" EXPORT_API void EXPORTSETSTORE(LPCSTR connectionText);

// The workstation's name (cut to nameLength - 1 characters) and the number
// of its instances, read on a connection of its own. 0, or EXPORT_NOSTORE,
// EXPORT_NOWORKSTATION, EXPORT_STOREFAILED + status.
extern "C" EXPORT_API WORD EXPORTDESCRIBE(DWORD wkstId, LPSTR name, WORD nameLength,
                                          DWORD* instances);

// What became of the scan of the file in hand (EXPORT::LASTSCAN).
constexpr BYTE EXPORT_SCAN_STORED = 0;     // stored, or still being stored
constexpr BYTE EXPORT_SCAN_OLDER = 1;      // older than the stored or held one: left out
constexpr BYTE EXPORT_SCAN_TAKENOVER = 2;  // another import of a scan as new took it over
constexpr BYTE EXPORT_SCAN_FUTURE = 3;     // dated more than a day after this clock
struct EXPORTSCAN {
    BYTE OUTCOME;      // EXPORT_SCAN_...
    DWORD STAMP;       // the scan's start (seconds since 1970 UTC), 0 unknown
    DWORD OTHERSTAMP;  // OLDER, TAKENOVER: the scan stored or held instead
    DWORD FILES;       // file found blocks of this file stored
};

// The workstation's last scan as the store records it: whether it was
// completed, its start (its file's stamp, else when its import began) and
// the file found blocks stored. 0, EXPORT_NOWORKSTATION when no scan was
// recorded for it, EXPORT_STOREFAILED + status. Reads on `comm`, a
// connection the caller holds.
struct EXPORTSCANSTATE {
    BOOL COMPLETE;
    DWORD STARTED;
    DWORD FILES;
};
extern "C" EXPORT_API WORD EXPORTSCANOF(HANDLE comm, DWORD wkstId, EXPORTSCANSTATE* state);

// Watches the members of every EXPORT object: after each call the procedure
// gets its name ("INIT_CONNECT", "IS_WKST_EXIST", "ID_FROM_NAME",
// "CREATE_WKST", "IMPORT", "CLOSE_CONNECT"), the arguments that apply (the
// workstation identifier, or EXPORT_NOWKST; the block, the key or null; the
// name or null) and the result. Null stops watching.
struct EXPORTCALL {
    const char* member;
    DWORD wkstId;
    const BYTE* data;  // IMPORT: the block; IS_WKST_EXIST, CREATE_WKST: the key
    LPCSTR name;       // ID_FROM_NAME, CREATE_WKST
    DWORD result;
};
using EXPORTTRACEPROC = void (*)(const EXPORTCALL& call);
extern "C" EXPORT_API void EXPORTSETTRACE(EXPORTTRACEPROC proc);

class EXPORT_API EXPORT {
  public:
    EXPORT();  // INIT
    ~EXPORT();
    EXPORT(const EXPORT&) = delete;
    EXPORT& operator=(const EXPORT&) = delete;

    // Opens the connection to the chosen store (owner and mode are not
    // needed: there is nothing to ask the user). 0, EXPORT_NOSTORE, or the
    // status of KVCONNECT.
    WORD INIT_CONNECT(HWND owner, WORD mode);
    // Identifier of the workstation with this 8-byte key, or EXPORT_NOWKST.
    DWORD IS_WKST_EXIST(const BYTE* key);
    // Identifier of the workstation with this name, or EXPORT_NOWKST.
    DWORD ID_FROM_NAME(LPCSTR name);
    // Stores a new workstation; its identifier, or EXPORT_NOWKST when the
    // key or the name is taken or the store fails. A name is cut to 63
    // characters.
    DWORD CREATE_WKST(const BYTE* key, LPCSTR name);
    // Stores one block (head and data) for the workstation; a status above.
    // Every block is read within its length; a name ends at its terminator
    // or at the end of the data, and an empty one is a bad block. A block
    // answered 0 may still be in the open group: FLUSH commits it.
    WORD IMPORT(DWORD wkstId, const BYTE* block);
    // Commits the open group of blocks, if any: 0, or the status of the
    // store's failure (the group is then lost, and the scan not stored).
    // The import calls it at the end of each file and before it waits.
    WORD FLUSH();
    // What became of the current file's scan so far.
    void LASTSCAN(EXPORTSCAN* scan) const;
    // Commits the open group and closes the connection; an unfinished scan
    // stays recorded as incomplete (what it stored stays). Always 0.
    WORD CLOSE_CONNECT();

  private:
    void INIT();
    void Disconnect();
    WORD Store(DWORD wkstId, const BYTE* block);
    WORD InGroup(const BYTE* block);
    WORD RunKept(std::size_t offset);
    WORD RunPending();
    WORD RunGroup(std::size_t blocks);
    WORD CommitGroup();
    void RollBackGroup();
    struct SESSION;
    SESSION* session_ = nullptr;
};
