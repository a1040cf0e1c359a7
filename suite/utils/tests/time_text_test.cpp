// Times of day and their texts: every two-second step round-trips in order,
// the encoding is the DOS packed time, and bad texts are refused untouched.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "suite/utils/utils.h"

namespace {

using Bytes = std::array<unsigned char, 4>;

// Combines the bytes lowest first. The top one is made unsigned before the shift, since 0xFF << 24
// is beyond a signed int.
std::uint32_t asNumber(const Bytes& b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::string show(const Bytes& b) {
    char text[UTILS_TEXT_SIZE];
    GETTIMESTRING(b.data(), text, 0);
    return text;
}

// EXPECT is used because ASSERT can only return from a void function. After a refusal the failure
// is recorded and the caller goes on with whatever value holds, which starts as zero.
Bytes parse(const char* text) {
    Bytes value{};
    EXPECT_EQ(PARSETIMESTRING(value.data(), text), UTILS_OK) << text;
    return value;
}

TEST(TimeText, EveryTwoSecondStepRoundTripsAndLaterTimesCompareGreater) {
    // Midnight packs to 0, so the starting value must be below zero. The signed 64-bit type allows
    // -1 and still holds every 32-bit number for the comparison.
    std::int64_t previous = -1;
    // Only even seconds are tried, because an odd one is rounded down and would not come back as
    // the same text.
    for (int s = 0; s < 24 * 3600; s += 2) {
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        Bytes value{};
        ASSERT_EQ(PARSETIMESTRING(value.data(), text), UTILS_OK) << text;
        ASSERT_EQ(show(value), text);
        ASSERT_GT(asNumber(value), previous) << text;
        previous = asNumber(value);
    }
}

TEST(TimeText, ValuesAreTheDosPackedTime) {
    EXPECT_EQ(asNumber(parse("00:00:00")), 0u);
    EXPECT_EQ(asNumber(parse("14:30:08")), (14u << 11) | (30u << 5) | 4u);
    // 23 << 11 is 0xB800, 59 << 5 is 0x0760 and 58 / 2 is 0x1D, which add up to 0xBF7D.
    EXPECT_EQ(asNumber(parse("23:59:58")), 0xBF7Du);
}

TEST(TimeText, AcceptedSpellings) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Rounding down also keeps the last second of the day inside it: 23:59:59 becomes 23:59:58,
    // while rounding up would give 24:00:00, which is no valid time.
    const Case cases[] = {
        {"9:05", "09:05:00"},      // one-digit hour, no seconds
        {" 14:30 ", "14:30:00"},   // surrounding blanks
        {"14:30:09", "14:30:08"},  // odd second rounded down to DOS resolution
        {"23:59:59", "23:59:58"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(parse(c.text)), c.shown) << c.text;
    }
}

TEST(TimeText, NonTimeValuesShowRawAndRoundTrip) {
    // In turn: hour 24, minute 60, a seconds field of 30 that would mean 60 seconds, a bit above
    // the low 16, and every bit set. The first three are the smallest values out of range in their
    // fields.
    const std::uint32_t values[] = {24u << 11, (12u << 11) | (60u << 5), 30u, 0x00010000,
                                    0xFFFFFFFF};
    for (std::uint32_t v : values) {
        Bytes value = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                       static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::string text = show(value);
        EXPECT_EQ(text[0], '#') << text;
        EXPECT_EQ(asNumber(parse(text.c_str())), v) << text;
    }
}

TEST(TimeText, RefusesInvalidTextsAndWritesNothing) {
    // Minutes and seconds need exactly two digits, so 12:5 and 12:005 are both refused although
    // the hour may have one digit. A colon after the minutes commits the text to seconds, which
    // rules out "12:00:".
    const char* texts[] = {"",         "ab:cd",       "25:00",  "24:00",     "12:60",
                           "12:00:60", "12:5",        "12:005", "123:00",    "12",
                           "12:00:",   "12:00:5",     "12.00",  "12:00x",    "12:00 pm",
                           "-1:00",    "12:00:00:00", "#0000",  "#zzzzzzzz", "1994-03-15"};
    for (const char* t : texts) {
        // A non-zero filling reveals any write made before the text is refused.
        Bytes value = {0xA5, 0xA5, 0xA5, 0xA5};
        EXPECT_NE(PARSETIMESTRING(value.data(), t), UTILS_OK) << '"' << t << '"';
        EXPECT_EQ(asNumber(value), 0xA5A5A5A5u) << '"' << t << '"';
    }
    Bytes value{};
    EXPECT_NE(PARSETIMESTRING(value.data(), nullptr), UTILS_OK);
}

}  // namespace
