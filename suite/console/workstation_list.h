// The owner side of the main window's workstation list: answers the
// virtual list box's requests from the workstation directory, one line per
// workstation: its name, its number of files and of recognised products,
// and when its last scan was imported.
// The line's data is the workstation's identifier.
#pragma once

#include <map>
#include <memory>

#include "controls/vbrowse/vbrowse.h"
#include "suite/console/workstation_directory.h"

class WorkstationList {
  public:
    // comm 0: no store, so the list is empty.
    explicit WorkstationList(HANDLE comm);

    // Answers one VLBN_ request into `item`; false for any other message.
    bool Answer(UINT msg, VLBITEM& item);

  private:
    WORD Deliver(WORD status, const WorkstationEntry& entry, VLBITEM& item);

    HANDLE comm_;
    std::unique_ptr<WorkstationDirectory> directory_;
    struct Counts {
        unsigned files;
        size_t products;
    };
    std::map<DWORD, Counts> counts_;  // of the lines shown so far, by workstation
};

// Tab stops of the list's columns, in dialog units.
constexpr WORD kWorkstationTabs[] = {90, 140, 200};
