#include "suite/console/product_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "inventory/store/fieldtext.h"
#include "inventory/store/id_text.h"
#include "suite/utils/utils.h"

// Each line ends in the record's identifier ("#14"), the number "Open a
// Record" takes; a record not stored yet has none.
std::string IdentifierColumn(DWORD id) {
    char text[IDTEXT_SIZE];
    IDTEXT(id, text);
    return id != 0 ? std::string("\t") + text : "";
}

void ProductLines::Line(const PROD_RECORD& rec, char (&text)[100]) {
    std::string_view title = FIELDTEXT(rec.TITLE);
    std::snprintf(text, sizeof text, "%.*s%s", static_cast<int>(title.size()), title.data(),
                  IdentifierColumn(rec.ID).c_str());
}

// The first title at or after the typed text (at most a title's width of it).
void ProductLines::Probe(PROD_RECORD& rec, const char* typed) {
    SETFIELDTEXT(rec.TITLE, std::string_view(typed, strnlen(typed, sizeof(VLBITEM::text))));
}

// "NAME.EXT<tab>size bytes<tab>date": the date tells apart files of one name
// and size.
void FileLines::Line(const FILE_RECORD& rec, char (&text)[100]) {
    std::string_view name = FIELDTEXT(rec.NAME);
    std::string_view ext = FIELDTEXT(rec.EXT);
    DWORD size = rec.SIZE;
    DWORD date = rec.DATE;
    char dateText[UTILS_TEXT_SIZE] = "";
    GETDATESTRING(&date, dateText);
    std::snprintf(text, sizeof text, "%.*s%s%.*s\t%lu bytes\t%s%s", static_cast<int>(name.size()),
                  name.data(), ext.empty() ? "" : ".", static_cast<int>(ext.size()), ext.data(),
                  static_cast<unsigned long>(size), dateText, IdentifierColumn(rec.ID).c_str());
}

void FileLines::Probe(FILE_RECORD& rec, const char* typed) {
    std::string_view text(typed, strnlen(typed, sizeof(VLBITEM::text)));
    size_t dot = text.find('.');
    SETFIELDTEXT(rec.NAME, text.substr(0, dot));
    if (dot != std::string_view::npos) {
        SETFIELDTEXT(rec.EXT, text.substr(dot + 1));
    }
}
