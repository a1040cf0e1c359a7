// Text typed into the SDL window (SDL's text input events, as the keyboard
// layer sends them) reaches WM_CHAR as Windows ANSI codes, with the case the
// user typed. SDL runs with its dummy video driver, so no screen is needed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/text_input.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

std::vector<BYTE> gChars;

LRESULT CALLBACK RecordChars(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR) {
        gChars.push_back(static_cast<BYTE>(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void PushTyped(const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    SDL_strlcpy(ev.text.text, utf8, sizeof ev.text.text);
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

void DispatchAll() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

std::vector<BYTE> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(SdlTextInput, EveryWindowsAnsiCharacterReachesWmCharWithItsCase) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordChars;
    wc.hInstance = GetProgramInstance();
    wc.lpszClassName = "TypedChars";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("TypedChars", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0,
                          GetProgramInstance(), nullptr);
    ASSERT_NE(w, 0);
    SetFocus(w);
    ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the SDL window did not start";

    // Euro sign, en dash, capital and small U with diaeresis, then a run
    // with a character Windows ANSI does not hold.
    for (const char* typed : {"\u20AC", "\u2013", "\u00DC", "\u00FC", "a\u2122Z\U0001F600\u00DF"}) {
        PushTyped(typed);
    }
    DispatchAll();
    EXPECT_EQ(gChars, Bytes("\x80\x96\xDC\xFC"
                            "a\x99Z\xDF"));

    // With AltGr held, as the euro sign is typed on many layouts: still a
    // character, not an Alt shortcut.
    gChars.clear();
    for (SDL_Keymod altGr : {KMOD_RALT, static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LALT)}) {
        SDL_SetModState(altGr);
        PushTyped("\u20AC");
        DispatchAll();
    }
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(gChars, Bytes("\x80\x80"));
    DestroyWindow(w);
}

// The conversion alone, over what the keyboard layer may send.
TEST(SdlTextInput, Utf8BecomesAnsiOrIsLeftOut) {
    struct Case {
        const char* utf8;
        const char* ansi;
    };
    const Case cases[] = {
        {"Corvane", "Corvane"},
        {"\u00C0\u00FF\u00A0", "\xC0\xFF\xA0"},  // Latin-1 as it is
        {"\u20AC\u201A\u0192\u2026\u0152\u017D\u2014\u0178", "\x80\x82\x83\x85\x8C\x8E\x97\x9F"},
        {"\u0080\u0081\u009F", ""},      // C1 controls: nothing typed
        {"\u0100\u4E2D\U0001F600", ""},  // outside the code page
        {"\xC3", ""},                    // cut short
        {"\xC0\xAF"
         "A",
         "A"},  // overlong
        {"\xE2\x82"
         "B",
         "B"},                 // cut short before a letter
        {"\xED\xA0\x80", ""},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(display::AnsiOfUtf8(c.utf8), c.ansi);
    }
}

}  // namespace
