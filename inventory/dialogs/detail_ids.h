// Control identifiers of the detail pages "DETAIL_PR", "DETAIL_V" and
// "DETAIL_F", shared by their templates and their procedures.
#pragma once

// The command buttons every page has; 103 answers a print command that no
// template offers a button for.
#define IDC_DETAIL_SAVE 101
#define IDC_DETAIL_DELETE 102
#define IDC_DETAIL_PRINT 103
#define IDC_DETAIL_CLOSE 104
// The record's identifier ("#14"), empty while the page holds a record not
// stored yet.
#define IDC_DETAIL_RECORDID 120

// "DETAIL_PR"
#define IDC_PROD_TITLE 105
#define IDC_PROD_CATEGORY 106
#define IDC_PROD_PLATFORM 107
#define IDC_PROD_CONTACT 108
#define IDC_PROD_ADDRESS 109
#define IDC_PROD_NOTES 110
#define IDC_PROD_FILES 111
#define IDC_PROD_VENDORS 112

// "DETAIL_V"
#define IDC_VEND_NAME 105
#define IDC_VEND_CONTACT 106
#define IDC_VEND_ADDRESS 107
#define IDC_VEND_NOTES 108
#define IDC_VEND_PRODUCTS 109

// "DETAIL_F"
#define IDC_FILE_NAME 105
#define IDC_FILE_DATE 106
#define IDC_FILE_TIME 107
#define IDC_FILE_SIZE 108
#define IDC_FILE_ATTR 109
#define IDC_FILE_PRODUCTS 110
