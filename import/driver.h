// The import driver: files in, statuses and progress out. The progress
// dialog, the message boxes and the message loop belong to a host, so the
// window entry point and the command line run the same steps.
#pragma once

#include <cstdio>

#include "platform/base/win16types.h"
#include "suite/export/export.h"
#include "suite/export/kvd.h"

// What the user is told. The window host shows the message boxes, the
// command line writes the texts on its error output.
enum class ImportNotice : BYTE {
    CannotOpen,    // "Open File": "Cannot Open File."
    NoUniqueName,  // "Import": "Cannot find a unique name."
    CannotCreate,  // "Import": "Can not create workstation."
    InvalidFile,   // "Import": "Not a valid import file or import file is corrupt\n"
    // The file's outcome is said by MGMTLINK's text (MGMTFORMATUPDATE) on
    // the status line or standard error; these tell the host that it was
    // not simply an update.
    Interrupted,  // cancelled before its end
    OlderScan,    // left out: an older scan than the one stored or held
    FutureScan,   // refused: dated more than a day after this clock
};

// The import's open work, as a host sees it while it handles a message.
class ImportPause {
  public:
    // Commits the open group of blocks, so that no write transaction waits
    // on the user or holds up the store work a message may do.
    virtual void BeforeWaiting() = 0;

  protected:
    ~ImportPause() = default;
};

// Whether a message can be handled while the group of blocks stays open:
// painting, a timer, the mouse moving over a window. Anything else (a key,
// a click, a command, a close, a quit, a message of the program's own) may
// open a box that waits on the user, or use the store.
bool ImportMessageIsQuiet(UINT message);

class ImportHost {
  public:
    virtual ~ImportHost() = default;
    // The file about to be read (the name as the list gives it).
    virtual void ShowFileName(const char* name) = 0;
    // The percentage read of the current file grew to `percent` (0-100).
    virtual void ShowProgress(int percent) = 0;
    // Handles one waiting message; false when none is waiting. The driver
    // reads the next block only when this is false. The host takes the
    // message off the queue first and, unless ImportMessageIsQuiet says it
    // is harmless, calls pause.BeforeWaiting() before handling it.
    virtual bool DispatchWaitingMessage(ImportPause& pause) = 0;
    virtual bool Cancelled() = 0;
    // Brings the screen up to date at once (a window host paints what the
    // dialog uncovered), before the file's end-of-file work after a Cancel.
    virtual void ShowScreenNow() {}
    virtual void Notify(ImportNotice notice, const char* path) = 0;
    // Opens the file for reading, or null.
    virtual std::FILE* OpenInput(const char* path) = 0;
};

// File statuses: ImportHeader, ReadBlock, EXPORT::IMPORT.
constexpr WORD IMPORT_CANCELLED = 0;  // the block loop ends with 0 only on cancel
constexpr WORD IMPORT_ENDOFFILE = 2;  // also ends a file cut inside an object identifier
constexpr WORD IMPORT_SHORTKIND = 3;
constexpr WORD IMPORT_SHORTLENGTH = 4;
constexpr WORD IMPORT_SHORTDATA = 5;  // also a block longer than KVD_MAXDATA
constexpr WORD IMPORT_BADHEADER = 10;
constexpr WORD IMPORT_NOTOPENED = 0xFFFF;  // ImportFile: the file could not be opened

// Whether a file that ended with this status was imported without fault.
inline bool ImportSucceeded(WORD status) {
    return status == 1 || status == 2;
}

// The buffers one import reuses for every file.
struct ImportBuffers {
    BYTE block[KVD_BLOCKBUFFER];
    BYTE key[8];
    char baseName[KVD_NAMELENGTH];
};

// The bytes read so far of an open file, and its length.
class InputFile {
  public:
    explicit InputFile(std::FILE* file);
    bool Read(void* buffer, std::size_t count);
    DWORD Length() const { return length_; }
    DWORD Position() const;
    // Whether the next read would wait for its bytes (a pipe that holds
    // none yet); a regular file never waits.
    bool WouldWait() const;
    // The file found blocks from here to the end (heads read, data skipped).
    DWORD FileBlocksLeft();

  private:
    std::FILE* file_;
    DWORD length_ = 0;
};

// The percentage of `position` in a file of `length` bytes, 0 to 100; a file
// shorter than 100 bytes shows 100 once read.
int ImportPercentage(DWORD position, DWORD length);

WORD ReadBlock(BYTE* block, InputFile& in);
WORD ImportBlock(EXPORT& exporter, const BYTE* block, DWORD wkstId);
WORD ImportHeader(ImportHost& host, EXPORT& exporter, ImportBuffers& buffers, InputFile& in,
                  DWORD* wkstId);

// One file from opening to SENDUPDATEMESSAGE; its status, or IMPORT_NOTOPENED.
WORD ImportFile(ImportHost& host, EXPORT& exporter, ImportBuffers& buffers, const char* path,
                const char* name);

// Every file of the list (names separated by blanks) in `directory`, until
// the list ends or the host is cancelled. Always 0.
WORD ImportFileList(ImportHost& host, EXPORT& exporter, const char* directory, char* list);
