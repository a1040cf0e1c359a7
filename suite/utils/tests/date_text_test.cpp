// Dates and their texts: every date of the range round-trips in order, the
// encoding is the DOS packed date, and bad texts are refused untouched.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "suite/utils/utils.h"

namespace {

using Bytes = std::array<unsigned char, 4>;

// The bytes hold a little-endian number, so {0x21, 0, 0, 0} gives 33. The last byte is widened to
// unsigned before its shift because a value of 0x80 or more moved up 24 bits does not fit a signed
// int.
std::uint32_t asNumber(const Bytes& b) {
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The inverse of asNumber: each cast keeps the low eight bits of what the shift leaves, lowest
// byte first.
Bytes fromNumber(std::uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// The buffer has exactly the minimum size callers must provide, so these tests exercise the
// tightest buffer the interface permits.
std::string show(const Bytes& b) {
    char text[UTILS_TEXT_SIZE];
    GETDATESTRING(b.data(), text);
    return text;
}

// Computes month lengths independently of the code under test. The month counts from 1 and must
// lie in 1..12, as it indexes the table. Century years are leap only when divisible by 400: 2000
// has a 29 February, 2100 has none.
int daysIn(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

TEST(DateText, EveryDateRoundTripsAndLaterDatesCompareGreater) {
    // Zero lies below the first packed date, 0x0021, so the strict comparison already holds for
    // 1980-01-01.
    std::uint32_t previous = 0;
    int count = 0;
    for (int y = 1980; y <= 2107; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= daysIn(y, m); ++d) {
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
                Bytes value{};
                // ASSERT ends the test at the first date that fails, which keeps one general fault
                // from printing tens of thousands of messages.
                ASSERT_EQ(PARSEDATESTRING(value.data(), text), UTILS_OK) << text;
                ASSERT_EQ(show(value), text);
                ASSERT_GT(asNumber(value), previous) << text;
                previous = asNumber(value);
                ++count;
            }
        }
    }
    // The 128 years give 128 * 365 = 46720 days, plus 31 leap days: 32 years divisible by four,
    // less 2100. The count shows that the loops skipped nothing.
    EXPECT_EQ(count, 46751);  // days from 1980-01-01 to 2107-12-31
}

TEST(DateText, ValuesAreTheDosPackedDate) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // The literals are built apart from the parser. The last date, for instance, is 127 << 9 =
    // 0xFE00, plus 12 << 5 = 0x0180, plus 31 = 0x001F, together 0xFF9F, the greatest value a valid
    // date can have.
    const Case cases[] = {
        {"1980-01-01", 0x0021},
        {"1994-03-15", (14u << 9) | (3u << 5) | 15u},
        {"2000-02-29", (20u << 9) | (2u << 5) | 29u},
        {"2107-12-31", 0xFF9F},
    };
    for (const auto& c : cases) {
        Bytes value{};
        ASSERT_EQ(PARSEDATESTRING(value.data(), c.text), UTILS_OK) << c.text;
        EXPECT_EQ(asNumber(value), c.value) << c.text;
    }
}

TEST(DateText, AcceptsShortMonthAndDayAndSurroundingBlanks) {
    Bytes a{}, b{};
    ASSERT_EQ(PARSEDATESTRING(a.data(), " \t1994-3-5  "), UTILS_OK);
    ASSERT_EQ(PARSEDATESTRING(b.data(), "1994-03-05"), UTILS_OK);
    EXPECT_EQ(a, b);
}

// A stored value that is no valid date still has a text, and that text gives
// back the same bytes.
TEST(DateText, NonDateValuesShowRawAndRoundTrip) {
    // Each value but the last isolates a reason for not being a date. 0x00010021 has the low half
    // of 1980-01-01, so only its high half disqualifies it.
    const std::uint32_t values[] = {0,                             // no date at all
                                    (14u << 9) | (2u << 5) | 31u,  // 1994-02-31
                                    (14u << 9) | (13u << 5) | 1u,  // month 13
                                    0x00010021,                    // high bits set
                                    0xFFFFFFFF};
    for (std::uint32_t v : values) {
        Bytes value = fromNumber(v);
        char text[32];
        // Filling the buffer first means that strlen below finds a terminator written by the call,
        // not a zero that happened to be in memory.
        std::memset(text, 'x', sizeof text);
        GETDATESTRING(value.data(), text);
        EXPECT_EQ(text[0], '#');
        // UTILS_TEXT_SIZE counts the terminator, so the length itself must stay strictly below it.
        EXPECT_LT(std::strlen(text), UTILS_TEXT_SIZE);
        Bytes back{};
        ASSERT_EQ(PARSEDATESTRING(back.data(), text), UTILS_OK) << text;
        EXPECT_EQ(asNumber(back), v) << text;
    }
    Bytes zero{};
    EXPECT_EQ(show(zero), "#00000000");
}

TEST(DateText, RefusesInvalidTextsAndWritesNothing) {
    // Many entries sit one step away from an accepted text: the days just outside the range, one
    // digit too many in a field, a sign in front, or seven and nine digits after "#" where eight
    // are required.
    const char* texts[] = {"",
                           "   ",
                           "abc",
                           "1994-02-31",
                           "1994-04-31",
                           "2100-02-29",
                           "1994-13-01",
                           "1994-00-10",
                           "1994-01-00",
                           "1979-12-31",
                           "2108-01-01",
                           "1994-03-15x",
                           "1994-03-15 14:00",
                           "94-03-15",
                           "01994-03-15",
                           "1994/03/15",
                           "15.03.1994",
                           "1994-03-155",
                           "1994-003-15",
                           "-1994-03-15",
                           "+1994-03-15",
                           "1994-03",
                           "1994--03-15",
                           "#1234567",
                           "#123456789",
                           "#GGGGGGGG",
                           "# 0000000",
                           "#1994-03-15"};
    for (const char* t : texts) {
        // The pattern is neither zero nor the value of an accepted date, so clearing the bytes
        // before a refusal would show up as well as a partial write.
        Bytes value = {0xA5, 0xA5, 0xA5, 0xA5};
        // The quotes in the message make the empty and the blank text recognisable when one of
        // them fails.
        EXPECT_NE(PARSEDATESTRING(value.data(), t), UTILS_OK) << '"' << t << '"';
        EXPECT_EQ(asNumber(value), 0xA5A5A5A5u) << '"' << t << '"';
    }
    Bytes value{};
    EXPECT_NE(PARSEDATESTRING(value.data(), nullptr), UTILS_OK);
}

}  // namespace
