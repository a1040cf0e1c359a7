// Control identifiers of the file association dialog "DETAIL_R", shared by
// its template and its procedure.
#pragma once

#define IDC_RULE_LIST 101     // "Associated Files": the product's rules
#define IDC_RULE_BROWSER 102  // every file of the inventory
#define IDC_RULE_NAME 103     // name and extension joined by "."

// The criteria: the "From" column, then the "To" column (no attribute "To").
#define IDC_RULE_DATE_FROM 104
#define IDC_RULE_TIME_FROM 105
#define IDC_RULE_SIZE_FROM 106
#define IDC_RULE_ATTR 107
#define IDC_RULE_CHECKSUM_FROM 108
#define IDC_RULE_DATE_TO 109
#define IDC_RULE_TIME_TO 110
#define IDC_RULE_SIZE_TO 111
#define IDC_RULE_CHECKSUM_TO 112

#define IDC_RULE_ADD 113
#define IDC_RULE_UPDATE 114
#define IDC_RULE_NEW 115
#define IDC_RULE_DELETE 116
#define IDC_RULE_CLOSE 117
