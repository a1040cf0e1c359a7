/*
 * Turns typed text into the records it may name, each with the ID and a line for the user to
 * choose by. FindRecordsByName picks the walk by kind. Both walks place a cursor at the first key
 * not below the text and read on in key order until a record no longer matches. Products and
 * vendors may match by the beginning of a title, files only by their whole name and extension.
 */
#include "suite/console/record_lookup.h"

#include <cctype>
#include <cstring>

#include "inventory/store/cursor.h"
#include "inventory/store/fieldtext.h"
#include "inventory/store/id_text.h"
#include "suite/console/product_list.h"

namespace {

constexpr unsigned short kNameKey = 1;  // product title, vendor name, file name and extension

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string WithId(std::string text, DWORD id) {
    char idText[IDTEXT_SIZE];
    IDTEXT(id, idText);
    return text + "  " + idText;
}

// Products and vendors: their title or name key orders without regard to
// case, so every title that begins with the text follows the first one.
template <typename CURSOR, typename FIELD>
std::vector<RecordMatch> ByTitle(HANDLE comm, const std::string& text, std::size_t limit,
                                 FIELD field) {
    std::vector<RecordMatch> exact;
    std::vector<RecordMatch> beginning;
    CURSOR cursor(comm, kNameKey);
    SETFIELDTEXT(cursor.Rec().*field, text);
    cursor.SETKEY(kNameKey);
    for (WORD s = cursor.Call(KV_GETGE); s == KV_OK; s = cursor.Call(KV_GETNEXT)) {
        std::string title(FIELDTEXT(cursor.Rec().*field));
        // The length test also ends the walk for a text longer than the title found.
        if (title.size() < text.size() ||
            !SameLetters(std::string_view(title).substr(0, text.size()), text)) {
            break;
        }
        auto& into = title.size() == text.size() ? exact : beginning;
        if (into.size() < limit) {
            into.push_back({cursor.Rec().ID, WithId(title, cursor.Rec().ID)});
        }
        // Once an exact title is found the longer ones no longer count, so a full list of them
        // ends the walk. Without one it reads on, adding only exact titles.
        if (beginning.size() >= limit && !exact.empty()) {
            break;
        }
    }
    // Typing "paint" gives just "Paint" even if "Paintbrush" exists, so the caller can open it
    // without asking.
    return exact.empty() ? beginning : exact;
}

// Files: every file of that name and extension (its versions differ in
// date and size), as the file list shows them.
std::vector<RecordMatch> ByFileName(HANDLE comm, const std::string& text, std::size_t limit) {
    std::string upper = text;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::vector<RecordMatch> found;
    FILE_CURSOR files(comm, kNameKey);
    // Probe leaves EXT alone when the text has no dot, so it must start out empty.
    files.Rec() = {};
    FileLines::Probe(files.Rec(), upper.c_str());
    // Copied before the search, since each read overwrites the record: "setup.exe" is kept as
    // SETUP and EXE.
    std::string name(FIELDTEXT(files.Rec().NAME));
    std::string ext(FIELDTEXT(files.Rec().EXT));
    files.SETKEY(kNameKey);
    for (WORD s = files.Call(KV_GETGE); s == KV_OK && found.size() < limit;
         s = files.Call(KV_GETNEXT)) {
        if (FIELDTEXT(files.Rec().NAME) != name || FIELDTEXT(files.Rec().EXT) != ext) {
            break;
        }
        char line[100];
        FileLines::Line(files.Rec(), line);  // its columns, the identifier last
        std::string text;
        for (const char* c = line; *c != '\0'; ++c) {
            text += *c == '\t' ? std::string("  ") : std::string(1, *c);
        }
        found.push_back({files.Rec().ID, text});
    }
    return found;
}

}  // namespace

std::vector<RecordMatch> FindRecordsByName(HANDLE comm, int kind, const std::string& text,
                                           std::size_t limit) {
    // Every title begins with an empty text, so it would match them all.
    if (comm == 0 || text.empty()) {
        return {};
    }
    switch (kind) {
        case 0:
            return ByTitle<PROD_CURSOR>(comm, text, limit, &PROD_RECORD::TITLE);
        case 1:
            return ByTitle<VEND_CURSOR>(comm, text, limit, &VEND_RECORD::NAME);
        default:
            return ByFileName(comm, text, limit);
    }
}
