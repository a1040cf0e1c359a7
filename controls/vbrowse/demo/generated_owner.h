// An owner for the list control whose items are computed, not stored: item i
// has the text "%010u" of i (so text order is number order) and the data i.
// It stands for a store of any size without holding any of it, which lets a
// demonstration or a measurement browse ten million items.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "controls/vbrowse/vbrowse.h"

struct GeneratedOwner {
    DWORD count = 0;
    DWORD cursor = 0;
    long requests = 0;  // VLBN_ requests answered

    static constexpr BYTE kNoRecord = 4;  // the store's "no such record"
    static constexpr BYTE kNoMore = 9;    // the store's "no further record"

    void Deliver(VLBITEM& item, DWORD at) {
        cursor = at;
        item.status = 0;
        std::snprintf(item.text, sizeof item.text, "%010u", static_cast<unsigned>(at));
        item.data = at;
    }

    void Step(VLBITEM& item, bool possible, DWORD to) {
        if (possible) {
            Deliver(item, to);
        } else {
            item.status = kNoMore;
        }
    }

    // The number of the first item whose text is at or after `text`.
    static unsigned long long FirstAtOrAfter(const char* text) {
        unsigned long long prefix = 0;
        int digits = 0;
        while (digits < 10 && text[digits] >= '0' && text[digits] <= '9') {
            prefix = prefix * 10 + static_cast<unsigned>(text[digits] - '0');
            ++digits;
        }
        // A character above '9' sorts after every item with these digits; a
        // longer text sorts after the item it begins with.
        if ((digits < 10 && text[digits] > '9') || (digits == 10 && text[10] != '\0')) {
            ++prefix;
        }
        for (int i = digits; i < 10; ++i) {
            prefix *= 10;
        }
        return prefix;
    }

    // Answers a request; false for messages that are not requests.
    bool Answer(UINT msg, VLBITEM& item) {
        switch (msg) {
            case VLBN_GETFIRST:
                Step(item, count > 0, 0);
                break;
            case VLBN_GETLAST:
                Step(item, count > 0, count - 1);
                break;
            case VLBN_GETNEXT:
                Step(item, cursor + 1 < count, cursor + 1);
                break;
            case VLBN_GETPREV:
                Step(item, cursor > 0, cursor - 1);
                break;
            case VLBN_POSITION:
                if (item.data < count) {
                    Deliver(item, item.data);
                } else {
                    item.status = kNoRecord;
                }
                break;
            case VLBN_FIND: {
                unsigned long long at = FirstAtOrAfter(item.text);
                Step(item, at < count, static_cast<DWORD>(at));
                break;
            }
            default:
                return false;
        }
        ++requests;
        return true;
    }
};
