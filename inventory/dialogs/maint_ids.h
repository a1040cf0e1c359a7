// Control ids of the maintenance list (template "MAINT").
#pragma once

#define IDC_MAINT_LIST 101
#define IDC_MAINT_NEW 102
#define IDC_MAINT_EDIT 103
#define IDC_MAINT_DELETE 104
#define IDC_MAINT_CLOSE 105
#define IDC_MAINT_PRINT 106
#define IDC_MAINT_LINK1 107
#define IDC_MAINT_LINK2 108
#define IDC_MAINT_LISTLABEL 109
