// The workstations of the inventory (the station set that imports fill), in
// the order of their names, with the name and the time of the last scan
// stored for each.
#pragma once

#include <map>
#include <string>

#include "suite/export/station_record.h"

struct WorkstationEntry {
    DWORD id = 0;
    std::string name;
    DWORD scanned = 0;       // seconds since 1970 of its last complete scan; 0 none
    std::string incomplete;  // "incomplete scan 2026-03-01 09:00" when its last scan is
};

class WorkstationDirectory {
  public:
    explicit WorkstationDirectory(HANDLE comm);

    // Each answers 0 with `entry` filled, or the status that ended the walk
    // (9 or 4 at an end; anything else is the store's failure).
    WORD First(WorkstationEntry& entry);
    WORD Last(WorkstationEntry& entry);
    WORD Next(WorkstationEntry& entry);  // after the one last answered
    WORD Prev(WorkstationEntry& entry);  // before the one last answered
    WORD AtOrAfterName(const std::string& name, WorkstationEntry& entry);
    // By identifier; the walk goes on in name order from it.
    WORD ById(DWORD id, WorkstationEntry& entry);

  private:
    WORD Deliver(WORD status, WorkstationEntry& entry);

    HANDLE comm_;
    STATION_CURSOR stations_;
};

// Names by identifier, each read once ("Workstation N" for an identifier
// no station has, as the instances of an older store may carry). Answers
// 0, or the store's failure (the name is then left empty).
class WorkstationNames {
  public:
    explicit WorkstationNames(HANDLE comm) : stations_(comm, STATION_KEY_ID) {}
    WORD Of(DWORD id, std::string& name);

  private:
    STATION_CURSOR stations_;
    std::map<DWORD, std::string> known_;
};

// "1994-05-20 14:02" in UTC, "" for 0.
std::string ScanTimeText(DWORD stamp);

// "incomplete scan 1994-05-20 14:02" when the workstation's last scan was
// begun and not completed (an import interrupted, or still under way);
// "" when it was completed, or when the store cannot tell.
std::string IncompleteScanText(HANDLE comm, DWORD workstationId);

// The workstation's name as the reports show it: with "(incomplete scan
// ...)" after it when its last scan is incomplete.
std::string MarkedName(const std::string& name, const std::string& incomplete);
