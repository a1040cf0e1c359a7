// The owner side of a virtual list box over one record set: answers the
// list's requests from a cursor in the order of one key, one record a line,
// the line's data being the record's ID. What a line shows and how typed
// text is searched for come from the LINES traits:
//   static constexpr unsigned short ORDER;          // the key of the order
//   static void Line(const RECORD&, char (&)[100]); // the line's text
//   static void Probe(RECORD&, const char* typed);  // the key value to find
//   static constexpr TABS;                          // the line's tab stops
#pragma once

#include <algorithm>
#include <memory>
#include <span>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/store/cursor.h"

template <typename CURSOR, typename LINES>
class RecordList {
  public:
    // comm 0: no store, so the list is empty.
    explicit RecordList(HANDLE comm) {
        if (comm != 0) {
            cursor_ = std::make_unique<CURSOR>(comm, LINES::ORDER);
        }
    }

    // The tab stops of the lines' columns, in dialog units.
    static std::span<const unsigned short> Tabs() { return LINES::TABS; }

    // Answers one VLBN_ request into `item`; false for any other message.
    bool Answer(UINT msg, VLBITEM& item) {
        if (msg < VLBN_GETFIRST || msg > VLBN_FIND) {
            return false;
        }
        WORD status = cursor_ ? Request(msg, item) : KV_EOF;
        item.status = static_cast<BYTE>(std::min<WORD>(status, 0xFE));
        return true;
    }

  private:
    static constexpr unsigned short kIdKey = 0;

    WORD Request(UINT msg, VLBITEM& item) {
        switch (msg) {
            case VLBN_GETFIRST:
                cursor_->SETKEY(LINES::ORDER);
                return Deliver(cursor_->Call(KV_GETFIRST), item);
            case VLBN_GETLAST:
                cursor_->SETKEY(LINES::ORDER);
                return Deliver(cursor_->Call(KV_GETLAST), item);
            case VLBN_GETNEXT:
                return Deliver(cursor_->Call(KV_GETNEXT), item);
            case VLBN_GETPREV:
                return Deliver(cursor_->Call(KV_GETPREV), item);
            case VLBN_FIND:
                cursor_->Rec() = {};
                LINES::Probe(cursor_->Rec(), item.text);
                cursor_->SETKEY(LINES::ORDER);
                return Deliver(cursor_->Call(KV_GETGE), item);
            default:
                return Position(item);
        }
    }

    // Fills the item from the record just read when `status` is 0.
    WORD Deliver(WORD status, VLBITEM& item) {
        if (status == KV_OK) {
            LINES::Line(cursor_->Rec(), item.text);
            item.data = cursor_->Rec().ID;
        }
        return status;
    }

    // Puts the cursor back on the line's record (by its ID, which is
    // unique where the order key is not), so that get next and get
    // previous go on in order from it.
    WORD Position(VLBITEM& item) {
        cursor_->Rec().ID = item.data;
        cursor_->SETKEY(kIdKey);
        WORD status = Deliver(cursor_->Call(KV_GETEQUAL), item);
        DWORD position = 0;
        if (status == KV_OK) {
            cursor_->GetPosition(&position);
        }
        cursor_->SETKEY(LINES::ORDER);
        if (status == KV_OK) {
            cursor_->GetDirect(position);
        }
        return status;
    }

    std::unique_ptr<CURSOR> cursor_;
};
