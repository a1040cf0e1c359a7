// A program whose display went away (the X server ended, the connection
// broke) cannot show anything again: it ends at once with a message and
// exit code 1, instead of spinning on a dead connection.
#pragma once

namespace display {

// Ends the program: "display: the display was lost (WHY); the program ends".
// Nothing of the window system runs any more, so no exit handler does either;
// a store transaction left open is never committed and so rolled back.
[[noreturn]] void EndOnDisplayLoss(const char* why);

// Routes a broken X connection to EndOnDisplayLoss. Xlib's own handling
// ends the program through exit(), whose handlers close the SDL window on the
// dead connection again and never finish. Call after SDL's X11 driver started.
void WatchXConnection();

}  // namespace display
