// `corvane import`: the import driver from the command line.
//
//   corvane import [--store TEXT] FILE.kvd...
//
// Imports the files one after the other into the store named by --store
// (else CORVANE_STORE, else the console's default store) with a progress bar
// per file on a terminal, the import's messages as text on standard error,
// and the workstation that changed on standard output. Exit code 0 only when
// every file was imported; 1 when one was not; 2 for bad arguments.
#pragma once

// argv[0] is "import"; the options and files follow.
int RunImportCommand(int argc, char** argv);
