// The headless screen: its size setting, PNG screenshots and the input queue.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace {

// The settings are read when the screen is first used, after this.
const bool kSettings = [] {
    // The last argument overwrites values already in the environment, so the tests stay headless
    // at a known size even on a desktop.
    setenv("CORVANE_DISPLAY", "headless", 1);
    setenv("CORVANE_SCREEN", "320x200", 1);
    return true;
}();

// Reads an 8-bit RGB PNG back into pixels.
bool ReadPng(const std::string& path, Surface& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    // libpng converts whatever the file holds to three bytes per pixel. The row stride of 0 below
    // means tightly packed rows, which the 3 * i indexing relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        return false;
    }
    out = Surface(static_cast<int>(image.width), static_cast<int>(image.height));
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        // The top byte stays 0, so comparing with the framebuffer also expects 0 there.
        out.pixels[i] = (static_cast<uint32_t>(buffer[3 * i]) << 16) |
                        (static_cast<uint32_t>(buffer[3 * i + 1]) << 8) | buffer[3 * i + 2];
    }
    return true;
}

TEST(Screen, SizeFromTheSettingAndDrawingThroughTheDisplayDC) {
    Surface& screen = ScreenSurface();
    EXPECT_STREQ(DisplayBackendName(), "headless");
    EXPECT_EQ(screen.width, 320);
    EXPECT_EQ(screen.height, 200);
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 320);
    RECT r{10, 10, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    DeleteDC(dc);
    // (15, 15) lies inside the filled square. RGB() keeps red in the low byte while the
    // framebuffer keeps it in bits 16 to 23, so this also checks the channel order.
    EXPECT_EQ(screen.at(15, 15), 0xFF0000u);
    InvalidateScreen(r);
    PresentScreen();
}

// However often a program draws, the screen shows at most one picture a
// frame (60 a second headless), and only when something changed; what was
// held back is shown once the program waits for input.
TEST(Screen, PresentsOnlyChangesAndAtMostOncePerFrame) {
    RECT r{0, 0, 8, 8};
    InputEvent e;
    // Drains leftover input, so that the waits below can end only by timeout.
    while (PollInputEvent(e)) {
    }
    InvalidateScreen(r);
    // The pending picture appears within about 17 ms, and the remaining 23 or so outlast another
    // frame. The first PresentScreen in the loop is therefore due at once.
    EXPECT_FALSE(WaitInputEvent(e, 40));  // past any frame shown before
    unsigned long before = ScreenPresentCount();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i) {
        InvalidateScreen(r);
        PresentScreen();
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Dividing by 16 ms, slightly less than a 60 Hz frame, keeps the bound generous: 50 ms gives 3
    // + 1 = 4 frames, and up to 5 pictures pass.
    unsigned long frames = static_cast<unsigned long>(elapsed / std::chrono::milliseconds(16)) + 1;
    unsigned long shown = ScreenPresentCount() - before;
    EXPECT_GE(shown, 1u) << "the first change is shown at once";
    EXPECT_LE(shown, frames + 1) << "2000 draws in " << frames << " frames";

    EXPECT_FALSE(WaitInputEvent(e, 40));
    unsigned long afterWait = ScreenPresentCount();
    // Equality is allowed because the loop's last change may already have been shown by its own
    // PresentScreen.
    EXPECT_GE(afterWait, before + shown) << "the last change is shown while waiting";
    EXPECT_FALSE(WaitInputEvent(e, 40));
    PresentScreen();
    EXPECT_EQ(ScreenPresentCount(), afterWait) << "nothing changed, nothing shown";
}

TEST(Screen, ScreenshotWritesThePixelsAsPng) {
    Surface& screen = ScreenSurface();
    // Three different colour bytes at an off-diagonal position would reveal swapped channels or
    // swapped x and y.
    screen.row(3)[7] = 0x123456;
    std::string path = testing::TempDir() + "corvane_screen.png";
    ASSERT_TRUE(WriteScreenshot(path.c_str()));
    Surface back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.width, screen.width);
    EXPECT_EQ(back.height, screen.height);
    EXPECT_EQ(back.pixels, screen.pixels);
    std::remove(path.c_str());
    // The directory does not exist, so opening the file fails and the result must be false.
    EXPECT_FALSE(WriteScreenshot("/nonexistent-dir/x.png"));
}

TEST(Input, QueueKeepsOrderAndWaitTimesOut) {
    InputEvent e{};
    while (PollInputEvent(e)) {
    }
    EXPECT_FALSE(WaitInputEvent(e, 10));
    // The fields are kind, x, y, button, vk, ch and modifiers: a right-button press at (5, 6) with
    // Shift held, followed by a key press.
    InputEvent down{InputEvent::MouseDown, 5, 6, 1, 0, 0, INPUT_SHIFT};
    InputEvent key{InputEvent::KeyDown, 0, 0, 0, 0x1B, 0, 0};
    InjectInputEvent(down);
    InjectInputEvent(key);
    ASSERT_TRUE(PollInputEvent(e));
    EXPECT_EQ(e.kind, InputEvent::MouseDown);
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.button, 1);
    EXPECT_EQ(e.modifiers, INPUT_SHIFT);
    // A timeout of 0 must still deliver an event that is already queued.
    ASSERT_TRUE(WaitInputEvent(e, 0));
    EXPECT_EQ(e.vk, 0x1B);
    EXPECT_FALSE(PollInputEvent(e));
}

TEST(Input, AnEventFromAnotherThreadWakesAWaitingLoop) {
    InputEvent e{};
    std::thread producer([] {
        // The delay makes it likely that the main thread is already waiting when the event comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        InputEvent c{InputEvent::Char, 0, 0, 0, 0, 'x', 0};
        InjectInputEvent(c);
    });
    bool got = WaitInputEvent(e, -1);
    // Join before the assertion: a failed ASSERT_TRUE returns from the test, and destroying a
    // thread that is still joinable would terminate the program.
    producer.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(e.kind, InputEvent::Char);
    EXPECT_EQ(e.ch, 'x');
}

}  // namespace
