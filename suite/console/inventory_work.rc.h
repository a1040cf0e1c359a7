// Control ids of the dialogs of the inventory's weekly work
// (inventory_work.rc): unrecognised files, Find, a workstation's files, who
// has a file, and renaming or deleting a workstation.
#define IDC_WORKSUMMARY 401
#define IDC_WORKLIST 402
#define IDC_WHOHASIT 403
#define IDC_OPENITEM 404
#define IDC_UNPRODUCT 410
#define IDC_UNSIZE 411
#define IDC_UNDATE 412
#define IDC_UNMAKERULES 413
#define IDC_FINDTEXT 420
#define IDC_FINDNOW 421
#define IDC_WSNEWNAME 430
#define IDC_WSREMOVEFILES 431
#define IDC_WSQUESTION 432
