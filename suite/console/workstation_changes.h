// Workstations that leave the site or change their name. Each change is one
// store transaction: all of it is stored, or none of it when the store
// refuses a step (its status is answered, and the store's reason goes
// with it in the caller's text).
#pragma once

#include <string>

#include "platform/base/win16types.h"

struct WorkstationRemoval {
    unsigned instances = 0;  // file instances deleted with it
    unsigned files = 0;      // files deleted because no other workstation held them
};

// Deletes the workstation's instances, the record of its last scan and its
// station record. With
// `removeLoneFiles`, every file of it that no other workstation holds goes
// too, with its product links; otherwise those files stay in the
// catalogue. 4 when no workstation has that identifier.
WORD DeleteWorkstation(HANDLE comm, DWORD workstationId, bool removeLoneFiles,
                       WorkstationRemoval& removed);

// Gives the workstation a new name (its key and its instances stay). The
// store refuses a name another workstation has. 4 when there is no such
// workstation.
WORD RenameWorkstation(HANDLE comm, DWORD workstationId, const std::string& name);

// What a refused change says: the store's reason, and for a rename to a
// name that is taken, that another workstation has it.
std::string WorkstationChangeRefusal(HANDLE comm, WORD status, const std::string& newName = "");

// Why a name cannot be a workstation's ("" when it can): it must hold 1 to
// 63 characters, none of them a control character.
std::string WorkstationNameProblem(const std::string& name);

// The identifier of the workstation of exactly that name; 4 when none.
WORD FindWorkstationByName(HANDLE comm, const std::string& name, DWORD& workstationId);
