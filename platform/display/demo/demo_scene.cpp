/*
 * Paints the demo window from a small state: frame and caption, percentage bar, five toolbar
 * buttons, text samples and bitmaps. The constructor makes the fonts, the glyph strip, the dither
 * brush and two memory DCs once, and each Paint reuses them. The frame must come first because it
 * fills the whole window. The monochrome bitmap is scratch space shared by the buttons and the
 * bitmap samples, so its users clear it before building a mask. Painting steps leave text and
 * background colours changed in the target DC, and a later step sets the ones it needs.
 */
#include "platform/display/demo/demo_scene.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kButtonW = 26, kButtonH = 28, kGlyphW = 22, kGlyphH = 23;
constexpr int kButtonsX = 24, kButtonsY = 112;
constexpr BYTE kChecked = 0x01, kPressed = 0x02, kEnabled = 0x04;

// Leaves color as the DC's background colour, so callers that draw text or masks afterwards set
// their own again.
void Fill(HDC hdc, int x, int y, int w, int h, COLORREF color) {
    // The toolbar's way: an empty opaque text output over the rectangle.
    SetBkColor(hdc, color);
    // GDI rectangles exclude their right and bottom edges, so x + w and y + h cover exactly w by h
    // pixels.
    RECT r{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + w),
           static_cast<INT16>(y + h)};
    ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A 16-colour glyph strip: four 22 x 23 glyphs in the fixed strip colours.
HBITMAP MakeGlyphStrip(HDC screen) {
    HBITMAP strip = CreateCompatibleBitmap(screen, 4 * kGlyphW, kGlyphH);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, strip);
    // Masks made from the strip turn pixels of the button face colour white, so this grey drops
    // out as background when COLOR_BTNFACE is the same grey.
    Fill(dc, 0, 0, 4 * kGlyphW, kGlyphH, RGB(192, 192, 192));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    // 0: a page, 1: a blue square, 2: a printer, 3: a cross.
    RECT page{4, 2, 18, 21};
    FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &page, black);
    // Four text lines on the page, at y = 6, 9, 12 and 15.
    for (int y = 6; y < 18; y += 3) {
        RECT line{7, static_cast<INT16>(y), 15, static_cast<INT16>(y + 1)};
        FillRect(dc, &line, black);
    }
    // Glyph n starts at x = 22 * n, hence the 22, 44 and 66 in the coordinates below.
    RECT square{22 + 4, 4, 22 + 18, 18};
    FillRect(dc, &square, blue);
    RECT printer{44 + 2, 8, 44 + 20, 17};
    FillRect(dc, &printer, grey);
    FrameRect(dc, &printer, black);
    RECT paper{44 + 6, 3, 44 + 16, 9};
    FillRect(dc, &paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &paper, black);
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, thick);
    MoveTo(dc, 66 + 5, 5);
    LineTo(dc, 66 + 17, 18);
    MoveTo(dc, 66 + 17, 5);
    LineTo(dc, 66 + 5, 18);
    // A pen must be out of the DC before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(thick);
    DeleteObject(blue);
    DeleteObject(grey);
    // A bitmap can be selected into one DC at a time, so the strip is released here for the
    // constructor to select into glyphs_.
    SelectObject(dc, old);
    DeleteDC(dc);
    return strip;
}

// The checkerboard of button face and highlight for checked buttons.
HBRUSH MakeDitherBrush(HDC screen) {
    // Header and colour table lie next to each other, as BITMAPINFO requires, so the struct can be
    // passed as one.
    struct {
        BITMAPINFOHEADER h{40, 8, 8, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
        RGBQUAD colors[2];
        uint8_t bits[32] = {};
    } dib;
    COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // RGBQUAD stores blue first, the reverse of a COLORREF's byte order.
    dib.colors[0] = RGBQUAD{GetBValue(face), GetGValue(face), GetRValue(face), 0};
    dib.colors[1] = RGBQUAD{GetBValue(light), GetGValue(light), GetRValue(light), 0};
    for (int row = 0; row < 8; ++row) {
        // DIB rows are padded to 4 bytes, so the 8 pixels of a row sit in the first of them. 0xAA
        // is 10101010 and 0x55 is 01010101: neighbouring rows are shifted by one pixel, and set
        // bits take the highlight colour.
        dib.bits[static_cast<size_t>(row) * 4] = row % 2 ? 0x55 : 0xAA;
    }
    HBITMAP bitmap = CreateDIBitmap(screen, &dib.h, CBM_INIT, dib.bits,
                                    reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS);
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The pattern brush does not need the bitmap once it has been created.
    DeleteObject(bitmap);
    return brush;
}

}  // namespace

// The screen DC serves as the model for the memory DCs and bitmaps and is not kept. The bitmaps
// selected first are remembered so that the destructor can put them back.
DemoScene::DemoScene() {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    glyphs_ = CreateCompatibleDC(screen);
    mono_ = CreateCompatibleDC(screen);
    glyphBitmap_ = MakeGlyphStrip(screen);
    // One button in size, which holds the largest mask PaintButton builds, 23 x 25.
    monoBitmap_ = CreateBitmap(kButtonW, kButtonH, 1, 1, nullptr);
    glyphsOld_ = SelectObject(glyphs_, glyphBitmap_);
    monoOld_ = SelectObject(mono_, monoBitmap_);
    dither_ = MakeDitherBrush(screen);
    DeleteDC(screen);
    // 8 * 96 / 72 rounds to 11. The negative sign asks for character height, not cell height.
    int eight = -MulDiv(8, 96, 72);
    helv_ = CreateFont(eight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                       "Helv");
    helvBold_ =
        CreateFont(eight, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
    courier_ = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                          "Courier");
}

// The original bitmaps go back first, because a bitmap still selected into a DC cannot be deleted.
DemoScene::~DemoScene() {
    SelectObject(glyphs_, glyphsOld_);
    SelectObject(mono_, monoOld_);
    DeleteDC(glyphs_);
    DeleteDC(mono_);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(glyphBitmap_), static_cast<HGDIOBJ>(monoBitmap_),
                      static_cast<HGDIOBJ>(dither_), static_cast<HGDIOBJ>(helv_),
                      static_cast<HGDIOBJ>(helvBold_), static_cast<HGDIOBJ>(courier_)}) {
        DeleteObject(o);
    }
}

void DemoScene::Paint(HDC hdc, const DemoState& state) {
    PaintFrame(hdc);
    PaintBar(hdc, state.percent);
    PaintButtons(hdc, state);
    PaintText(hdc);
    PaintBitmaps(hdc);
}

int DemoScene::ButtonAt(int x, int y) const {
    // The left edge needs its own test: integer division rounds toward zero, so x = 10 would
    // otherwise give (10 - 24) / 25 = 0, the first button.
    if (y < kButtonsY || y >= kButtonsY + kButtonH || x < kButtonsX) {
        return -1;
    }
    // Buttons are 26 wide but 25 apart, so neighbours share a border column. The shared column at
    // x = 49 counts as button 1.
    int i = (x - kButtonsX) / 25;
    return i < 5 ? i : -1;
}

// Each fill lies inside the one before: a 1-pixel outline, 3 pixels of border, a 20-pixel caption
// and the client area below it.
void DemoScene::PaintFrame(HDC hdc) {
    Fill(hdc, 0, 0, kWidth, kHeight, GetSysColor(COLOR_WINDOWFRAME));
    Fill(hdc, 1, 1, kWidth - 2, kHeight - 2, GetSysColor(COLOR_ACTIVEBORDER));
    Fill(hdc, 4, 4, kWidth - 8, 20, GetSysColor(COLOR_ACTIVECAPTION));
    Fill(hdc, 4, 24, kWidth - 8, kHeight - 28, GetSysColor(COLOR_BTNFACE));
    SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
    // The last Fill left the button face as background colour; in opaque mode it would show as a
    // box behind the caption text.
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    RECT caption{4, 4, kWidth - 4, 24};
    DrawText(hdc, "Corvane Drawing Layer", -1, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hdc, old);
    // Later text, and the gaps of the hatched ellipse, rely on opaque mode.
    SetBkMode(hdc, OPAQUE);
}

// The import progress bar: the same text drawn twice, opaque and clipped to
// the filled and the empty part, so it changes colour at the boundary.
void DemoScene::PaintBar(HDC hdc, int percent) {
    RECT frame{24, 48, 264, 70};
    SetTextColor(hdc, 0);
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TextOut(hdc, 24, 30, "Percentage of data imported: ", 29);
    FrameRect(hdc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The inside of the frame, 238 x 20 pixels.
    RECT bar{25, 49, 263, 69};
    char text[8];
    std::snprintf(text, sizeof(text), "%3d%%", percent);
    int n = static_cast<int>(std::strlen(text));
    // The text width is in the low word and the height in the high word.
    DWORD extent = GetTextExtent(hdc, text, n);
    int x = bar.left + static_cast<WORD>(bar.right - bar.left - LOWORD(extent)) / 2;
    int y = bar.top + static_cast<WORD>(bar.bottom - bar.top - HIWORD(extent)) / 2;
    // At 50 percent w is 238 * 50 / 100 = 119, so the filled part runs from 25 to 144 and the
    // empty part from 144 to 263. At 0 or 100 one of them has no width.
    int w = ((bar.right - bar.left) * percent) / 100;
    RECT filled{bar.left, bar.top, static_cast<INT16>(bar.left + w), bar.bottom};
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkColor(hdc, RGB(0, 0, 255));
    // Both outputs use the same x and y, so a digit cut by the boundary continues exactly in the
    // other colour.
    ExtTextOut(hdc, x, y, ETO_OPAQUE | ETO_CLIPPED, &filled, text, static_cast<UINT>(n), nullptr);
    RECT empty{static_cast<INT16>(bar.left + w), bar.top, bar.right, bar.bottom};
    SetTextColor(hdc, RGB(0, 0, 255));
    SetBkColor(hdc, RGB(255, 255, 255));
    ExtTextOut(hdc, x, y, ETO_OPAQUE | ETO_CLIPPED, &empty, text, static_cast<UINT>(n), nullptr);
    SelectObject(hdc, oldFont);
}

void DemoScene::PaintButtons(HDC hdc, const DemoState& state) {
    SetTextColor(hdc, 0);
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(hdc, helv_);
    TextOut(hdc, kButtonsX, kButtonsY - 18, "Buttons: push, pressed, checked, disabled", 41);
    SelectObject(hdc, old);
    // Button 3 has no flags and is drawn disabled; button 2 follows the checked state.
    const BYTE states[5] = {kEnabled, kEnabled,
                            static_cast<BYTE>(kEnabled | (state.checked ? kChecked : 0)), 0,
                            kEnabled};
    for (int i = 0; i < 5; ++i) {
        BYTE s = states[i];
        // A disabled button keeps its look even while the mouse holds it down.
        if (i == state.pressed && (s & kEnabled)) {
            s |= kPressed;
        }
        // A step of 25 lets each button overlap the border of the one before it.
        PaintButton(hdc, i, kButtonsX + 25 * i, kButtonsY, s);
    }
}

// A toolbar button: frame, 3-D edges, then the glyph copied, embossed
// through a mask (disabled), or dithered (checked).
void DemoScene::PaintButton(HDC hdc, int index, int x, int y, BYTE s) {
    COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), frame = GetSysColor(COLOR_WINDOWFRAME);
    const int W = kButtonW, H = kButtonH;
    bool down = s & kPressed;
    Fill(hdc, x, y, W, H, face);
    // The four border lines leave out the corner pixels, which stay in the face colour and make
    // the button look rounded.
    Fill(hdc, x + 1, y, W - 2, 1, frame);
    Fill(hdc, x + 1, y + H - 1, W - 2, 1, frame);
    Fill(hdc, x, y + 1, 1, H - 2, frame);
    Fill(hdc, x + W - 1, y + 1, 1, H - 2, frame);
    if (down) {
        // Pressed: a single shadow on the left and top, with no raised edge.
        Fill(hdc, x + 1, y + 1, 1, H - 2, shadow);
        Fill(hdc, x + 1, y + 1, W - 2, 1, shadow);
    } else {
        // Raised: one light line on the left and top, two shadow lines on the right and bottom.
        // The shadows are drawn later and win where they meet the light.
        Fill(hdc, x + 1, y + 1, 1, H - 3, light);
        Fill(hdc, x + 1, y + 1, W - 3, 1, light);
        Fill(hdc, x + W - 2, y + 1, 1, H - 2, shadow);
        Fill(hdc, x + 1, y + H - 2, W - 2, 1, shadow);
        Fill(hdc, x + W - 3, y + 2, 1, H - 4, shadow);
        Fill(hdc, x + 2, y + H - 3, W - 4, 1, shadow);
    }
    // There are four glyphs, so button 4 shows glyph 0 again.
    int glyph = index % 4;
    int gx = x + 2, gy = y + 2;
    // A pressed or checked glyph sits one pixel lower.
    int dy = (s & (kChecked | kPressed)) ? 2 : 1;
    // The glyph area is 23 x 25 when pressed or checked and 21 x 23 otherwise.
    int w = ((s & (kChecked | kPressed)) ? W : W - 2) - 3;
    int h = ((s & (kChecked | kPressed)) ? H : H - 2) - 3;
    // A disabled glyph is not copied in colour; it is drawn from the mask alone.
    if (s & kEnabled) {
        BitBlt(hdc, gx, gy + dy, kGlyphW, kGlyphH, glyphs_, kGlyphW * glyph, 0, SRCCOPY);
    }
    bool needMask = !(s & kEnabled) || (s & kChecked);
    if (needMask) {
        // Black where the glyph is neither face nor highlight.
        PatBlt(mono_, 0, 0, w, h, WHITENESS);
        // Copying colour to monochrome gives white where a source pixel equals the source DC's
        // background colour and black elsewhere. The second pass uses SRCPAINT to add the
        // highlight pixels without losing the white of the first.
        SetBkColor(glyphs_, face);
        BitBlt(mono_, 0, dy, kGlyphW, kGlyphH, glyphs_, kGlyphW * glyph, 0, SRCCOPY);
        SetBkColor(glyphs_, light);
        BitBlt(mono_, 0, dy, kGlyphW, kGlyphH, glyphs_, kGlyphW * glyph, 0, SRCPAINT);
    }
    // A monochrome source is expanded with the target's text and background colours. Black and
    // white keep the mask at all zeros and all ones, which the raster operations below depend on.
    SetTextColor(hdc, 0);
    SetBkColor(hdc, RGB(255, 255, 255));
    if (!(s & kEnabled)) {
        HBRUSH hl = CreateSolidBrush(light);
        HGDIOBJ old = SelectObject(hdc, hl);
        // Paints the brush where the mask is black and keeps the target where it is white. The
        // highlight goes one pixel right and down, and the shadow follows at the glyph's own
        // place, covering it where they overlap.
        BitBlt(hdc, gx + 1, gy + 1, w, h, mono_, 0, 0, 0x00B8074A);
        HBRUSH sh = CreateSolidBrush(shadow);
        SelectObject(hdc, sh);
        BitBlt(hdc, gx, gy, w, h, mono_, 0, 0, 0x00B8074A);
        // Takes the shadow brush out of the DC so that both brushes can be deleted.
        SelectObject(hdc, old);
        DeleteObject(hl);
        DeleteObject(sh);
    }
    if (s & kChecked) {
        HGDIOBJ old = SelectObject(hdc, dither_);
        // The reverse choice: the dither goes where the mask is white, and the glyph pixels copied
        // above stay.
        BitBlt(hdc, gx, gy, w, h, mono_, 0, 0, 0x00E20746);
        SelectObject(hdc, old);
    }
}

void DemoScene::PaintText(HDC hdc) {
    SetTextColor(hdc, 0);
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    int y = 160;
    struct {
        HGDIOBJ font;
        const char* text;
    } lines[] = {{GetStockObject(SYSTEM_FONT), "System font: Software Inventory"},
                 {helv_, "8-point Helv, normal weight: Products, Vendors, Files"},
                 {helvBold_, "8-point Helv, bold: Cannot Locate Record"},
                 {courier_, "Courier: NETBIOS x%02x status"}};
    for (const auto& line : lines) {
        HGDIOBJ old = SelectObject(hdc, line.font);
        TextOut(hdc, 24, y, line.text, static_cast<int>(std::strlen(line.text)));
        // The metrics belong to the selected font, so they are read before the old font returns.
        // The next line then clears this one by 4 pixels.
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        y += tm.tmHeight + 4;
        SelectObject(hdc, old);
    }
    HGDIOBJ old = SelectObject(hdc, helv_);
    const int stops[] = {100, 170, 230};
    for (const char* line :
         {"NAME.EXE\t1994-03-01\t12:00\t20480", "COMMAND.COM\t1993-09-30\t06:20\t54619"}) {
        // Tab stops count from the origin 24, so the columns start at x = 124, 194 and 254.
        TabbedTextOut(hdc, 24, y + 4, line, static_cast<int>(std::strlen(line)), 3, stops, 24);
        y += 16;
    }
    RECT box{300, 210, 536, 300};
    FillRect(hdc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(hdc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Keeps the text 6 pixels from the sides and 4 from the top and bottom of the drawn box.
    InflateRect(&box, -6, -4);
    SetTextColor(hdc, RGB(0, 0, 255));
    SetBkColor(hdc, RGB(255, 255, 255));
    DrawText(hdc,
             "DrawText breaks words to fit the box, expands\ttabs and underlines the &prefix "
             "character.",
             -1, &box, DT_WORDBREAK | DT_EXPANDTABS | DT_CENTER);
    SelectObject(hdc, old);
}

void DemoScene::PaintBitmaps(HDC hdc) {
    // A 16-colour DIB, stretched four times.
    struct {
        BITMAPINFOHEADER h{40, 8, 8, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
        RGBQUAD table[16] = {
            {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
            {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
            {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
            {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};
        uint8_t bits[32];
    } dib;
    for (int row = 0; row < 8; ++row) {
        for (int b = 0; b < 4; ++b) {
            // Two 4-bit pixels share a byte, the left one in the high half. Row 1, byte 2 gives 5
            // and 6, stored as 0x56. Each row starts one colour further, which makes diagonal
            // stripes; 8 pixels fill 4 bytes, so no padding is needed.
            int left = (row + 2 * b) % 16, right = (row + 2 * b + 1) % 16;
            dib.bits[row * 4 + b] = static_cast<uint8_t>(left << 4 | right);
        }
    }
    // Each source pixel covers 8 x 8 pixels of the window.
    StretchDIBits(hdc, 300, 40, 64, 64, 0, 0, 8, 8, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib),
                  DIB_RGB_COLORS, SRCCOPY);
    // The glyph strip through its monochrome mask, recoloured by the
    // text and background colours of the window.
    PatBlt(mono_, 0, 0, kButtonW, kButtonH, WHITENESS);
    // Here the face colour alone counts as background, so the white of the page turns black in the
    // mask too.
    SetBkColor(glyphs_, GetSysColor(COLOR_BTNFACE));
    BitBlt(mono_, 0, 0, kGlyphW, kGlyphH, glyphs_, 0, 0, SRCCOPY);
    // Black mask pixels take the text colour, dark red, and white ones the background colour, pale
    // yellow.
    SetTextColor(hdc, RGB(128, 0, 0));
    SetBkColor(hdc, RGB(255, 255, 192));
    BitBlt(hdc, 380, 40, kGlyphW, kGlyphH, mono_, 0, 0, SRCCOPY);
    StretchBlt(hdc, 410, 40, 2 * kGlyphW, 2 * kGlyphH, glyphs_, kGlyphW * 2, 0, kGlyphW, kGlyphH,
               SRCCOPY);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    HGDIOBJ old = SelectObject(hdc, hatch);
    SetBkColor(hdc, RGB(255, 255, 255));
    Ellipse(hdc, 470, 40, 536, 104);
    // The hatch brush is still selected and has to leave the DC before it is deleted.
    SelectObject(hdc, old);
    DeleteObject(hatch);
}
