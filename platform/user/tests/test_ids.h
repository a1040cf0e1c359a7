// Control ids of the test dialogs.
#pragma once

#define IDC_NAME 101
#define IDC_CITY 102
#define IDC_OFF 103
#define IDC_HIDDEN 104
#define IDC_APPLY 105
#define IDC_MORE 106
#define IDC_FILE 4000
