// The stage tiles of the select pages, generated from the stage table: one tile symbol
// per stage (the quiz and bonus tiles with their extra children), the seven pages that
// place them, the card strip, and the placeholder pictures of every tile.
//
//   zv-gen-select ASSETS_DIR
//
// writes symbols/select/*.json and bitmaps/select.json.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// One accepted row of the stage table. no counts from 1 in table order and decides tile size and
// colours; tag builds symbol and bitmap names; title is used for the captions of the placeholder
// pictures.
struct Stage {
    int no;
    std::string tag, title;
};

// Gives the stages in file order. A file that cannot be opened yields an empty list, which main
// turns away through its count of 32.
std::vector<Stage> readStages() {
    std::ifstream in(fs::path(ZV_TEXTFILE_DIR) / "StageData.txt", std::ios::binary);
    std::vector<Stage> out;
    std::string line;
    // The header is dropped unread, so the columns are known by position alone.
    std::getline(in, line);  // header
    int no = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '\t');) cells.push_back(c);
        // A row needs three cells, and a trailing tab adds none: "1", "RAIN" and an empty title
        // split into two cells, so that row is skipped.
        if (cells.size() < 3) continue;
        // The number comes from this counter, not from the first cell. It rises only for rows that
        // are kept, so skipped lines leave no gaps and no is always the index plus 1.
        out.push_back({++no, cells[1], cells[2]});
    }
    return out;
}

// RAIN -> Rain: the tile class of a tag.
std::string className(const std::string& tag) {
    std::string s = "StageFrame";
    // The first character keeps its case and the rest are lowered, so RAIN gives StageFrameRain.
    // The result is both the symbol name used by page() and the file name used by main, so both
    // must go through here. The cast is needed because tolower is undefined for negative char
    // values.
    for (size_t i = 0; i < tag.size(); ++i) s += char(i == 0 ? tag[i] : std::tolower(static_cast<unsigned char>(tag[i])));
    return s;
}

// Left, top, width and height, relative to the origin of the element that holds it.
json rect(double x, double y, double w, double h) { return json::array({x, y, w, h}); }

// With an empty caption the three caption keys are left out altogether, and captionSize and
// captionColor have no effect.
json picture(const std::string& name, json r, const std::string& color, const std::string& caption = "",
             int captionSize = 20, const std::string& captionColor = "#FFFFFF") {
    // A braced list whose elements are all pairs led by a string becomes a JSON object. Real lists
    // in this file are therefore spelled with json::array, so that their shape does not depend on
    // what they contain.
    json p = {{"name", name}, {"kind", "picture"}, {"rect", r}, {"color", color}};
    if (!caption.empty()) {
        p["caption"] = caption;
        p["captionSize"] = captionSize;
        p["captionColor"] = captionColor;
    }
    return p;
}

json text(const std::string& name, json r, int size, const std::string& color, const std::string& value,
          const std::string& align = "left") {
    return {{"name", name}, {"kind", "text"}, {"rect", r}, {"size", size}, {"color", color}, {"align", align},
            {"text", value}};
}

// A colour per stage, walking round the hue circle.
std::string hueColor(int i, double light) {
    // Stepping by the golden ratio's fraction keeps neighbouring numbers far apart in hue. For i =
    // 1 this gives 0.618034 * 6 = 3.708, so k is 3, f is 0.708 and q is 0.292: green 0.292, blue
    // 1, red 0.
    const double h = std::fmod(i * 0.618034, 1.0) * 6;
    const int k = int(h);
    const double f = h - k;
    double r = 0, g = 0, b = 0;
    const double q = 1 - f;
    switch (k) {
        case 0: r = 1, g = f; break;
        case 1: r = q, g = 1; break;
        case 2: g = 1, b = f; break;
        case 3: g = q, b = 1; break;
        case 4: r = f, b = 1; break;
        default: r = 1, b = q; break;
    }
    // Lifts a channel towards white: 0 maps to light and 1 to 0.75 + 0.25 * light. With light 0.35
    // the example above becomes 89, 125, 213, or "#597DD5". Light must stay within 0 to 1, so that
    // each channel fits two hex digits and the text fills buf exactly with its terminator.
    auto ch = [&](double v) { return int(255 * (light + (1 - light) * v * 0.75)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ch(r), ch(g), ch(b));
    return buf;
}

// Tile geometry: ordinary tiles and the larger single tiles of pages 6 and 7.
struct Size {
    // Whole pixels. The picture sizes are even, so the integer halves taken in tile() lose
    // nothing.
    int w, h;
};
constexpr Size kTile{264, 292};
constexpr Size kBigTile{420, 520};
constexpr Size kPicture{240, 170};
constexpr Size kBigPicture{380, 330};

// The mark rests on frame 1 until something sends it to ANIM_START. It then shrinks from 2.2 times
// its size while fading in, reaches normal size on frame 10, and pulses once around frame 20. The
// face is centred on the origin so that it scales about its middle.
json newMark(double x, double y) {
    // Plays once from its label and stops and hides itself on its 33rd frame.
    return {{"name", "anim_newMark"},
            {"kind", "clip"},
            {"x", x},
            {"y", y},
            {"frames", 33},
            {"labels", {{"ANIM_START", 2}}},
            {"scripts",
             json::array({{{"frame", 1}, {"do", json::array({"stop"})}},
                          {{"frame", 33}, {"do", json::array({"stop", {{"hide", "mc_newMark"}}})}}})},
            {"children",
             json::array({{{"name", "mc_newMark"},
                           {"kind", "container"},
                           {"keys", json::array({{{"frame", 1}, {"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}, {"visible", true}},
                                                 {{"frame", 2}, {"scaleX", 2.2}, {"scaleY", 2.2}, {"alpha", 0}},
                                                 {{"frame", 10}, {"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}},
                                                 {{"frame", 20}, {"scaleX", 1.15}, {"scaleY", 1.15}},
                                                 {{"frame", 32}, {"scaleX", 1}, {"scaleY", 1}}})},
                           {"children", json::array({picture("mc_newMarkFace", rect(-40, -18, 80, 36), "#FF3355",
                                                             "NEW", 24)})}}})}};
}

// Builds one tile with its origin in the centre and its children listed from back to front. Only
// the tag is read from the stage: the number plate holds "1" and the title is empty in every tile,
// so tiles of one size differ only by the extra lines of SECRET.
json tile(const Stage& s, bool big) {
    const Size size = big ? kBigTile : kTile;
    const Size pic = big ? kBigPicture : kPicture;
    const double hw = size.w / 2.0, hh = size.h / 2.0;
    json children = json::array();
    children.push_back(picture("mc_base", rect(-hw, -hh, size.w, size.h), "#FFFDF4"));
    // The container sits at the picture's centre, 14 below the tile's top edge plus half the
    // picture: -146 + 14 + 85 = -47 for an ordinary tile. The clear picture of the big tiles uses
    // the same y, so at full size it covers this one exactly.
    children.push_back({{"name", "mc_frame"},
                        {"kind", "container"},
                        {"y", -hh + 14 + pic.h / 2},
                        {"children", json::array({picture("mc_framePlaceholder",
                                                          rect(-pic.w / 2, -pic.h / 2, pic.w, pic.h), "#CCCCCC")})}});
    if (big) {
        // The frame change: the cleared picture grows in and stays on the last frame, over
        // the picture and below the number plate, the stamp and the card strip.
        children.push_back(
            {{"name", "anim_clearFrameChange"},
             {"kind", "clip"},
             {"y", -hh + 14 + pic.h / 2},
             {"frames", 16},
             {"labels", {{"ANIM_START", 2}}},
             {"scripts", json::array({{{"frame", 1}, {"do", json::array({"stop"})}},
                                      {{"frame", 16}, {"do", json::array({"stop"})}}})},
             {"children", json::array({{{"name", "mc_frame"},
                                        {"kind", "container"},
                                        {"keys", json::array({{{"frame", 1}, {"scaleX", 0.2}, {"scaleY", 0.2}, {"alpha", 0}},
                                                              {{"frame", 12}, {"scaleX", 1.1}, {"scaleY", 1.1}, {"alpha", 1}},
                                                              {{"frame", 16}, {"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}}})},
                                        {"children", json::array({picture("mc_frameChangePlaceholder",
                                                                          rect(-pic.w / 2, -pic.h / 2, pic.w, pic.h),
                                                                          "#FFD700")})}}})}});
    }
    children.push_back({{"name", "mc_stageNo"},
                        {"kind", "container"},
                        {"x", -hw + 8},
                        {"y", -hh + 6},
                        {"children", json::array({picture("mc_stageNoPlate", rect(0, 0, 52, 38), "#335577"),
                                                  text("txt_no", rect(0, 2, 52, 34), 26, "#FFFFFF", "1", "center")})}});
    // The title plate starts 8 below the picture: -146 + 14 + 170 + 8 = 46 on an ordinary tile, 92
    // on a big one.
    const double titleY = -hh + 14 + pic.h + 8;
    children.push_back(
        {{"name", "mc_stageTitle"},
         {"kind", "container"},
         {"x", -hw + 12},
         {"y", titleY},
         {"children", json::array({picture("mc_stageTitleFrame", rect(0, 0, 150, 40), "#FFE9A8"),
                                   text("txt_title", rect(6, 4, 140, 34), 24, "#553311", "")})}});
    children.push_back({{"name", "mc_clearMark"},
                        {"kind", "container"},
                        {"x", hw - 58},
                        {"y", -hh + 70},
                        {"children", json::array({picture("mc_clearStamp", rect(-48, -48, 96, 96), "#E03030",
                                                          "クリア", 26)})}});
    children.push_back({{"name", "mc_notClear"},
                        {"kind", "container"},
                        {"x", hw - 86},
                        {"y", -hh + 8},
                        {"children", json::array({picture("mc_notClearBadge", rect(0, 0, 80, 28), "#FF9900",
                                                          "未クリア", 15)})}});
    // Beside the number plate, not over it.
    children.push_back(newMark(-hw + 112, -hh + 25));
    // Four bars, 6 thick, lie just outside the tile. The top and bottom ones are 12 longer than
    // the tile and fill the corners, so the side bars need only the tile's height.
    children.push_back({{"name", "mc_selectFrame"},
                        {"kind", "container"},
                        {"children", json::array({picture("mc_selectLine", rect(-hw - 6, -hh - 6, size.w + 12, 6), "#FFD400"),
                                                  picture("mc_selectLineB", rect(-hw - 6, hh, size.w + 12, 6), "#FFD400"),
                                                  picture("mc_selectLineL", rect(-hw - 6, -hh, 6, size.h), "#FFD400"),
                                                  picture("mc_selectLineR", rect(hw, -hh, 6, size.h), "#FFD400")})}});
    // Touch covers the tile itself, without the selection bars or the condition lines below it.
    children.push_back({{"name", "hitArea_touch"}, {"kind", "tapArea"}, {"rect", rect(-hw, -hh, size.w, size.h)}});
    children.push_back(
        {{"name", "mc_cardFrame"}, {"kind", "clip"}, {"symbol", "CardAcquisitionInfo"}, {"x", -hw + 14}, {"y", hh - 26}});
    if (s.tag == "SECRET") {
        // Makes a stopped clip of two frames, where "present" lists the frames a child exists on:
        // frame 1 shows the grey open box, frame 2 the green filled one. Moving the clip between
        // the frames switches the condition's state.
        auto cond = [&](const char* name, double y, const std::string& what) {
            json off = picture("mc_notAchieved", rect(0, 0, 360, 44), "#777777", "□ " + what, 22);
            off["present"] = json::array({1});
            json on = picture("mc_achieved", rect(0, 0, 360, 44), "#33AA55", "■ " + what, 22);
            on["present"] = json::array({2});
            return json{{"name", name}, {"kind", "clip"}, {"y", y}, {"frames", 2}, {"playing", false},
                        {"children", json::array({off, on})}};
        };
        // The lines are 360 wide and start at -180, which centres them under the tile. The second
        // is 52 lower, leaving 8 between rows of 44.
        children.push_back({{"name", "mc_conditions"},
                            {"kind", "container"},
                            {"x", -180},
                            {"y", hh + 16},
                            {"children", json::array({cond("mc_conditions1", 0, "回避クイズをクリア"),
                                                      cond("mc_conditions2", 52, "カードを100枚あつめる")})}});
    }
    return {{"frames", 1}, {"children", children}};
}

json cardStrip() {
    json children = json::array();
    children.push_back(picture("mc_cardIcon", rect(0, -10, 18, 20), "#886644", "札", 12));
    // The cards are placed by their centres, 20 apart. At 16 wide they leave gaps of 4, and the
    // row runs from 24 to 160, clear of the icon that ends at 18.
    for (int i = 1; i <= 7; ++i)
        children.push_back({{"name", "mc_card" + std::to_string(i)},
                            {"kind", "clip"},
                            {"symbol", "SelectCardFrame"},
                            {"x", 32 + 20 * (i - 1)},
                            {"y", 0}});
    return {{"frames", 1}, {"children", children}};
}

// pageNo runs from 1 to 7. The stages are indexed without a check, so all 32 must be there; main
// makes sure of that before calling.
json page(const std::vector<Stage>& stages, int pageNo) {
    json children = json::array();
    if (pageNo <= 5) {
        for (int slot = 1; slot <= 6; ++slot) {
            // Six stages to a page, in table order: page 3, slot 4 takes index 2 * 6 + 3 = 15,
            // which is stage 16.
            const Stage& s = stages[size_t((pageNo - 1) * 6 + slot - 1)];
            // Odd slots go left and even ones right. The steps of 284 across and 312 down leave 8
            // between the selection bars of neighbouring tiles, which measure 276 by 304 on the
            // outside.
            const double x = slot % 2 ? -142 : 142;
            // The integer division gives the row: slots 1 and 2 land at -312, 3 and 4 at 0, 5 and
            // 6 at 312.
            const double y = -312 + 312 * ((slot - 1) / 2);
            children.push_back({{"name", "mc_stageFrame" + std::to_string(slot)},
                                {"kind", "clip"},
                                {"symbol", className(s.tag)},
                                {"x", x},
                                {"y", y}});
        }
    } else {
        // Indexes 30 and 31 are stages 31 and 32, the same two that main draws as big tiles.
        const Stage& s = stages[size_t(pageNo == 6 ? 30 : 31)];
        children.push_back({{"name", "mc_stageFrame1"}, {"kind", "clip"}, {"symbol", className(s.tag)}, {"x", 0}, {"y", -80}});
    }
    return {{"frames", 1}, {"children", children}};
}

void write(const fs::path& file, const json& j) {
    // Opening a stream does not create folders, so they are made first; folders that exist already
    // are left alone.
    fs::create_directories(file.parent_path());
    // An existing file is replaced. dump throws on text that is not valid UTF-8, so the tags and
    // titles of the stage table must be UTF-8.
    std::ofstream(file, std::ios::binary) << j.dump(1) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zv-gen-select ASSETS_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    const auto stages = readStages();
    // Checked before the first write, so a table of the wrong length leaves the existing assets
    // untouched.
    if (stages.size() != 32) {
        std::cerr << "the stage table has " << stages.size() << " stages, the pages are drawn for 32\n";
        return 1;
    }
    json bitmaps = json::object();
    for (const auto& s : stages) {
        // This limit must agree with page(), which puts stages 1 to 30 six to a page and gives the
        // last two a page each.
        const bool big = s.no > 30;
        const Size pic = big ? kBigPicture : kPicture;
        write(out / "symbols" / "select" / (className(s.tag) + ".json"), tile(s, big));
        const std::string key = "STAGE_SELECT_BMP_" + s.tag + "_";
        // Pictures 1 and 2 share the stage's hue; the second is paler and its caption ends in an
        // exclamation mark. Both have the size of the tile's picture area.
        bitmaps[key + "1"] = {{"w", pic.w}, {"h", pic.h}, {"color", hueColor(s.no, 0.35)}, {"caption", s.title},
                              {"captionSize", 26}, {"captionColor", "#222222"}};
        bitmaps[key + "2"] = {{"w", pic.w}, {"h", pic.h}, {"color", hueColor(s.no, 0.55)}, {"caption", s.title + "！"},
                              {"captionSize", 26}, {"captionColor", "#222222"}};
        // Only big tiles have the clear frame change, and only they get pictures 3 and 4, in fixed
        // golds instead of the stage's hue.
        if (big) {
            bitmaps[key + "3"] = {{"w", pic.w}, {"h", pic.h}, {"color", "#FFD966"}, {"caption", s.title + " クリア"},
                                  {"captionSize", 28}, {"captionColor", "#663300"}};
            bitmaps[key + "4"] = {{"w", pic.w}, {"h", pic.h}, {"color", "#FFC233"}, {"caption", s.title + " クリア！"},
                                  {"captionSize", 28}, {"captionColor", "#663300"}};
        }
    }
    // The same 16 by 22 as the empty card in SelectCardFrame, so it can cover that card exactly.
    bitmaps["CARD_BMP_POSSESSION"] = {{"w", 16}, {"h", 22}, {"color", "#FFC400"}};
    write(out / "bitmaps" / "select.json", bitmaps);
    // Pages name their tiles by symbol and do not embed them, so a tile can change without its
    // page being rewritten.
    for (int p = 1; p <= 7; ++p) write(out / "symbols" / "select" / ("SelectPage" + std::to_string(p) + ".json"), page(stages, p));
    write(out / "symbols" / "select" / "CardAcquisitionInfo.json", cardStrip());
    write(out / "symbols" / "select" / "SelectCardFrame.json",
          {{"frames", 1}, {"children", json::array({picture("mc_cardEmpty", rect(-8, -11, 16, 22), "#DDDDDD")})}});
    return 0;
}
