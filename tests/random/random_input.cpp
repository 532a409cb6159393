// Writes a random headless-player script for a seed: the start (the title, or inside a
// stage), then taps and drags at random points, raw presses and releases (also let go
// past an edge of the stage, and a release with the next press between two frames),
// waits, the back key, suspensions with clock jumps, frame-rate changes and relaunches
// (also during a video advertisement and during the share sheet). Odd seeds hand the game
// video unit ids at launch, so that videos (the hint's, the scene changes') show under
// random input; on the phone profiles the simulated consent requests none, so they show
// on the desktop seeds among them. The same seed always gives the same script and the
// same device profile, on every machine (the generator has its own random numbers, not
// the standard library's distributions).
//
//   zv_random_input SEED            the script, on stdout
//   zv_random_input SEED --device   the device profile the script is played on
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int kStages = 32;
constexpr int kStarts = kStages + 1;  // 0: the title, 1 to 32: inside that stage
constexpr int kSteps = 100;
constexpr const char* kDevices[] = {"desktop", "ios", "android"};

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    template <typename T, size_t N>
    T pick(const T (&items)[N]) {
        return items[next() % N];
    }

private:
    uint64_t state_;
};

// Which start and profile a seed plays: consecutive seeds walk through the title and the
// stages, and each round of them moves the profiles on by one.
int startOf(uint64_t seed) { return int(seed % kStarts); }
const char* deviceOf(uint64_t seed) { return kDevices[(seed + seed / kStarts) % 3]; }

constexpr const char* kAdUnits = "ad-units \"max_in_and=IS-1&max_re_and=RV-1&max_in_ios=IS-1&max_re_ios=RV-1\"\n";
// Whether a seed's game gets advertising unit ids at launch (without, none show at all).
bool adsOf(uint64_t seed) { return seed % 2 == 1; }

std::string point(Random& r) { return std::to_string(r.between(0, 639)) + " " + std::to_string(r.between(0, 1119)); }
std::string pointWord(Random& r) {
    return std::to_string(r.between(0, 639)) + "," + std::to_string(r.between(0, 1119));
}

// A point past one of the stage's four edges (a finger that slid off the screen).
std::string offStage(Random& r) {
    switch (r.between(0, 3)) {
        case 0: return std::to_string(r.between(-80, -1)) + " " + std::to_string(r.between(0, 1119));
        case 1: return std::to_string(r.between(640, 720)) + " " + std::to_string(r.between(0, 1119));
        case 2: return std::to_string(r.between(0, 639)) + " " + std::to_string(r.between(-80, -1));
        default: return std::to_string(r.between(0, 639)) + " " + std::to_string(r.between(1120, 1200));
    }
}

// A press that ends where its handler may not hear it: let go past an edge, or its
// release and the next press reaching the game between two of its frames (queued
// while it is suspended).
void letGo(Random& r, std::string& out) {
    out += "press " + point(r) + "\nmove " + point(r) + "\n";
    if (r.next() % 2) {
        const std::string off = offStage(r);
        out += "move " + off + "\nrelease " + off + "\n";
    } else {
        out += "deactivate\nrelease " + point(r) + "\npress " + point(r) + "\nactivate\n";
    }
}

void step(Random& r, std::string& out) {
    const int roll = r.between(0, 99);
    if (roll < 34) {
        out += "tap-at " + point(r) + "\n";
    } else if (roll < 46) {
        out += "drag " + pointWord(r) + " to " + pointWord(r) + " frames " + std::to_string(r.between(1, 12)) + "\n";
    } else if (roll < 54) {
        // Raw records, which may leave a press open or release what was never pressed.
        static const char* kinds[] = {"press", "move", "release"};
        if (r.next() % 4 == 0)
            letGo(r, out);
        else
            out += std::string(r.pick(kinds)) + " " + point(r) + "\n";
    } else if (roll < 76) {
        static const int shortWaits[] = {1, 2, 3, 5, 8, 12, 24, 36};
        out += "wait " + std::to_string(r.next() % 4 ? r.pick(shortWaits) : r.between(48, 240)) + "\n";
    } else if (roll < 81) {
        out += "back\n";
    } else if (roll < 88) {
        // A suspension: frames may run while away (timers go on at frame rate 0), and the
        // clock may jump past the reboot time.
        static const char* jumps[] = {"0.5", "3", "60", "899", "901", "3600", "86400"};
        out += "deactivate\n";
        if (r.next() % 2) out += "wait " + std::to_string(r.between(1, 30)) + "\n";
        if (r.next() % 3) out += std::string("jump ") + r.pick(jumps) + "\n";
        out += "activate\n";
    } else if (roll < 93) {
        static const int rates[] = {0, 1, 12, 24, 30, 60, 120};
        out += "fps " + std::to_string(r.pick(rates)) + "\n";
    } else if (roll < 96) {
        out += std::string("jump ") + (r.next() % 2 ? "1.5" : "1000") + "\n";
    } else {
        // A relaunch, now and then while the app's own pause holds it: a video (the SDK
        // started on unit ids first; the interstitial shows at once, the rewarded video
        // once it has loaded, about 5 s later) or the share sheet (the desktop one closes
        // on the next frame, so the relaunch follows at once).
        const std::string units = kAdUnits;
        switch (r.between(0, 3)) {
            case 1: out += units + "ad-play-interstitial Random\n"; break;
            case 2: out += units + "ad-play-rewarded Random\nwait " + std::to_string(r.between(1, 150)) + "\n"; break;
            case 3: out += "share \"乱数\"\n"; break;
            default: break;
        }
        out += "relaunch\n";
    }
}

std::string script(uint64_t seed) {
    Random r(seed);
    const int start = startOf(seed);
    std::string out = "# Random input, seed " + std::to_string(seed) + ": " +
                      (start ? "inside stage " + std::to_string(start) : std::string("on the title")) + ", device " +
                      deviceOf(seed) + (adsOf(seed) ? ", with advertisements" : "") + ".\n";
    out += "wait-until-log \"[Main] appStartCallback() @ アプリ起動。\" max 60\n";
    if (adsOf(seed)) out += kAdUnits;
    out += "wait 12\n";
    if (start) {
        out += "tap Main.TitleSelectScene.mc_title.anim_start\n";
        out += "wait 30\n";
        out += "progress-stage " + std::to_string(start) + " 3\n";
        out += "play-stage " + std::to_string(start) + "\n";
        out += "wait-until-log \"[GameScene] _start() @ ステージ " + std::to_string(start) + " \" max 300\n";
        out += "wait " + std::to_string(r.between(1, 120)) + "\n";
    }
    for (int i = 0; i < kSteps; ++i) step(r, out);
    // Whatever the steps left, the game runs on a while at the normal rate.
    out += "fps 24\nactivate\nwait 48\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view usage = "usage: zv_random_input SEED [--device]\n";
    if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "--device")) {
        std::fputs(usage.data(), stderr);
        return 2;
    }
    uint64_t seed = 0;
    const std::string_view word = argv[1];
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seed);
    if (ec != std::errc() || end != word.data() + word.size()) {
        std::fputs(usage.data(), stderr);
        return 2;
    }
    if (argc == 3) {
        std::printf("%s\n", deviceOf(seed));
        return 0;
    }
    const std::string text = script(seed);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
