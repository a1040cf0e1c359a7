// The progress dialog: keeps its owner disabled while it exists, greys
// Close so that only Cancel leaves it, and paints the percentage bar in two
// clipped halves, white on blue where it is filled and blue on white where
// it is not.
#include "import/cancel_dialog.h"

#include <cstdio>

WORD bImportCancelled = 0;

namespace {

// One dialog at a time.
RECT barRect;
HWND barOwner = 0;
int percentage = 0;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

BOOL OnInitDialog(HWND hDlg, LPARAM lParam) {
    HWND frame = GetDlgItem(hDlg, IDC_PERCENTBAR);
    RECT client;
    GetClientRect(frame, &client);
    POINT topLeft = {client.left, client.top};
    POINT bottomRight = {client.right, client.bottom};
    ClientToScreen(frame, &topLeft);
    ClientToScreen(frame, &bottomRight);
    ScreenToClient(hDlg, &topLeft);
    ScreenToClient(hDlg, &bottomRight);
    barRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    barOwner = static_cast<HWND>(LOWORD(lParam));
    percentage = 0;
    EnableWindow(barOwner, FALSE);
    EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_GRAYED);
    SetFocus(GetDlgItem(hDlg, IDCANCEL));
    return FALSE;
}

BOOL OnCommand(HWND hDlg, WPARAM wParam) {
    if (wParam == IDCANCEL) {
        EnableWindow(barOwner, TRUE);
        bImportCancelled = 1;
        DestroyWindow(hDlg);
    }
    return TRUE;
}

// The bar is painted at once, and so is the frame it paints over: no paint
// is left waiting, so the import's loop finds no message between blocks.
BOOL OnPercentage(HWND hDlg, WPARAM wParam) {
    percentage = static_cast<short>(wParam);
    InvalidateRect(hDlg, &barRect, TRUE);
    UpdateWindow(hDlg);
    UpdateWindow(GetDlgItem(hDlg, IDC_PERCENTBAR));
    return TRUE;
}

void DrawPart(HDC dc, const RECT& part, int x, int y, COLORREF text, COLORREF back,
              const char* label, int length) {
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &part, label, static_cast<UINT>(length),
               nullptr);
}

BOOL OnPaint(HWND hDlg) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hDlg, &ps);
    char label[16];
    int length = std::snprintf(label, sizeof label, "%3d%%", percentage);
    DWORD extent = GetTextExtent(dc, label, length);
    const RECT& r = barRect;
    // Centred as unsigned 16-bit arithmetic does it.
    int x = r.left + static_cast<WORD>(static_cast<WORD>(r.right - r.left - LOWORD(extent)) / 2);
    int y = r.top + static_cast<WORD>(static_cast<WORD>(r.bottom - r.top - HIWORD(extent)) / 2);
    auto boundary =
        static_cast<INT16>(r.left + static_cast<short>((r.right - r.left) * percentage / 100));
    RECT done = {r.left, r.top, boundary, r.bottom};
    RECT open = {boundary, r.top, r.right, r.bottom};
    DrawPart(dc, done, x, y, kWhite, kBlue, label, length);
    DrawPart(dc, open, x, y, kBlue, kWhite, label, length);
    EndPaint(hDlg, &ps);
    return TRUE;
}

}  // namespace

BOOL CancelDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            return OnInitDialog(hDlg, lParam);
        case WM_COMMAND:
            return OnCommand(hDlg, wParam);
        case WM_USER:
            return OnPercentage(hDlg, wParam);
        case WM_PAINT:
            return OnPaint(hDlg);
        default:
            return FALSE;
    }
}
