// The control's children and the few operations the paging algorithms make
// on them: lines of the inner list (text plus item data), the selection, the
// three-state thumb and the edit field.
#pragma once

#include "controls/vbrowse/vbrowse.h"
#include "platform/base/win16types.h"

namespace vbrowse {

HWND EditOf(HWND hwnd);
HWND ListOf(HWND hwnd);
HWND ScrollOf(HWND hwnd);

int LineCount(HWND hwnd);
// The last line the list holds (-1 when empty): the page's bottom line.
int BottomLine(HWND hwnd);
void AppendLine(HWND hwnd, const VLBITEM& item);
void InsertTopLine(HWND hwnd, const VLBITEM& item);
void DeleteLine(HWND hwnd, int index);
void ClearLines(HWND hwnd);
// Copies line `index` into item.text (cut to fit) and item.data; false if
// there is no such line. item.status is not touched.
bool ReadLine(HWND hwnd, int index, VLBITEM& item);

int SelectedLine(HWND hwnd);            // -1 when none
void SelectLine(HWND hwnd, int index);  // -1 removes the selection

// Thumb positions of the three-state scroll bar.
constexpr int kThumbFirst = 0;   // the page begins with the first item
constexpr int kThumbMiddle = 1;  // anywhere else, or the place cannot be told
constexpr int kThumbLast = 2;    // the page ends with the last item
int Thumb(HWND hwnd);
void SetThumb(HWND hwnd, int position);

// Writes the edit field with the search switch raised, so the change the
// control makes itself does not start a search.
void SetEditQuietly(HWND hwnd, const char* text);
// Removes the selection and empties the edit field.
void ClearSelection(HWND hwnd);

}  // namespace vbrowse
