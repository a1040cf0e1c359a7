// Control ids of the product and vendor edit dialogs ("EDIT_PR", "EDIT_V").
#pragma once

#define IDC_EDIT_OK 101
#define IDC_EDIT_CANCEL 102
#define IDC_EDIT_PRINT 103

// "EDIT_PR"
#define IDC_PR_TITLE 104
#define IDC_PR_CATEGORY 105
#define IDC_PR_PLATFORM 106
#define IDC_PR_CONTACT 107
#define IDC_PR_ADDRESS 108
#define IDC_PR_NOTES 109

// "EDIT_V"
#define IDC_V_NAME 104
#define IDC_V_CONTACT 105
#define IDC_V_ADDRESS 106
#define IDC_V_NOTES 107
