// The title overlay: a seamless background strip that wraps at y -4102 (its bands
// repeat with that period), the logo with its leaving animation, the start area, the
// trophies and the two buttons.
//
//   zv-gen-title ASSETS_DIR
//
// writes symbols/title/TitleMC.json.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

constexpr int kWrap = 4102;      // where the strip wraps back to its drawn place
// kWrap has to be a whole multiple of this count: 14 bands of 293 make exactly 4102. With a
// remainder the division below would round down and the pattern would no longer meet itself at the
// wrap line.
constexpr int kBandsPerWrap = 14;
constexpr int kBand = kWrap / kBandsPerWrap;  // 293
constexpr int kScreen = 1120;
// Band colours and the words drawn on them, one period of the strip.
const char* const kColors[kBandsPerWrap] = {"#FFF3C4", "#FFE1B0", "#FFD0C0", "#F8C8DC", "#E4C8F0", "#C8D4F8", "#C0E8F0",
                                             "#C4F0D4", "#E0F4C0", "#F4F0B8", "#FFE8A8", "#FFD8A0", "#FFC8B0", "#F8D0E0"};
// Each word belongs to the colour at the same index. An empty word gives a band without a caption;
// a missing entry would be a null pointer, which picture()'s string parameter can't take.
const char* const kWords[kBandsPerWrap] = {"回避", "", "ずぶ濡れ回避", "", "ハゲ回避", "", "転落回避",
                                            "", "怪獣回避", "", "ゼロ点回避", "", "呪い回避", ""};

json picture(const std::string& name, json rect, const std::string& color, const std::string& caption = "",
             int size = 28, const std::string& captionColor = "#FFFFFF") {
    json p = {{"name", name}, {"kind", "picture"}, {"rect", rect}, {"color", color}, {"outline", false}};
    // Without a caption the size and caption colour are dropped too, so a plain band carries no
    // text fields.
    if (!caption.empty()) {
        p["caption"] = caption;
        p["captionSize"] = size;
        p["captionColor"] = captionColor;
    }
    return p;
}

json strip() {
    json bands = json::array();
    // Enough bands to cover the screen from every offset up to the wrap line.
    const int count = (kWrap + kScreen) / kBand + 1;
    // (4102 + 1120) / 293 + 1 gives 18 bands. They reach down to 5274, past 5222, the lowest line
    // on screen at the full offset.
    for (int i = 0; i < count; ++i) {
        // Bands 14 to 17 repeat the colours and words of bands 0 to 3, so the screen looks the
        // same at offset 4102 as at 0. The names keep counting, which leaves them unique.
        const int k = i % kBandsPerWrap;
        bands.push_back(picture("mc_band" + std::to_string(i), json::array({0, i * kBand, 640, kBand}), kColors[k],
                                kWords[k], 44, "#FFFFFF"));
    }
    return {{"name", "mc_haikei"}, {"kind", "container"}, {"children", bands}};
}

// The two logo faces share one rectangle and are told apart by frame: plain on frame 1, comp on
// frame 2. The subtitle has no such limit. The clip doesn't play by itself, so its frame has to be
// chosen from outside.
json logo() {
    json plain = picture("mc_logoPlain", json::array({-250, -110, 500, 220}), "#CC5533", "Zarvik5", 88);
    plain["present"] = json::array({1});
    json comp = picture("mc_logoComp", json::array({-250, -110, 500, 220}), "#D4A017", "Zarvik5 ★", 88);
    comp["present"] = json::array({2});
    json sub = picture("mc_logoSub", json::array({-230, 120, 460, 54}), "#664433", "いろいろ回避パズル", 32);
    json titleLogo = {{"name", "mc_titleLogo"}, {"kind", "clip"}, {"frames", 2}, {"playing", false},
                      {"children", json::array({plain, comp, sub})}};
    // Frame 1 shows the logo and stops. Playing from ANIM_START, frame 2, runs on to frame 12,
    // which hides the logo and stops again.
    return {{"name", "anim_title"},
            {"kind", "clip"},
            {"x", 320},
            {"y", 360},
            {"frames", 12},
            {"labels", {{"ANIM_START", 2}}},
            {"scripts", json::array({{{"frame", 1}, {"do", json::array({"stop", {{"show", "mc_titleLogo"}}})}},
                                     {{"frame", 12}, {"do", json::array({{{"hide", "mc_titleLogo"}}, "stop"})}}})},
            {"children", json::array({titleLogo})}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zv-gen-title ASSETS_DIR\n";
        return 2;
    }
    json titleLogo = logo();
    // The logo rises and fades out over its leaving animation.
    json logoChild = titleLogo["children"][0];
    // The key frames count the 12 frames of anim_title, as mc_titleLogo has only two. Frames 1 and
    // 2 are equal, so the movement starts after ANIM_START, and alpha reaches 0 at frame 11, just
    // before frame 12 hides the logo.
    logoChild["keys"] = json::array({{{"frame", 1}, {"y", 0}, {"alpha", 1}},
                                     {{"frame", 2}, {"y", 0}, {"alpha", 1}},
                                     {{"frame", 11}, {"y", -260}, {"alpha", 0}}});
    // logoChild is a copy, so the keys count only once it is put back in place of the child.
    titleLogo["children"] = json::array({logoChild});

    json startFace = picture("mc_startFace", json::array({-200, -50, 400, 100}), "#FF8855", "タップしてスタート", 40);
    // The last key equals the first, so the 24 frames can repeat without a jump in brightness.
    startFace["keys"] = json::array({{{"frame", 1}, {"alpha", 1}}, {{"frame", 12}, {"alpha", 0.35}}, {{"frame", 24}, {"alpha", 1}}});
    json start = {{"name", "anim_start"}, {"kind", "clip"}, {"x", 320}, {"y", 820}, {"frames", 24},
                  {"children", json::array({startFace})}};
    // x is the middle of the trophy and y its top: at 450 it spans 400 to 500, at 570 it spans 520
    // to 620, inside the 640 width.
    auto trophy = [](const char* name, double x, const char* caption, const char* color) {
        return json{{"name", name}, {"kind", "container"}, {"x", x}, {"y", 40},
                    {"children", json::array({picture("mc_trophy", json::array({-50, 0, 100, 110}), color, caption, 17)})}};
    };
    // x and y are the middle of the button. With x 110 and w 180 the face runs from 20 to 200
    // across, and with y 80 from 48 to 112 down.
    auto button = [](const char* name, double x, double y, double w, const char* caption, const char* color) {
        return json{{"name", name}, {"kind", "clip"}, {"x", x}, {"y", y},
                    {"children", json::array({picture("mc_face", json::array({-w / 2, -32, w, 64}), color, caption, 26)})}};
    };
    json symbol = {{"frames", 1},
                   {"children", json::array({strip(), titleLogo, start,
                                             trophy("mc_compCardTrophy", 450, "全カード", "#E0B000"),
                                             trophy("mc_stageClearTrophy", 570, "クイズ制覇", "#B0B8C8"),
                                             button("button_line", 110, 80, 180, "友だち追加", "#22B14C"),
                                             button("button_privacyPolicy", 320, 1060, 320, "プライバシーポリシー", "#8899AA")})}};
    const fs::path file = fs::path(argv[1]) / "symbols" / "title" / "TitleMC.json";
    // The output stream doesn't make directories itself. Ones that already exist are no error
    // here.
    fs::create_directories(file.parent_path());
    // Binary mode keeps the line ends the same on every system, and the ordered JSON type keeps
    // the fields as inserted, so equal input gives an equal file.
    std::ofstream(file, std::ios::binary) << symbol.dump(1) << "\n";
    return 0;
}
