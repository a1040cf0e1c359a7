// The rule's criteria and their fields, in both directions. Each criterion
// has one field and one FLAGS bit; an empty field is a criterion not in
// force.

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "inventory/dialogs/attribute_text.h"
#include "inventory/dialogs/detail_boxes.h"
#include "inventory/dialogs/detail_text.h"
#include "inventory/dialogs/rule_dialog.h"
#include "inventory/dialogs/rule_ids.h"
#include "inventory/dialogs/selids_state.h"
#include "suite/utils/utils.h"

namespace {

enum class Form { DATE, TIME, NUMBER, ATTRIBUTE };

struct Criterion {
    int field;
    WORD flag;
    std::size_t offset;  // of the value in RULE_RECORD
    Form form;
    LPCSTR error;  // the box for a text that cannot be read; numbers have none
};

// In the order the fields are shown and read, and the first invalid one
// reported: the dates, the times, the sizes, the attributes, the checksums.
constexpr Criterion kCriteria[] = {
    {IDC_RULE_DATE_FROM, RULEFLAG::DATE_FROM, offsetof(RULE_RECORD, DATE_FROM), Form::DATE,
     "Invalid Date Format"},
    {IDC_RULE_DATE_TO, RULEFLAG::DATE_TO, offsetof(RULE_RECORD, DATE_TO), Form::DATE,
     "Invalid Date Format"},
    {IDC_RULE_TIME_FROM, RULEFLAG::TIME_FROM, offsetof(RULE_RECORD, TIME_FROM), Form::TIME,
     "Invalid Time Format"},
    {IDC_RULE_TIME_TO, RULEFLAG::TIME_TO, offsetof(RULE_RECORD, TIME_TO), Form::TIME,
     "Invalid Time Format"},
    {IDC_RULE_SIZE_FROM, RULEFLAG::SIZE_FROM, offsetof(RULE_RECORD, SIZE_FROM), Form::NUMBER,
     nullptr},
    {IDC_RULE_SIZE_TO, RULEFLAG::SIZE_TO, offsetof(RULE_RECORD, SIZE_TO), Form::NUMBER, nullptr},
    {IDC_RULE_ATTR, RULEFLAG::ATTR, offsetof(RULE_RECORD, ATTR), Form::ATTRIBUTE,
     "Invalid Attribute"},
    {IDC_RULE_CHECKSUM_FROM, RULEFLAG::CHECKSUM_FROM, offsetof(RULE_RECORD, CHECKSUM_FROM),
     Form::NUMBER, nullptr},
    {IDC_RULE_CHECKSUM_TO, RULEFLAG::CHECKSUM_TO, offsetof(RULE_RECORD, CHECKSUM_TO), Form::NUMBER,
     nullptr},
};

// The values sit unaligned in the packed record: they are copied in and out.
DWORD ValueOf(const RULE_RECORD* rule, const Criterion& c) {
    DWORD value = 0;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(rule) + c.offset,
                c.form == Form::ATTRIBUTE ? 1 : 4);
    return value;
}

void SetValue(RULE_RECORD* rule, const Criterion& c, DWORD value) {
    std::memcpy(reinterpret_cast<BYTE*>(rule) + c.offset, &value,
                c.form == Form::ATTRIBUTE ? 1 : 4);
}

void ValueText(DWORD value, Form form, LPSTR text) {
    switch (form) {
        case Form::DATE:
            GETDATESTRING(&value, text);
            break;
        case Form::TIME:
            GETTIMESTRING(&value, text, 0);
            break;
        case Form::NUMBER:
            std::snprintf(text, SZTEXT_SIZE, "%lu", static_cast<unsigned long>(value));
            break;
        case Form::ATTRIBUTE: {
            auto attribute = static_cast<BYTE>(value);
            GETATTRSTRING(&attribute, text);
            break;
        }
    }
}

// Reads a field's text into the value; false when the text is not valid.
// A number that does not begin with a digit keeps the value it had.
bool ReadValue(LPCSTR text, Form form, DWORD& value) {
    switch (form) {
        case Form::DATE:
            return PARSEDATESTRING(&value, text) == 0;
        case Form::TIME:
            return PARSETIMESTRING(&value, text) == 0;
        case Form::NUMBER:
            ScanUnsigned(text, value);
            return true;
        case Form::ATTRIBUTE: {
            BYTE attribute = 0;
            bool valid = PARSEATTRSTRING(&attribute, text) == 0;
            value = attribute;
            return valid;
        }
    }
    return false;
}

}  // namespace

int RULEDLG_CPY(HWND hDlg, RULE_RECORD* rule) {
    for (const Criterion& c : kCriteria) {
        SZTEXT[0] = '\0';
        if (rule->FLAGS & c.flag) {
            ValueText(ValueOf(rule, c), c.form, SZTEXT);
        }
        SetDlgItemText(hDlg, c.field, SZTEXT);
    }
    return 0;
}

int RULEDLG_CPY(RULE_RECORD* rule, HWND hDlg) {
    GetDlgItemText(hDlg, IDC_RULE_NAME, SZTEXT, SZTEXT_SIZE);
    if (!SplitFileName(SZTEXT, rule->NAME, rule->EXT)) {
        RefuseField(hDlg, IDC_RULE_NAME, NAME_TOO_LONG_TEXT);
        return 1;
    }
    rule->FLAGS = 0;
    for (const Criterion& c : kCriteria) {
        GetDlgItemText(hDlg, c.field, SZTEXT, SZTEXT_SIZE);
        if (SZTEXT[0] == '\0') {
            continue;
        }
        DWORD value = ValueOf(rule, c);
        bool valid = ReadValue(SZTEXT, c.form, value);
        SetValue(rule, c, value);
        if (!valid) {
            RefuseField(hDlg, c.field, c.error);
            return 1;
        }
        rule->FLAGS |= c.flag;
    }
    return 0;
}
