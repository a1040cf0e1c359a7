#include "suite/console/product_list.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned short kIdKey = 0;
constexpr unsigned short kTitleKey = 1;

}  // namespace

ProductList::ProductList(HANDLE comm) {
    if (comm != 0) {
        cursor_ = std::make_unique<PROD_CURSOR>(comm, kTitleKey);
    }
}

bool ProductList::Answer(UINT msg, VLBITEM& item) {
    if (msg < VLBN_GETFIRST || msg > VLBN_FIND) {
        return false;
    }
    if (!cursor_) {
        item.status = static_cast<BYTE>(KV_EOF);
        return true;
    }
    WORD status = KV_OK;
    switch (msg) {
        case VLBN_GETFIRST:
            cursor_->SETKEY(kTitleKey);
            status = Deliver(cursor_->Call(KV_GETFIRST), item);
            break;
        case VLBN_GETLAST:
            cursor_->SETKEY(kTitleKey);
            status = Deliver(cursor_->Call(KV_GETLAST), item);
            break;
        case VLBN_GETNEXT:
            status = Deliver(cursor_->Call(KV_GETNEXT), item);
            break;
        case VLBN_GETPREV:
            status = Deliver(cursor_->Call(KV_GETPREV), item);
            break;
        case VLBN_FIND:
            status = Find(item);
            break;
        default:
            status = Position(item);
            break;
    }
    item.status = static_cast<BYTE>(std::min<WORD>(status, 0xFE));
    return true;
}

// Fills the item from the record just read when `status` is 0.
WORD ProductList::Deliver(WORD status, VLBITEM& item) {
    if (status != KV_OK) {
        return status;
    }
    const PROD_RECORD& rec = cursor_->Rec();
    size_t length = strnlen(rec.TITLE, sizeof rec.TITLE);
    std::memcpy(item.text, rec.TITLE, length);
    item.text[length] = '\0';
    DWORD id = rec.ID;
    item.data = id;
    return KV_OK;
}

// The first title at or after the typed text (at most a title's width of it).
WORD ProductList::Find(VLBITEM& item) {
    PROD_RECORD& rec = cursor_->Rec();
    size_t length = std::min(strnlen(item.text, sizeof item.text), sizeof rec.TITLE);
    std::memcpy(rec.TITLE, item.text, length);
    if (length < sizeof rec.TITLE) {
        rec.TITLE[length] = '\0';
    }
    cursor_->SETKEY(kTitleKey);
    return Deliver(cursor_->Call(KV_GETGE), item);
}

// Puts the cursor back on the line's product (by its ID), so that get next
// and get previous go on in title order from it.
WORD ProductList::Position(VLBITEM& item) {
    cursor_->Rec().ID = item.data;
    cursor_->SETKEY(kIdKey);
    WORD status = Deliver(cursor_->Call(KV_GETEQUAL), item);
    if (status == KV_OK) {
        DWORD position = 0;
        cursor_->GetPosition(&position);
        cursor_->SETKEY(kTitleKey);
        cursor_->GetDirect(position);
    } else {
        cursor_->SETKEY(kTitleKey);  // the next get first still runs by title
    }
    return status;
}
