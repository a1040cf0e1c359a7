/*
 * Describes the record sets as compile-time constants and finds them by number. FindSet, AllSets
 * and the range check all walk kAll, so a set missing from it can be neither looked up nor listed.
 * The pointers handed out refer to static data that lasts for the whole run and must not be freed.
 */
#include "suite/kvcomreq/set_catalog.h"

namespace kv {
namespace {

constexpr KeyField Num(std::uint16_t offset, std::uint16_t width) {
    return {offset, width, FieldKind::Number};
}
constexpr KeyField Text(std::uint16_t offset, std::uint16_t width) {
    return {offset, width, FieldKind::Text};
}
constexpr KeyField TextNoCase(std::uint16_t offset, std::uint16_t width) {
    return {offset, width, FieldKind::TextNoCase};
}

// Marked as the row id, so the engine stores no key column for it. Sets with hasId use it as key
// 0.
constexpr KeyDef kIdKey = {{Num(0, 4)}, 1, true};

// The key area is as wide as the set's widest key, here 80, and the block length is record plus
// key area plus 2: 85 + 80 + 2 = 167. The other sets follow the same sums.
constexpr SetDef kPath = {
    1,   "inv_path", 85, 80,
    167, true,       3,  {kIdKey, {{Text(4, 80)}, 1, false}, {{Num(84, 1)}, 1, false}}};

// Key 1 covers bytes 4 to 33: 9 + 4 + 4 + 4 + 4 + 1 + 4 = 30. Its seven fields and the set's five
// keys fill kMaxKeyFields and kMaxKeys, so adding either means raising the limit.
constexpr SetDef kFile = {
    2,
    "inv_file",
    35,
    30,
    67,
    true,
    5,
    {kIdKey,
     {{Text(4, 9), Text(13, 4), Num(17, 4), Num(21, 4), Num(25, 4), Num(29, 1), Num(30, 4)},
      7,
      false},
     {{Num(30, 4)}, 1, false},
     {{Text(4, 9)}, 1, false},
     {{Num(34, 1)}, 1, false}}};

constexpr SetDef kProd = {
    3,   "inv_prod", 575, 50,
    627, true,       3,   {kIdKey, {{TextNoCase(4, 50)}, 1, false}, {{Num(574, 1)}, 1, false}}};

constexpr SetDef kVend = {
    4,   "inv_vend", 495, 50,
    547, true,       3,   {kIdKey, {{TextNoCase(4, 50)}, 1, false}, {{Num(494, 1)}, 1, false}}};

// Without an ID the row id lies outside the record, and several records may share the number in
// bytes 0-3.
constexpr SetDef kWkst = {5,
                          "inv_wkst",
                          20,
                          12,
                          34,
                          false,
                          4,
                          {{{Num(0, 4)}, 1, false},
                           {{Num(4, 4), Num(8, 4)}, 2, false},
                           {{Num(0, 4), Num(4, 4), Num(8, 4)}, 3, false},
                           {{Num(8, 4)}, 1, false}}};

constexpr SetDef kLink = {6,
                          "inv_link",
                          13,
                          9,
                          24,
                          false,
                          4,
                          {{{Num(0, 1), Num(1, 4)}, 2, false},
                           {{Num(5, 4)}, 1, false},
                           {{Num(0, 1), Num(1, 4), Num(5, 4)}, 3, false},
                           {{Num(9, 4)}, 1, false}}};

constexpr SetDef kRule = {
    11, "inv_rule", 57, 13,
    72, true,       3,  {kIdKey, {{Num(4, 4)}, 1, false}, {{Text(8, 9), Text(17, 4)}, 2, false}}};

// Workstations of the export component: ID, an 8-byte key (two numbers) and
// a name, the key and the name each unique.
constexpr SetDef kStation = {
    12,  "inv_station",
    80,  64,
    146, true,
    3,   {kIdKey, {{Num(4, 4), Num(8, 4)}, 2, false, true}, {{Text(12, 64)}, 1, false, true}}};

// The scan of each workstation that an import holds or last held (the
// export component's): ID, the workstation's identifier (unique), and what
// the scan stored so far.
constexpr SetDef kScan = {13, "inv_scan", 32, 4,
                          38, true,       2,  {kIdKey, {{Num(4, 4)}, 1, false, true}}};

constexpr const SetDef* kAll[] = {&kPath, &kFile, &kProd,    &kVend, &kWkst,
                                  &kLink, &kRule, &kStation, &kScan};

constexpr bool NumbersInRange() {
    for (const SetDef* set : kAll) {
        if (set->number > kMaxSetNumber) {
            return false;
        }
    }
    return true;
}
// The engine's statement arrays have kMaxSetNumber + 1 slots indexed by set number, so a set
// numbered 14 must stop the build.
static_assert(NumbersInRange());

}  // namespace

// Numbers need not be consecutive: 7 to 10 are unused and give null.
const SetDef* FindSet(std::uint16_t number) {
    for (const SetDef* set : kAll) {
        if (set->number == number) {
            return set;
        }
    }
    return nullptr;
}

// The array has no null at its end, so callers must stop at count.
const SetDef* const* AllSets(int* count) {
    *count = static_cast<int>(sizeof kAll / sizeof kAll[0]);
    return kAll;
}

}  // namespace kv
