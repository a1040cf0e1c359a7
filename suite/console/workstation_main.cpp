// corvane workstation delete|rename: a workstation that leaves the site or
// changes its name, without a window.
#include <cstdio>
#include <string>

#include "suite/console/options.h"
#include "suite/console/store_census.h"
#include "suite/console/workstation_changes.h"
#include "suite/console/workstation_main.h"

namespace {

// The parser writes into these fields through references, so the object must outlive the parsing.
// Both subcommands fill the same name.
struct Request {
    std::string store;
    bool seed = false;
    std::string name;
    std::string newName;
    bool removeLoneFiles = false;
};

// Returns the exit code 1, so that a caller can report and leave in one statement.
int Fail(const std::string& text) {
    std::fprintf(stderr, "corvane workstation: %s\n", text.c_str());
    return 1;
}

int Delete(HANDLE comm, DWORD id, const Request& r) {
    WorkstationRemoval removed;
    WORD s = DeleteWorkstation(comm, id, r.removeLoneFiles, removed);
    if (s != KV_OK) {
        return Fail("cannot delete " + r.name + ": " + WorkstationChangeRefusal(comm, s));
    }
    // The line is printed in pieces, because the count of files belongs in it only when their
    // removal was asked for: "Deleted workstation ACCT-01: 12 file instances, 3 files no other
    // workstation held".
    std::printf("Deleted workstation %s: %u file instances", r.name.c_str(), removed.instances);
    if (r.removeLoneFiles) {
        std::printf(", %u files no other workstation held", removed.files);
    }
    std::printf("\n");
    return 0;
}

int Rename(HANDLE comm, DWORD id, const Request& r) {
    // An unusable name is turned down here with its own reason, before the store is asked to
    // change anything.
    if (std::string problem = WorkstationNameProblem(r.newName); !problem.empty()) {
        return Fail("cannot rename " + r.name + ": " + problem);
    }
    WORD s = RenameWorkstation(comm, id, r.newName);
    if (s != KV_OK) {
        return Fail("cannot rename " + r.name + " to " + r.newName + ": " +
                    WorkstationChangeRefusal(comm, s, r.newName));
    }
    std::printf("Renamed workstation %s to %s\n", r.name.c_str(), r.newName.c_str());
    return 0;
}

}  // namespace

// Parses first, so a usage error never opens the store, then turns the name into the identifier
// that both operations work on. From there on the name typed serves only for the messages.
int WorkstationMain(int argc, char** argv) {
    CLI::App app{"Deletes or renames a workstation of the inventory, each as one transaction.",
                 "corvane workstation"};
    Request r;
    AddStoreOptions(app, r.store, r.seed);
    // Exactly one subcommand is required, which is why the last line may take "not delete" to mean
    // rename.
    app.require_subcommand(1);
    CLI::App* del = app.add_subcommand(
        "delete",
        "deletes the workstation and its file instances; the files stay in the catalogue\n"
        "unless --remove-lone-files is given");
    del->add_option("NAME", r.name, "the workstation's name")->required();
    del->add_flag("--remove-lone-files", r.removeLoneFiles,
                  "also delete the workstation's files that no other workstation holds");
    CLI::App* ren = app.add_subcommand("rename", "gives the workstation a new name");
    ren->add_option("NAME", r.name, "the workstation's name")->required();
    ren->add_option("NEW-NAME", r.newName, "its new name (1 to 63 characters)")->required();
    // --store may come before or after the subcommand.
    del->fallthrough();
    ren->fallthrough();
    // A negative code means the program should go on; 0 or more is the exit code to leave with at
    // once.
    if (int code = ParseCommandLine(app, argc, argv); code >= 0) {
        return code;
    }

    ConsoleStore session;
    if (!session.Open(ChosenStore(r.store, r.seed), false)) {
        return Fail("cannot open the inventory store: " + session.error());
    }
    DWORD id = 0;
    // An unknown name is told apart from a store that cannot be read, since only the second has a
    // store failure to explain.
    if (WORD s = FindWorkstationByName(session.comm(), r.name, id); s != KV_OK) {
        return Fail(s == KV_NOTFOUND
                        ? "there is no workstation \"" + r.name + "\" in the store"
                        : "cannot read the store: " + StoreFailureText(session.comm(), s));
    }
    // The session must stay open until the operation returns, because the text of a refusal is
    // also read through its handle.
    return del->parsed() ? Delete(session.comm(), id, r) : Rename(session.comm(), id, r);
}
