// corvane workstation delete NAME [--remove-lone-files] | rename NAME NEW-NAME
#pragma once

// argv[0] is "workstation". Answers the exit code: 0, 1 when the store
// refuses or has no such workstation, 2 for a usage error.
int WorkstationMain(int argc, char** argv);
