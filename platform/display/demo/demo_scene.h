// The picture of the drawing demo: a Windows 3.1 style window with a
// percentage bar, 3-D buttons drawn with raster operations, text and bitmaps.
#pragma once

#include "platform/gdi/gdi.h"

struct DemoState {
    int percent = 50;
    int pressed = -1;  // button held down by the mouse
    bool checked = true;
};

class DemoScene {
  public:
    DemoScene();
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    // Paints the whole window into hdc (logical (0,0) is its top-left).
    void Paint(HDC hdc, const DemoState& state);
    // The button under a window point, or -1.
    int ButtonAt(int x, int y) const;

    static constexpr int kWidth = 560;
    static constexpr int kHeight = 400;

  private:
    void PaintFrame(HDC hdc);
    void PaintBar(HDC hdc, int percent);
    void PaintButtons(HDC hdc, const DemoState& state);
    void PaintButton(HDC hdc, int index, int x, int y, BYTE bState);
    void PaintText(HDC hdc);
    void PaintBitmaps(HDC hdc);

    HDC glyphs_ = 0, mono_ = 0;
    HBITMAP glyphBitmap_ = 0, monoBitmap_ = 0;
    HGDIOBJ glyphsOld_ = 0, monoOld_ = 0;
    HBRUSH dither_ = 0;
    HFONT helv_ = 0, helvBold_ = 0, courier_ = 0;
};
