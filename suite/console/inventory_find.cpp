/*
 * Searches the inventory by reading four record sets in turn and keeping the records whose display
 * name contains the wanted text. One Finder carries the lowered text, the limit and the growing
 * result through the walks, so the limit counts the matches of the sets together. A walk that hits
 * the limit or a store failure ends the whole search, and the matches gathered so far are still
 * returned.
 */
#include "suite/console/inventory_find.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "inventory/store/cursor.h"
#include "inventory/store/fieldtext.h"
#include "suite/console/file_text.h"
#include "suite/console/store_census.h"
#include "suite/export/station_record.h"

namespace {

constexpr unsigned short kNameKey = 1;  // title, name, or a file's identity

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can give.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

class Finder {
  public:
    Finder(HANDLE comm, const std::string& text, size_t limit)
        : comm_(comm), wanted_(Lower(text)), limit_(limit) {}

    // Walks the cursor's set in the order of `key`, keeping each record
    // whose name (as `name` gives it) holds the text. False once the search
    // must stop: at the limit, or at a failure.
    template <typename CURSOR, typename NAME>
    bool Walk(FoundKind kind, unsigned short key, NAME name) {
        CURSOR cursor(comm_, key);
        WORD s = cursor.Call(KV_GETFIRST);
        for (; s == KV_OK; s = cursor.Call(KV_GETNEXT)) {
            std::string text = name(cursor.Rec());
            if (Lower(text).find(wanted_) == std::string::npos) {
                continue;
            }
            // Tested only when a further match turns up: with a limit of 500, exactly 500 matches
            // leave `more` false and the 501st sets it.
            if (result_.found.size() == limit_) {
                result_.more = true;
                return false;
            }
            result_.found.push_back({kind, cursor.Rec().ID, std::move(text)});
        }
        if (!EndsScanNormally(s)) {
            result_.status = s;
            return false;
        }
        return true;
    }

    // Moves the result out, so it is to be called once, after the last walk.
    FindResult Result() { return std::move(result_); }

  private:
    HANDLE comm_;
    std::string wanted_;
    size_t limit_;
    FindResult result_;
};

}  // namespace

FindResult FindInInventory(HANDLE comm, const std::string& text, size_t limit) {
    Finder finder(comm, text, limit);
    // An empty text would be found in every name, so it is answered with an empty result instead.
    if (!text.empty()) {
        finder.Walk<STATION_CURSOR>(
            FoundKind::Workstation, STATION_KEY_NAME,
            [](const STATION_RECORD& r) { return std::string(FIELDTEXT(r.NAME)); }) &&
            finder.Walk<PROD_CURSOR>(
                FoundKind::Product, kNameKey,
                [](const PROD_RECORD& r) { return std::string(FIELDTEXT(r.TITLE)); }) &&
            finder.Walk<VEND_CURSOR>(
                FoundKind::Vendor, kNameKey,
                [](const VEND_RECORD& r) { return std::string(FIELDTEXT(r.NAME)); }) &&
            finder.Walk<FILE_CURSOR>(FoundKind::File, kNameKey, FileNameText);
    }
    return finder.Result();
}

const char* FoundKindText(FoundKind kind) {
    switch (kind) {
        case FoundKind::Workstation:
            return "Workstation";
        case FoundKind::Product:
            return "Product";
        case FoundKind::Vendor:
            return "Vendor";
        case FoundKind::File:
            return "File";
    }
    return "";
}
