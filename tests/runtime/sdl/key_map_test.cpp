#include "rt/sdl/key_map.h"

#include <gtest/gtest.h>

#include "rt/sys/event.h"

namespace rt {
namespace {

TEST(KeyMap, MapsSdlKeysToTheGamesKeyCodes) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode sc;
        int code;
    } cases[] = {
        // Both back keys; Escape by position too, whatever a remapped layout says.
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, key::BACK},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, key::BACK},
        {SDLK_CAPSLOCK, SDL_SCANCODE_ESCAPE, key::BACK},
        // Letters are upper-case ASCII by meaning (AZERTY's A sits on the Q position).
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_a, SDL_SCANCODE_Q, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        // A layout without Latin letters falls back to the position.
        {0x0444 /* Cyrillic ef */, SDL_SCANCODE_A, 'A'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, key::ENTER},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, key::ENTER},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, key::SPACE},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_F15, SDL_SCANCODE_F15, 126},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, 97},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        // No code: not sent at all.
        {SDLK_LGUI, SDL_SCANCODE_LGUI, 0},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyCodeFor(c.sym, c.sc), c.code) << SDL_GetScancodeName(c.sc) << " / sym " << c.sym;
}

}  // namespace
}  // namespace rt
