// SDL key codes to Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace display {

// 0 for keys that have no Windows counterpart.
uint16_t VirtualKeyOf(SDL_Keycode key);
uint16_t ModifiersOf(Uint16 sdlMods);

}  // namespace display
