#pragma once
// SDL keys -> the key codes game code compares against (the classic desktop codes:
// letters as upper-case ASCII, digits as ASCII, arrows 37-40, F1 = 112, ...).
#include <SDL.h>

namespace rt {

// 0 for a key the game has no code for; such keys are not sent. Escape and the
// Android back key both become key::BACK, the desktop's stand-in for the device key.
int keyCodeFor(SDL_Keycode sym, SDL_Scancode scancode);

}  // namespace rt
