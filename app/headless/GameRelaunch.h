#pragma once
// The end of the app and a new start in one process, as the headless player's relaunch
// plays them: what the end of the process would end, ends with the old game, so that
// nothing of it (a queued tap, a timer, a frame listener, a sound, a request) reaches
// the new one.
#include <optional>
#include <string>

namespace rt {
class Runtime;
}

namespace GameRelaunch {

// Writes what an exit writes (play progress, the analytics queue, the save store), ends
// the runtime's pending work and releases the running game. The failure text when no
// game is running or the old one is still referenced afterwards.
std::optional<std::string> end(rt::Runtime& runtime);
// A new game on the runtime's stage; its random sequence runs on, as in a new process
// with its own seed.
void start(rt::Runtime& runtime);

}  // namespace GameRelaunch
