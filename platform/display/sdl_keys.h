// SDL key codes to Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace display {

// 0 for keys that have no Windows counterpart.
uint16_t VirtualKeyOf(SDL_Keycode key);
uint16_t ModifiersOf(Uint16 sdlMods);
// The modifiers of a typed character: AltGr (right Alt, or Ctrl with Alt as
// Windows reads it) chose the character, so neither Alt nor Ctrl counts.
uint16_t TextModifiersOf(Uint16 sdlMods);

}  // namespace display
