// Control ids of the "Select an Object" dialog (template "SELECT").
#pragma once

#define IDC_SEL_OK 101
#define IDC_SEL_CANCEL 102
#define IDC_SEL_AVAILABLE 103
#define IDC_SEL_SELECTED 104
#define IDC_SEL_ADD 105
#define IDC_SEL_DELETE 106
#define IDC_SEL_FRAME 109
