// What a resource script describes, before it is encoded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/rc/rc_error.h"

namespace corvane::rc {

// A resource name: a number, or a name kept in upper case.
struct ResourceName {
    bool isNumber = false;
    std::uint16_t number = 0;
    std::string text;

    bool operator<(const ResourceName& o) const {
        if (isNumber != o.isNumber) {
            return isNumber;
        }
        return isNumber ? number < o.number : text < o.text;
    }
    bool operator==(const ResourceName& o) const { return !(*this < o) && !(o < *this); }
    std::string ToString() const { return isNumber ? std::to_string(number) : text; }
};

struct DialogItem {
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    std::uint32_t style = 0;
    std::uint8_t classCode = 0;  // 0x80.. for the predefined classes, 0 for className
    std::string className;
    std::string text;
};

struct Dialog {
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string className;
    std::string caption;
    std::uint16_t pointSize = 0;  // with DS_SETFONT
    std::string faceName;
    std::vector<DialogItem> items;
};

struct Resource {
    std::uint16_t type = 0;  // RT_ number
    ResourceName name;
    std::vector<unsigned char> data;
    Location where;
};

struct Script {
    std::vector<Resource> resources;               // dialogs and bitmaps
    std::map<std::uint16_t, std::string> strings;  // the string table
    std::map<std::uint16_t, Location> stringPlaces;
    std::vector<std::string> bitmapFiles;  // every bitmap file read
};

constexpr std::uint16_t kTypeBitmap = 2;
constexpr std::uint16_t kTypeDialog = 5;
constexpr std::uint16_t kTypeString = 6;

// Encoders.
std::vector<unsigned char> EncodeDialog(const Dialog& dialog);
// The string table as its blocks of 16 (block number = id / 16 + 1).
std::vector<Resource> EncodeStringBlocks(const Script& script);
// A .bmp file as a packed DIB: header, colour table, bits.
std::vector<unsigned char> ReadBitmapFile(const std::string& path, const Location& where);

}  // namespace corvane::rc
