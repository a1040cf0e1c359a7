// The owner side of the sample dialog's product list: answers the virtual
// list box's requests from a product cursor in title order (key 1). Each
// line is a product's title; its data is the product's ID.
#pragma once

#include <memory>

#include "controls/vbrowse/vbrowse.h"
#include "inventory/store/cursor.h"

class ProductList {
  public:
    // comm 0: no store, so the list is empty.
    explicit ProductList(HANDLE comm);

    // Answers one VLBN_ request into `item`; false for any other message.
    bool Answer(UINT msg, VLBITEM& item);

  private:
    WORD Deliver(WORD status, VLBITEM& item);
    WORD Find(VLBITEM& item);
    WORD Position(VLBITEM& item);

    std::unique_ptr<PROD_CURSOR> cursor_;
};
