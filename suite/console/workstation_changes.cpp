/*
 * Deletes or renames a workstation in the store, and supplies the name checks and refusal texts
 * that go with it. Each change runs as one body under KVRUNWHOLE, and a step that fails hands its
 * status back at once, so later steps are not tried. Deletion collects the files the instances
 * named while removing them, because afterwards nothing links those files to the workstation. The
 * name lookup serves to explain a duplicate refusal.
 */
#include "suite/console/workstation_changes.h"

#include <set>

#include <strings.h>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/scan.h"
#include "inventory/store/fieldtext.h"
#include "suite/console/store_census.h"
#include "suite/console/workstation_directory.h"
#include "suite/export/scan_record.h"
#include "suite/export/station_record.h"
#include "suite/kvcomreq/kvtransaction.h"

namespace {

constexpr unsigned short kInstByWorkstation = 0;
constexpr unsigned short kInstByFile = 3;
// The field's size less one byte for the terminator.
constexpr size_t kNameLength = sizeof(STATION_RECORD::NAME) - 1;

// Leaves the cursor on the record it found; the KV_DELETE and KV_UPDATE of the callers act on that
// position.
WORD FindStation(STATION_CURSOR& stations, DWORD id) {
    stations.Rec() = {};
    stations.Rec().ID = id;
    stations.SETKEY(STATION_KEY_ID);
    return stations.Call(KV_GETEQUAL);
}

// Deletes the workstation's instances, noting the files they named.
WORD DeleteInstances(HANDLE comm, DWORD id, std::set<DWORD>& files, unsigned& count) {
    WKST_CURSOR instances(comm, kInstByWorkstation);
    instances.Rec() = {};
    instances.Rec().WKST_ID = id;
    return dbfunc::DELETERUN(instances, KV_GETEQUAL, [&](const WKST_RECORD& inst) {
        // The first instance of another workstation ends the run, and it is tested before anything
        // is noted, so neither the set nor the count includes it.
        if (inst.WKST_ID != id) {
            return false;
        }
        // The set keeps a file once however many instances name it: five instances of three files
        // give a count of 5 and three entries.
        files.insert(DWORD{inst.FILE_ID});
        ++count;
        return true;
    });
}

// Deletes the record of the workstation's last scan, if there is one.
WORD DeleteScanRecord(HANDLE comm, DWORD id) {
    SCAN_CURSOR scans(comm, SCAN_KEY_WKST);
    scans.Rec() = {};
    scans.Rec().WKST_ID = id;
    return dbfunc::DELETERUN(scans, KV_GETEQUAL,
                             [id](const SCAN_RECORD& scan) { return scan.WKST_ID == id; });
}

// Deletes each of the files that no instance names any more.
WORD DeleteLoneFiles(HANDLE comm, const std::set<DWORD>& files, unsigned& count) {
    WKST_CURSOR holders(comm, kInstByFile);
    for (DWORD file : files) {
        holders.Rec() = {};
        holders.Rec().FILE_ID = file;
        // One instance is enough to keep the file, so a single look-up by file answers the
        // question without counting holders.
        WORD s = holders.Call(KV_GETEQUAL);
        if (s == KV_OK) {
            continue;  // another workstation holds it
        }
        // Finding no instance is the expected answer for a lone file; another status is a real
        // failure and must not lead to a deletion.
        if (!dbfunc::ENDOFSCAN(s)) {
            return s;
        }
        if (s = DEL_FILE(file); s != KV_OK) {
            return s;
        }
        ++count;
    }
    return KV_OK;
}

}  // namespace

WORD DeleteWorkstation(HANDLE comm, DWORD workstationId, bool removeLoneFiles,
                       WorkstationRemoval& removed) {
    removed = {};
    // Set before the body runs, because DEL_FILE in DeleteLoneFiles is given no handle as an
    // argument.
    USMGTCOMMHANDLE = comm;
    WorkstationRemoval counted;
    WORD status = KVRUNWHOLE(comm, [&] {
        // Starting from zero inside the body keeps the counts right should it be run more than
        // once.
        counted = {};
        STATION_CURSOR station(comm, STATION_KEY_ID);
        if (WORD s = FindStation(station, workstationId); s != KV_OK) {
            return s;
        }
        std::set<DWORD> files;
        // The instances have to go before the lone files are looked for. Otherwise this
        // workstation's own instances would still be found and every file would seem to be held.
        if (WORD s = DeleteInstances(comm, workstationId, files, counted.instances); s != KV_OK) {
            return s;
        }
        if (removeLoneFiles) {
            if (WORD s = DeleteLoneFiles(comm, files, counted.files); s != KV_OK) {
                return s;
            }
        }
        if (WORD s = DeleteScanRecord(comm, workstationId); s != KV_OK) {
            return s;
        }
        // The station's record goes last, through the cursor that FindStation placed at the start.
        return station.Call(KV_DELETE);
    });
    // The caller's counts stay zero unless the whole change succeeded.
    if (status == KV_OK) {
        removed = counted;
    }
    return status;
}

WORD RenameWorkstation(HANDLE comm, DWORD workstationId, const std::string& name) {
    // The check is repeated here for callers that did not make it. An empty name or one with
    // control characters gets the same status as one that is too long.
    if (!WorkstationNameProblem(name).empty()) {
        return KV_BADLENGTH;
    }
    return KVRUNWHOLE(comm, [&] {
        STATION_CURSOR station(comm, STATION_KEY_ID);
        if (WORD s = FindStation(station, workstationId); s != KV_OK) {
            return s;
        }
        // The name is changed in the record just read, so its other fields are written back as
        // they were.
        SETFIELDTEXT(station.Rec().NAME, name);
        return station.Call(KV_UPDATE);
    });
}

std::string WorkstationChangeRefusal(HANDLE comm, WORD status, const std::string& newName) {
    // The text is taken before the look-up below makes further calls on the same handle.
    std::string text = StoreFailureText(comm, status);
    DWORD other = 0;
    // A deletion passes no new name, so the hint about another workstation is left out there.
    if (status == KV_DUPLICATE && !newName.empty() &&
        FindWorkstationByName(comm, newName, other) == KV_OK) {
        text += " (another workstation is named " + newName + ")";
    }
    return text;
}

std::string WorkstationNameProblem(const std::string& name) {
    if (name.empty()) {
        return "A workstation's name cannot be empty.";
    }
    // The length is counted in bytes, as the field stores them: 63 pass and 64 are refused.
    if (name.size() > kNameLength) {
        return "A workstation's name holds at most 63 characters.";
    }
    // Taken as unsigned, bytes from 0x80 up are not mistaken for negative values below 0x20, so
    // accented letters pass.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "A workstation's name cannot hold control characters.";
        }
    }
    return "";
}

// Starts at the first entry at or after the name and walks on while the names differ in case
// alone. Looking for "Lab1" among "LAB1" and "Lab1" passes over the first and answers the second's
// identifier. The identifier is 0 unless an exact match is found.
WORD FindWorkstationByName(HANDLE comm, const std::string& name, DWORD& workstationId) {
    workstationId = 0;
    WorkstationDirectory directory(comm);
    WorkstationEntry entry;
    // The name key may order without regard to case: look through the run
    // of names that differ only in case for the exact one.
    WORD s = directory.AtOrAfterName(name, entry);
    for (; s == KV_OK && strcasecmp(entry.name.c_str(), name.c_str()) == 0;
         s = directory.Next(entry)) {
        if (entry.name == name) {
            workstationId = entry.id;
            return KV_OK;
        }
    }
    return EndsScanNormally(s) ? KV_NOTFOUND : s;
}
