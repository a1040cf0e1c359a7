// File instances: a file found in a path on a workstation, kept as one
// shared PATH_RECORD, one shared FILE_RECORD and one WKST_RECORD tying them
// to the workstation.
#include "inventory/ops/dbfunc.h"
#include "inventory/ops/key_numbers.h"
#include "inventory/ops/scan.h"
#include "inventory/ops/transaction.h"
#include "inventory/store/cursor.h"

using namespace dbfunc;

namespace {

// Positions the cursor (built on the record's identity key) on the stored
// record with the identity of `record`, inserting a copy with a new
// identifier when there is none. Afterwards the cursor's record is the
// stored one, with its ID.
//
// Only "no such record" leads to the insert: after any other failure the
// record may well be stored, and inserting it again would split its
// instances over two records.
template <typename CURSOR, typename RECORD>
WORD FINDORADD(CURSOR& cursor, const RECORD& record) {
    cursor.Rec() = record;
    WORD status = cursor.Call(KV_GETEQUAL);
    if (!ENDOFSCAN(status)) {
        return status;
    }
    cursor.Rec() = record;
    cursor.Rec().ID = 0;
    return cursor.Call(KV_INSERT);
}

// Positions the cursor on the stored record with the identity of `record`.
template <typename CURSOR, typename RECORD>
WORD FIND(CURSOR& cursor, const RECORD& record) {
    cursor.Rec() = record;
    return cursor.Call(KV_GETEQUAL);
}

void FILLINSTANCE(WKST_RECORD& instance, DWORD wkstId, DWORD pathId, DWORD fileId) {
    instance = {};  // the reserved bytes stay zero
    instance.WKST_ID = wkstId;
    instance.PATH_ID = pathId;
    instance.FILE_ID = fileId;
}

WORD ADDINSTANCE(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file, DWORD* pathId,
                 DWORD* fileId) {
    PATH_CURSOR paths(USMGTCOMMHANDLE, PATH_KEY_TEXT);
    WORD status = FINDORADD(paths, path);
    if (status != KV_OK) {
        return status;
    }
    FILE_CURSOR files(USMGTCOMMHANDLE, FILE_KEY_IDENTITY);
    status = FINDORADD(files, file);
    if (status != KV_OK) {
        return status;  // a path added above stays
    }
    // An identical instance is not looked for: the store decides whether
    // it takes a second one.
    WKST_CURSOR instances(USMGTCOMMHANDLE, WKST_KEY_INSTANCE);
    FILLINSTANCE(instances.Rec(), wkstId, paths.Rec().ID, files.Rec().ID);
    *pathId = paths.Rec().ID;
    *fileId = files.Rec().ID;
    return instances.Call(KV_INSERT);
}

// Whether two records are the same path, or the same file, as the store's
// keys tell them apart (texts up to their terminator).
bool SAMEPATH(const PATH_RECORD& a, const PATH_RECORD& b) {
    return FIELDTEXT(a.PATH) == FIELDTEXT(b.PATH);
}

bool SAMEFILE(const FILE_RECORD& a, const FILE_RECORD& b) {
    return FIELDTEXT(a.NAME) == FIELDTEXT(b.NAME) && FIELDTEXT(a.EXT) == FIELDTEXT(b.EXT) &&
           a.DATE == b.DATE && a.TIME == b.TIME && a.SIZE == b.SIZE && a.ATTR == b.ATTR &&
           a.CHECKSUM == b.CHECKSUM;
}

// Moves the cursor to the next stored copy of `record` (same key value);
// 4 when there is none, or the failure of the read.
template <typename CURSOR, typename RECORD, typename SAME>
WORD NEXTCOPY(CURSOR& cursor, const RECORD& record, SAME same) {
    WORD status = cursor.Call(KV_GETNEXT);
    if (status == KV_OK && !same(cursor.Rec(), record)) {
        return KV_NOTFOUND;
    }
    return ENDOFSCAN(status) ? KV_NOTFOUND : status;
}

// Positions the instance cursor on the workstation's instance of the path
// the path cursor is on and of the file the file cursor is on, or of a
// later copy of that file; 4 when there is none.
WORD FINDINSTANCEOFFILE(WKST_CURSOR& instances, DWORD wkstId, DWORD pathId, FILE_CURSOR& files,
                        const FILE_RECORD& file) {
    for (;;) {
        FILLINSTANCE(instances.Rec(), wkstId, pathId, files.Rec().ID);
        WORD status = instances.Call(KV_GETEQUAL);
        if (status != KV_NOTFOUND) {
            return status;
        }
        status = NEXTCOPY(files, file, SAMEFILE);
        if (status != KV_OK) {
            return status;
        }
    }
}

// A store written while two programs could add the same path or file at
// once may hold two copies of one; the instance can hang on either, so
// every copy is tried (the first ones first, which is all a store without
// copies needs).
WORD DELETEINSTANCE(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file) {
    PATH_CURSOR paths(USMGTCOMMHANDLE, PATH_KEY_TEXT);
    WORD status = FIND(paths, path);
    if (status != KV_OK) {
        return status;
    }
    FILE_CURSOR files(USMGTCOMMHANDLE, FILE_KEY_IDENTITY);
    status = FIND(files, file);
    if (status != KV_OK) {
        return status;
    }
    WKST_CURSOR instances(USMGTCOMMHANDLE, WKST_KEY_INSTANCE);
    while ((status = FINDINSTANCEOFFILE(instances, wkstId, paths.Rec().ID, files, file)) ==
           KV_NOTFOUND) {
        status = NEXTCOPY(paths, path, SAMEPATH);
        if (status == KV_OK) {
            status = FIND(files, file);  // from the first copy of the file again
        }
        if (status != KV_OK) {
            return status;
        }
    }
    if (status != KV_OK) {
        return status;
    }
    return instances.Call(KV_DELETE);
}

WORD DELETEFILE(DWORD fileId) {
    // Every product link of the file, hand-made or made by a rule.
    LINK_CURSOR links(USMGTCOMMHANDLE, LINK_KEY_ITEM);
    WORD status = DELETEITEMLINKS(links, LINK_TYPE_FILE, fileId);
    if (status != KV_OK) {
        return status;
    }
    // Its instances on every workstation.
    WKST_CURSOR instances(USMGTCOMMHANDLE, WKST_KEY_FILE);
    FILLINSTANCE(instances.Rec(), 0, 0, fileId);
    status = DELETERUN(instances, KV_GETEQUAL,
                       [fileId](const WKST_RECORD& i) { return i.FILE_ID == fileId; });
    if (status != KV_OK) {
        return status;
    }
    FILE_CURSOR files(USMGTCOMMHANDLE, KEY_ID);
    return DELETEBYID(files, fileId);
}

WORD DELETEPATH(DWORD pathId) {
    // The path's instances follow one another under key 1 (PATH_ID,
    // FILE_ID); FILE_ID 0 lands on the first. After each delete the record
    // still holds the deleted instance's fields, so positioning at or after
    // them again lands on the next one.
    WKST_CURSOR instances(USMGTCOMMHANDLE, WKST_KEY_PATH_FILE);
    FILLINSTANCE(instances.Rec(), 0, pathId, 0);
    WORD status = DELETERUN(instances, KV_GETGE,
                            [pathId](const WKST_RECORD& i) { return i.PATH_ID == pathId; });
    if (status != KV_OK) {
        return status;
    }
    PATH_CURSOR paths(USMGTCOMMHANDLE, KEY_ID);
    return DELETEBYID(paths, pathId);
}

}  // namespace

// A find-or-add inside the write transaction cannot race another
// program's: write transactions on one store run one at a time.
WORD ADD_INST(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file) {
    DWORD pathId = 0, fileId = 0;
    return ADD_INST(wkstId, path, file, &pathId, &fileId);
}

WORD ADD_INST(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file, DWORD* pathId,
              DWORD* fileId) {
    return ONETRANSACTION([&] { return ADDINSTANCE(wkstId, path, file, pathId, fileId); });
}

WORD DEL_INST(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file) {
    return ONETRANSACTION([&] { return DELETEINSTANCE(wkstId, path, file); });
}

WORD DEL_FILE(DWORD fileId) {
    return ONETRANSACTION([fileId] { return DELETEFILE(fileId); });
}

WORD DEL_PATH(DWORD pathId) {
    return ONETRANSACTION([pathId] { return DELETEPATH(pathId); });
}
