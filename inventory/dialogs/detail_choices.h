// The fixed texts a product's category and platform are offered from; the
// stored value is the text itself, and any other text may be typed.
#pragma once

#include "platform/windows.h"

// Adds the category texts to one combo box and the platform texts to the
// other, in their fixed order.
void FillProductChoices(HWND dialog, int categoryId, int platformId);
