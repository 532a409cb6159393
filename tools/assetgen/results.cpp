// The art of the result screen and of the cards, from the data files and one table:
// - results/endings.tsv: the character clip RESULT_CLEAR<n>_<TAG> / RESULT_BAD<n>_<TAG>
//   of every ending of every stage (symbols/result/);
// - the two result layouts and their title clips with the logos' frame scripts;
// - the album page, the card cell, the large card and hint views (symbols/sticker/);
// - the card viewer, share, hint, unlock and no-video dialogs (symbols/pop/);
// - the picture STICKER_BMP_<TAG>_<n> of every row of the sticker table, the edges,
//   frames and badges by rarity and kind, and BMP_SHARE_<TAG> of every stage
//   (bitmaps/result.json).
//
//   zv-gen-results ASSETS_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "caption_fit.h"

#include "results/endings.h"

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The tag is the key that ties the tables together: cards and endings name their stage by it,
// while the number picks the stage's colour.
struct StageRow {
    int no;  // stage number: the row's place in the stage table
    std::string tag, title;
};

// `local` counts the cards of one tag from 1 and is not the row's place in the whole table; it
// forms the end of the picture's name in bitmaps().
struct CardRow {
    std::string tag, title, type;
    int rarity, local;
};

// Returns the data rows without the header. A file that cannot be opened yields no rows at all,
// which main reports as an empty table.
std::vector<std::vector<std::string>> readTsv(const fs::path& file) {
    std::vector<std::vector<std::string>> rows;
    // Binary mode leaves "\r\n" untouched on every platform, so the loop strips the "\r" itself.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        // This has to come before the test for empty lines: a blank line of a "\r\n" file holds
        // just the "\r" and would otherwise count as a row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream row(line);
        // Empty cells between two tabs are kept, but nothing follows a tab at the end of the line:
        // "a\t\tb" gives three cells, "a\t" gives one. Rows can thus be shorter than the header,
        // so the readers check the size first.
        for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
        rows.push_back(cells);
    }
    return rows;
}

// The number is taken from the count of rows accepted so far: the first gets 1, and a row of fewer
// than three cells is passed over without using up a number.
std::vector<StageRow> readStages() {
    std::vector<StageRow> out;
    for (auto& r : readTsv(fs::path(ZV_TEXTFILE_DIR) / "StageData.txt"))
        if (r.size() >= 3) out.push_back({int(out.size()) + 1, r[1], r[2]});
    return out;
}

// Rows whose tag is "none" or that have fewer than six cells are skipped before the counter moves,
// so the numbers of a stage have no gaps: tags A, B, none, A give 1, 1 and 2. The rarity cell must
// begin with a number, since std::stoi throws otherwise.
std::vector<CardRow> readCards() {
    std::vector<CardRow> out;
    // A tag seen for the first time starts at 0 through operator[], so its first card gets 1.
    std::map<std::string, int> perStage;
    for (auto& r : readTsv(fs::path(ZV_TEXTFILE_DIR) / "StickerData.txt"))
        if (r.size() >= 6 && r[2] != "none") out.push_back({r[2], r[3], r[5], std::stoi(r[4]), ++perStage[r[2]]});
    return out;
}

// A pastel colour of its own for each stage.
std::string hue(int index, double light) {
    // Steps of 47 degrees put neighbouring stages far apart on the colour wheel, and as 47 and 360
    // share no factor, the angle repeats only after 360 stages. Dividing by 60 gives the sector of
    // the wheel, from 0 to just under 6.
    const double h = (index * 47 % 360) / 60.0;
    // The usual conversion from hue to RGB: c is the strongest channel and x the second one, which
    // rises and falls within the sectors. Index 1 gives h 0.783 and x 0.3525.
    const double c = 0.45, x = c * (1 - std::abs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    // Each sector has its own pair of non-zero channels; the third channel stays 0 and gets only
    // `light`.
    if (h < 1) r = c, g = x;
    else if (h < 2) r = x, g = c;
    else if (h < 3) g = c, b = x;
    else if (h < 4) g = x, b = c;
    else if (h < 5) r = x, b = c;
    else r = c, b = x;
    // Room for "#", six digits and the terminating zero. This is enough because v() never returns
    // more than 255, which is two hexadecimal digits.
    char buf[8];
    // `light` lifts all three channels equally, so it sets the brightness and keeps the hue. Index
    // 1 with 0.45 gives 229, 204 and 114, that is "#E5CC72".
    auto v = [light](double u) { return int(std::min(255.0, (u + light) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", v(r), v(g), v(b));
    return buf;
}

json rect(double x, double y, double w, double h) { return json::array({x, y, w, h}); }

// The same form as the picture() of pop.cpp but with other defaults, size 26 and dark text, so
// white captions have to be asked for here.
json picture(const std::string& name, json r, const std::string& color, const std::string& caption = "",
             int size = 26, const std::string& captionColor = "#333333") {
    json p = {{"name", name}, {"kind", "picture"}, {"rect", std::move(r)}, {"color", color}};
    // Uncaptioned pictures carry no caption fields at all, not even the defaults.
    if (!caption.empty()) {
        p["caption"] = caption;
        p["captionSize"] = size;
        p["captionColor"] = captionColor;
    }
    return p;
}

// As in pop.cpp, each field wraps and is multiline, which the messages with "\n" need.
json text(const std::string& name, json r, int size, const std::string& value, const std::string& color = "#333333",
          const std::string& align = "center") {
    return {{"name", name}, {"kind", "text"}, {"rect", std::move(r)}, {"size", size}, {"color", color},
            {"align", align}, {"wordWrap", true}, {"multiline", true}, {"text", value}};
}

json container(const std::string& name, json children, double x = 0, double y = 0) {
    return {{"name", name}, {"kind", "container"}, {"x", x}, {"y", y}, {"children", std::move(children)}};
}

// Places another symbol by name instead of copying its drawing. The name must be that of a symbol
// file without its ending: "StickerMC" is the cell that main writes as StickerMC.json, and the
// album page and both result layouts share it.
json symbolAt(const std::string& name, const std::string& symbol, double x = 0, double y = 0) {
    return {{"name", name}, {"kind", "clip"}, {"symbol", symbol}, {"x", x}, {"y", y}};
}

// x and y are the button's centre, as the face extends half its size to each side.
json button(const std::string& name, double x, double y, double w, double h, const std::string& caption,
            const std::string& color) {
    return {{"name", name}, {"kind", "clip"}, {"x", x}, {"y", y},
            {"children", json::array({picture("mc_face", rect(-w / 2, -h / 2, w, h), color, caption, 26, "#FFFFFF")})}};
}

// A looping clip of `frames` frames whose one picture pulses in alpha.
json pulse(const std::string& name, json pic, int frames, double x = 0, double y = 0) {
    // The alpha is 1 on the first and the last frame, so the loop closes without a jump. The low
    // point falls on frames / 2 + 1: frame 9 of 16, frame 13 of 24.
    pic["keys"] = json::array({{{"frame", 1}, {"alpha", 1}}, {{"frame", frames / 2 + 1}, {"alpha", 0.35}},
                               {{"frame", frames}, {"alpha", 1}}});
    return {{"name", name}, {"kind", "clip"}, {"x", x}, {"y", y}, {"frames", frames},
            {"children", json::array({std::move(pic)})}};
}

// The dialog timeline shared with the other dialogs: closed on 1, "POP_OPEN" 2 to the
// open stand on 10, "POP_CLOSE" 11 to the end on 21. `under` lies below the body.
json dialog(json body, json under = json::array(), bool dim = true) {
    auto k = [](int frame, double alpha, double scale) {
        return json{{"frame", frame}, {"alpha", alpha}, {"scaleX", scale}, {"scaleY", scale}};
    };
    json children = json::array();
    // With `dim` false the dialog has no mc_back, and whatever `under` holds becomes the lowest
    // layer.
    if (dim) {
        json back = picture("mc_back", rect(0, 0, 640, 1120), "#000000");
        back["outline"] = false;
        back["keys"] = json::array({{{"frame", 1}, {"alpha", 0}}, {{"frame", 2}, {"alpha", 0}},
                                    {{"frame", 6}, {"alpha", 0.55}}, {{"frame", 11}, {"alpha", 0.55}},
                                    {{"frame", 21}, {"alpha", 0}}});
        children.push_back(back);
    }
    // These children sit beside mc_dialog: they neither grow nor fade with it, and their
    // coordinates count from the screen's top-left corner, not from its centre.
    for (auto& u : under) children.push_back(u);
    json d = {{"name", "mc_dialog"}, {"kind", "clip"}, {"x", 320}, {"y", 560}};
    // Held from 1 to 2, overshooting to 1.05 on 7, settled on 10 and held to 11. The frames 2 and
    // 11 are those of the labels below and must move together with them.
    d["keys"] = json::array({k(1, 0, 0.6), k(2, 0, 0.6), k(7, 1, 1.05), k(10, 1, 1), k(11, 1, 1), k(21, 0, 0.6)});
    d["children"] = std::move(body);
    children.push_back(d);
    return {{"frames", 21}, {"labels", {{"POP_OPEN", 2}, {"POP_CLOSE", 11}}}, {"children", children}};
}

json panel(double w, double h, const std::string& color = "#FFFFFF") {
    return picture("mc_panel", rect(-w / 2, -h / 2, w, h), color);
}

// ---- character clips ----

json characterClip(const StageRow& s, bool good, int n) {
    // Two lines, the stage's title and the kind of ending with its number, so that every
    // placeholder can be told apart on screen.
    const std::string caption = s.title + "\n" + (good ? "クリア" : "バッド") + std::to_string(n);
    // The picture is centred on the clip's origin. Its caption starts at 22 and shrinks for long
    // titles: 164 of the 180 remain between the margins, so ten full-width characters come out at
    // 16. Good endings take the stage's colour, bad ones a common grey-blue.
    json body = picture("mc_char", rect(-90, -110, 180, 220), good ? hue(s.no, 0.45) : "#8FA3BF", caption,
                        assetgen::fittedCaptionSize(caption, 180, 220, 22), good ? "#553311" : "#FFFFFF");
    // A hop for a good ending, a slump for a bad one, looping.
    body["keys"] = good ? json::array({{{"frame", 1}, {"y", 0}}, {{"frame", 7}, {"y", -24}}, {{"frame", 13}, {"y", 0}},
                                       {{"frame", 24}, {"y", 0}}})
                        : json::array({{{"frame", 1}, {"rotation", 0}}, {{"frame", 12}, {"rotation", -6}},
                                       {{"frame", 24}, {"rotation", 0}}});
    // The length equals the last key of both movements, and each ends as it began, so the loop has
    // no visible seam.
    return {{"frames", 24}, {"children", json::array({body})}};
}

// ---- result title clips ----

json titleText(const std::string& name, const std::string& value, const std::string& color, int firstFrame) {
    // The field waits transparent and 1.6 times as large until `firstFrame`, then lands at full
    // alpha and normal size ten frames later; for 2 that is frame 12. Pass more than 1, or two
    // keys would fall on the same frame.
    json t = text(name, rect(-300, -230, 600, 80), 56, value, color);
    t["keys"] = json::array({{{"frame", 1}, {"alpha", 0}, {"scaleX", 1.6}, {"scaleY", 1.6}},
                             {{"frame", firstFrame}, {"alpha", 0}, {"scaleX", 1.6}, {"scaleY", 1.6}},
                             {{"frame", firstFrame + 10}, {"alpha", 1}, {"scaleX", 1}, {"scaleY", 1}}});
    return t;
}

// The clip waits on frame 1 until code sends it to ANIM_START, then plays once and stops on 65.
// The ray background is a clip of its own with 48 frames, so the scripts have to stop and start it
// separately.
json titleLogoGood() {
    json rays = picture("mc_rays", rect(-230, -230, 460, 460), "#FFE58A");
    // A square looks the same after a quarter turn, so going from 0 to 90 degrees and starting
    // again reads as an endless rotation.
    rays["keys"] = json::array({{{"frame", 1}, {"rotation", 0}}, {{"frame", 48}, {"rotation", 90}}});
    json haikei = {{"name", "haikei"}, {"kind", "clip"}, {"y", 40}, {"frames", 48}, {"children", json::array({rays})}};
    json sub = text("taitoru2", rect(-300, -150, 600, 40), 26, "カードをゲット！", "#AA6600");
    // In "do", a bare string acts on this clip and an object on the child it names. The double
    // braces matter: {{"stop", "haikei"}} becomes an object, while single braces would make a list
    // of two strings.
    return {{"frames", 65},
            {"labels", {{"ANIM_START", 2}}},
            {"scripts", json::array({{{"frame", 1}, {"do", json::array({"stop", {{"stop", "haikei"}}, {{"hide", "haikei"}},
                                                                        {{"hide", "taitoru2"}}})}},
                                     {{"frame", 2}, {"do", json::array({{{"show", "haikei"}}, {{"play", "haikei"}}})}},
                                     {{"frame", 65}, {"do", json::array({"stop"})}}})},
            {"children", json::array({haikei, container("anim_char", json::array(), 0, 60),
                                      titleText("taitoru", "回避成功！", "#E04020", 2), sub})}};
}

// Frames, label and child names match the good title, so that resultLayout can place either one as
// anim_titleLogo. anim_char is an empty container that stands ready for a character clip.
json titleLogoBad() {
    json sub = text("taitoru1", rect(-300, -150, 600, 40), 26, "もう一度挑戦しよう", "#335577");
    return {{"frames", 65},
            {"labels", {{"ANIM_START", 2}}},
            {"scripts", json::array({{{"frame", 1}, {"do", json::array({"stop", {{"hide", "taitoru1"}}})}},
                                     {{"frame", 65}, {"do", json::array({"stop"})}}})},
            {"children", json::array({container("anim_char", json::array(), 0, 60),
                                      titleText("taitoru", "回避失敗…", "#335577", 2), sub})}};
}

// The failure background: its body hides on frame 1 and shows from frame 2.
json titleLogoBad2() {
    // Below the title "回避失敗…", so that its edge does not cross it.
    json cloud = picture("mc_cloud", rect(-280, -140, 560, 315), "#B8C4D6");
    // The body's keys start on 2, the frame that shows it. It fades in to 0.8 by frame 30 and then
    // holds until the clip stops on 95.
    return {{"frames", 95},
            {"labels", {{"ANIM_START", 2}}},
            {"scripts", json::array({{{"frame", 1}, {"do", json::array({"stop", {{"hide", "mc_body"}}})}},
                                     {{"frame", 2}, {"do", json::array({{{"show", "mc_body"}}})}},
                                     {{"frame", 95}, {"do", json::array({"stop"})}}})},
            {"children", json::array({{{"name", "mc_body"},
                                       {"kind", "container"},
                                       {"keys", json::array({{{"frame", 2}, {"alpha", 0}}, {{"frame", 30}, {"alpha", 0.8}}})},
                                       {"children", json::array({cloud})}}})}};
}

// ---- result layouts ----

json resultLayout(bool good) {
    // Without hints the BAD result raises select and retry by 70: its card row and
    // advertisement frame stand 80 higher, so that the raised buttons stay clear of the frame.
    const int lift = good ? 0 : 80;
    // The order of the pushes is the order of the layers, from the background up to the buttons.
    json children = json::array();
    json bg = container("mc_backGround", json::array({picture("mc_fill", rect(0, 0, 640, 1120), good ? "#FFF4D6" : "#DCE4F0")}));
    children.push_back(bg);
    // Only the failure has this second clip. It goes in before the title, and at the same point,
    // so that it lies behind the text.
    if (!good) children.push_back(symbolAt("anim_titleLogo2", "ResultTitleLogoBad2", 320, 300));
    children.push_back(symbolAt("anim_titleLogo", good ? "ResultTitleLogoGood" : "ResultTitleLogoBad", 320, 300));
    // Sits on the lower right corner of the card, whose picture reaches 67 from its centre.
    json num = container("mc_collectionNum",
                         json::array({picture("mc_badge", rect(-26, -26, 52, 52), "#E04020"),
                                      text("txt_collectionNum", rect(-26, -18, 52, 36), 26, "2", "#FFFFFF")}),
                         62, 62);
    // The mark blinks at the upper left of the card, opposite the number badge.
    json newMark = pulse("anim_new", picture("mc_newMark", rect(-34, -16, 68, 32), "#FF5566", "NEW", 20, "#FFFFFF"), 16,
                         -50, -78);
    children.push_back(container("mc_collection", json::array({symbolAt("mc_sticker", "StickerMC"), newMark, num}), 160, 650 - lift));
    json frame1 = container("mc_exist", json::array({picture("mc_plate", rect(-175, -85, 350, 170), "#FFFFFF", ""),
                                                     text("txt_label", rect(-165, -75, 220, 34), 22, "のこりカード", "#335577", "left"),
                                                     text("txt_unit", rect(100, 20, 60, 40), 24, "枚", "#335577", "left")}));
    // mc_sealStatusFrame has two frames: 1 shows the plate for remaining cards, 2 the one for a
    // complete set.
    frame1["present"] = json::array({1});
    json frame2 = container("mc_complete", json::array({picture("mc_plate", rect(-175, -85, 350, 170), "#FFF0A0",
                                                                "コンプリート！", 28, "#AA6600")}));
    frame2["present"] = json::array({2});
    json remaining = text("txt_remaining", rect(30, 10, 70, 50), 40, "0", "#E04020", "right");
    // The number is a sibling of mc_exist and not part of it, so it needs its own "present";
    // without it the count would stay on top of the complete plate.
    remaining["present"] = json::array({1});
    // Does not play, so the frame set by code stays and decides which of the two plates is seen.
    children.push_back({{"name", "mc_sealStatusFrame"},
                        {"kind", "clip"},
                        {"x", 445},
                        {"y", 650 - lift},
                        {"frames", 2},
                        {"playing", false},
                        {"children", json::array({frame1, frame2, symbolAt("mc_sealStatus", "CardAcquisitionInfo", -150, -20),
                                                  remaining})}});
    // In the good layout the frame spans y 750 to 1030 and the buttons begin at 1035. In the bad
    // one it is lifted to 670 to 950, just above the "button_lastRetry" row, which begins at 955.
    children.push_back(container("mc_adFrame", json::array({picture("mc_plate", rect(-170, -140, 340, 280), "#FFFFFF",
                                                                     "広告", 18, "#AAAAAA")}),
                                 320, 890 - lift));
    // The advertisement is placed on the placeholder's origin moved by half its size, so
    // the placeholder is drawn from its top-left corner: 300 x 250 centred in the frame,
    // clear of the buttons below it.
    json dummy = container("mc_adDummy", json::array({picture("mc_area", rect(0, 0, 300, 250), "#EEEEEE")}), 170, 765 - lift);
    // Not drawn; it only marks the place and size of the advertisement.
    dummy["visible"] = false;
    children.push_back(dummy);
    if (good) {
        // Four buttons of 140 stand 155 apart, which leaves gaps of 15 and fills x 15 to 620.
        children.push_back(button("button_select", 85, 1070, 140, 70, "セレクト", "#88AACC"));
        children.push_back(button("button_retry", 240, 1070, 140, 70, "リトライ", "#FF9966"));
        children.push_back(button("button_share", 395, 1070, 140, 70, "シェア", "#55AAEE"));
        children.push_back(button("button_line", 550, 1070, 140, 70, "友だち", "#22B14C"));
    } else {
        // With three buttons in the row there is room for 180 each, 210 apart, and the fourth gets
        // a row of its own above them.
        children.push_back(button("button_select", 110, 1070, 180, 70, "セレクト", "#88AACC"));
        children.push_back(button("button_retry", 320, 1070, 180, 70, "リトライ", "#FF9966"));
        children.push_back(button("button_hint", 530, 1070, 180, 70, "ヒント", "#FFB833"));
        children.push_back(button("button_lastRetry", 320, 990, 240, 70, "ここから再開", "#CC66FF"));
    }
    return {{"frames", 1}, {"children", children}};
}

// ---- card cell and page ----

constexpr double kCellPicture = 134;  // 240 at the cell's scale of 0.56

// Returns the stars as a list for the caller to append. The height is part of each rectangle while
// x is a separate field: stars(84, 26, 22) gives x -26, 0 and 26 and rectangles from y 73 to 95.
json stars(double y, double gap, double size) {
    json out = json::array();
    // Each star sits at its own x, so that code can move it.
    for (int i = 1; i <= 3; ++i) {
        json star = picture("mc_rarityStar" + std::to_string(i), rect(-size / 2, y - size / 2, size, size), "#FFC400", "★",
                            int(size * 0.7), "#FFFFFF");
        // Maps 1, 2, 3 to one gap left, the centre and one gap right.
        star["x"] = (i - 2) * gap;
        out.push_back(star);
    }
    return out;
}

json stickerCell() {
    // Uses the cell picture's full size, so the blinking cover hides whatever lies in the
    // containers below it, apart from the rim of an edge picture.
    json rare = pulse("anim_rareFrame", picture("mc_rare", rect(-kCellPicture / 2, -kCellPicture / 2, kCellPicture, kCellPicture),
                                                "#E6D4FF", "？", 40, "#9966CC"),
                      24);
    // The containers are empty and fix only the layers: edge lowest, then the card, then the
    // frame. The number line ends at y -74, above the picture's upper border at -67.
    json children = json::array({container("mc_edge", json::array()), container("mc_sticker", json::array()),
                                 container("mc_frame", json::array()), rare,
                                 text("text_no", rect(-75, -100, 150, 26), 18, "No.000", "#553311")});
    for (auto& s : stars(84, 26, 22)) children.push_back(s);
    return {{"frames", 1}, {"children", children}};
}

// Four columns around x 0, three rows.
json stickerPage() {
    // Numbered from 1, row by row. Index 6 becomes mc_sticker7 in the third column of the second
    // row, at (75, 200); i / 4 is an integer division on purpose. The first row's centre is y 0,
    // so the page reaches about 100 above its origin.
    json children = json::array();
    for (int i = 0; i < 12; ++i)
        children.push_back(symbolAt("mc_sticker" + std::to_string(i + 1), "StickerMC", -225 + 150 * (i % 4), 200 * (i / 4)));
    return {{"frames", 1}, {"children", children}};
}

// ---- the album scene ----

// The album: header with its back button, the counter, twelve cells a page resting at
// the marker mc_dummyStickerList (its x above 0: a lower-page jump slides in from the
// negated resting x), and below them the page slider between the two arrows, clear of
// the banner at the foot of the screen.
json albumScene() {
    // The pages come right after the background in the list below, so the header and the controls
    // stay on top while pages slide.
    json bg = picture("mc_bg", rect(0, 0, 640, 1120), "#FFF8F0");
    bg["outline"] = false;
    json bar = picture("mc_headerBar", rect(0, 0, 640, 112), "#335577", "シール帳", 34, "#FFFFFF");
    bar["outline"] = false;
    json header = container("mc_header", json::array({bar, button("button_back", 70, 56, 110, 64, "もどる", "#FF9966")}));
    // 40 high, so that at its complete y of 187 it ends above the "No." line of the first row.
    json rate = container("mc_collectionRate",
                          json::array({picture("mc_plate", rect(0, 0, 240, 40), "#FFFFFF"),
                                       text("txt_stickerPossession", rect(10, 2, 100, 36), 28, "0", "#FF6633", "right"),
                                       text("txt_slash", rect(108, 2, 24, 36), 28, "/", "#553311"),
                                       text("txt_stickerMax", rect(130, 2, 100, 36), 28, "0", "#553311", "left")}),
                          380, 130);
    json explanatory = text("mc_compExplanatoryText", rect(20, 132, 350, 56), 20, "全部集めると\nいいことがあるかも？", "#553311", "left");
    json complete = container("mc_complete", json::array({picture("mc_mark", rect(20, 124, 340, 60), "#FFD84D", "コンプリート！", 30, "#FF6633")}));
    json marker = container("mc_dummyStickerList", json::array({picture("mc_area", rect(-300, -110, 600, 620), "#F4ECE0")}), 320, 330);
    json pages = container("mc_pageContainer", json::array({marker}));
    // A button with a grey plate of the same 80 x 70 over its face. The plate is pushed after the
    // face, since later children cover earlier ones.
    auto arrow = [](const std::string& name, double x, const std::string& caption) {
        json a = button(name, x, 960, 80, 70, caption, "#FF9966");
        a["children"].push_back(picture("mc_notClear", rect(-40, -35, 80, 70), "#BBBBBB"));
        return a;
    };
    // The track's origin is its left end, so the knob travels from x 120 to 520. The hit area
    // reaches 20 past either end and is 70 high, which makes the 12-high track easy to hit.
    json track = container("mc_slider", json::array({picture("mc_track", rect(0, -6, 400, 12), "#D8CCBC")}), 120, 960);
    json hitArea = {{"name", "mc_sliderHitArea"}, {"kind", "tapArea"}, {"rect", rect(100, 925, 440, 70)}};
    json knob = container("mc_scrollButton", json::array({picture("mc_knob", rect(-22, -22, 44, 44), "#FF9966")}), 120, 960);
    // Starts at the knob's x, and its bubble ends at y 920, 18 above the knob's upper edge.
    json per = container("mc_per", json::array({picture("mc_bubble", rect(-50, -36, 100, 44), "#553311"),
                                                 text("text_per", rect(-50, -32, 100, 36), 24, "1/1", "#FFFFFF")}),
                         120, 912);
    return {{"frames", 1},
            {"children", json::array({bg, pages, header, rate, explanatory, complete, arrow("button_left", 50, "◀"),
                                      arrow("button_right", 590, "▶"), track, hitArea, knob, per})}};
}

// ---- large card and hint views ----

json stickerFrame() {
    // The "NEW" mark sits at the upper right of the large card. It is last among the fixed
    // children, so the light strip passes beneath it.
    json newMark = pulse("anim_new", picture("mc_newMark", rect(-44, -20, 88, 40), "#FF5566", "NEW", 24, "#FFFFFF"), 16, 120, -190);
    json light = picture("mc_light", rect(-20, -200, 40, 400), "#FFFFFF");
    // At both ends the strip is beyond the 260-wide edge picture: at x -160 it covers -180 to
    // -140. The jump back at the end of the loop therefore does not cross the card's picture.
    light["keys"] = json::array({{{"frame", 1}, {"x", -160}, {"alpha", 0.6}}, {{"frame", 36}, {"x", 160}, {"alpha", 0.6}}});
    json reflection = {{"name", "anim_reflectionLight"}, {"kind", "clip"}, {"frames", 36}, {"children", json::array({light})}};
    // The layers differ from the cell's: here the frame is lowest, in line with its 360 x 480
    // bitmap that backs the whole card, whereas the cell's frame bitmap is a cover as large as the
    // picture.
    json children = json::array({container("mc_frame", json::array()), container("mc_edge", json::array()),
                                 container("mc_sticker", json::array()), reflection, container("mc_type", json::array(), 0, 150),
                                 text("text_no", rect(-60, -228, 120, 30), 22, "No.000", "#553311", "left"),
                                 text("text_title", rect(-150, 176, 300, 36), 28, "カードのタイトル", "#333333"), newMark});
    // At y 222 and size 30 the stars end at 237, just inside the lower border of a card 480 high.
    for (auto& s : stars(222, 40, 30)) children.push_back(s);
    return {{"frames", 1}, {"children", children}};
}

// The plate is 360 x 480, the size of the large card's frame bitmap, so that card and hint can
// take each other's place in the dialog.
json hintFrame() {
    json hint = text("text_hint", rect(-160, -60, 320, 200), 26, "ヒント", "#333333");
    // The hint is given both as plain text and as "html", with the same content.
    hint["html"] = "ヒント";
    return {{"frames", 1},
            {"children", json::array({picture("mc_plate", rect(-180, -240, 360, 480), "#F4F0E6"),
                                      // Between the number above and the stage line below.
                                      picture("mc_question", rect(-60, -192, 120, 84), "#DDD6C8", "？", 56, "#FFFFFF"),
                                      text("text_no", rect(-60, -228, 120, 30), 22, "No.000", "#553311", "left"),
                                      // Sized for the longest stage line, "ステージ３２ お誕生日パーティー".
                                      text("text_title", rect(-170, -100, 340, 36), 20, "ステージ", "#335577"), hint})}};
}

// ---- dialogs ----

json stickerPop() {
    // The short face holds a hint view at the dialog's y 0 (20 below mc_bg's origin) with
    // 30 to spare above and below.
    json bgShort = picture("mc_short", rect(-200, -250, 400, 540), "#FFFFFF");
    // The short face ends at screen y 830, above the row of buttons at the dialog's y 320, which
    // begins at 845.
    bgShort["present"] = json::array({1});
    json bgLong = picture("mc_long", rect(-200, -260, 400, 640), "#FFFFFF");
    // The long face reaches down to screen y 920 and so takes in that row, whose buttons end at
    // 915.
    bgLong["present"] = json::array({2});
    // Given in screen coordinates because it goes into `under`, where the dialog's centring does
    // not apply.
    json bg = {{"name", "mc_bg"}, {"kind", "clip"}, {"x", 320}, {"y", 540}, {"frames", 2}, {"playing", false},
               {"children", json::array({bgShort, bgLong})}};
    // A tap area over the whole screen. It lies beneath mc_dialog, so the arrows and buttons of
    // the body stay above it.
    json closeArea = {{"name", "mc_closeHitArea"}, {"kind", "tapArea"}, {"rect", rect(0, 0, 640, 1120)}};
    json gotoShape1 = picture("mc_on", rect(-130, -35, 260, 70), "#FF9966", "ステージへ", 26, "#FFFFFF");
    // Both faces have the same rectangle and caption and differ only in colour; the clip does not
    // play, so code picks frame 1 for on or 2 for off.
    gotoShape1["present"] = json::array({1});
    json gotoShape2 = picture("mc_off", rect(-130, -35, 260, 70), "#BBBBBB", "ステージへ", 26, "#FFFFFF");
    gotoShape2["present"] = json::array({2});
    json gotoStage = {{"name", "button_gotoStage"}, {"kind", "clip"}, {"y", 320}, {"frames", 2}, {"playing", false},
                      {"children", json::array({gotoShape1, gotoShape2})}};
    // Card and hint each come as a pair, Center and Next, and all four start at the dialog's
    // origin; the symbol itself does not decide which is seen. button_share and button_gotoStage
    // also share one place.
    return dialog(json::array({symbolAt("mc_frameCenter", "StickerFrameMC"), symbolAt("mc_frameNext", "StickerFrameMC"),
                               symbolAt("mc_hintCenter", "HintFrameMC"), symbolAt("mc_hintNext", "HintFrameMC"),
                               button("button_left", -270, 60, 70, 110, "◀", "#FF9966"),
                               button("button_right", 270, 60, 70, 110, "▶", "#FF9966"),
                               button("button_share", 0, 320, 260, 70, "シェア", "#55AAEE"), gotoStage}),
                  json::array({bg, closeArea, container("mc_dummy", json::array())}));
}

// mc_stageShare and the card view stand at the same point, so either can fill the space. The card
// covers y -310 to 170, between the heading and the share text.
json sharePop() {
    json share = text("txt_share", rect(-250, 190, 500, 130), 20, "", "#333333", "left");
    json card = symbolAt("mc_stickerShare", "StickerFrameMC", 0, -70);
    return dialog(json::array({panel(560, 760), text("txt_head", rect(-260, -360, 520, 44), 30, "シェアする", "#335577"),
                               container("mc_stageShare", json::array(), 0, -70), card, share,
                               button("mc_shareButton", -130, 335, 220, 70, "シェア", "#55AAEE"),
                               button("mc_closeButton", 130, 335, 220, 70, "とじる", "#AAAAAA")}));
}

// One row per hint, numbered from 1: they stand at y -190, -55 and 80, and with a height of 120
// they leave gaps of 15. Frame 1 is the locked plate and frame 2 the released one.
json hintRow(int i) {
    json locked = picture("mc_locked", rect(-240, -60, 480, 120), "#FFE9B0", "▶ 動画を見てヒント" + std::to_string(i) + "を見る", 24,
                          "#AA6600");
    locked["present"] = json::array({1});
    json open = picture("mc_released", rect(-240, -60, 480, 120), "#FFFFFF");
    open["present"] = json::array({2});
    json no = text("txt_no", rect(-230, -56, 200, 30), 22, "ヒント その" + std::to_string(i), "#E04020", "left");
    // Starts empty, to be filled with the hint itself.
    json hint = text("txt_hint", rect(-230, -24, 460, 80), 22, "", "#333333", "left");
    return {{"name", "button_hint" + std::to_string(i)}, {"kind", "clip"}, {"y", -190 + 135 * (i - 1)}, {"frames", 2},
            {"playing", false}, {"children", json::array({locked, open, no, hint})}};
}

// The three rows end at y 140 and the close button starts at 215. A further row would need a
// taller panel and a lower button.
json hintPop() {
    return dialog(json::array({panel(540, 620), text("txt_head", rect(-250, -300, 500, 44), 32, "ヒント", "#335577"), hintRow(1),
                               hintRow(2), hintRow(3), button("button_close", 0, 250, 220, 70, "とじる", "#AAAAAA")}));
}

// The message ends at y -20, followed by the video button from 0 to 80 and the close button from
// 108 to 172, within the panel's border at 190.
json kaihoPop() {
    return dialog(json::array({panel(500, 380),
                               text("txt_message", rect(-230, -160, 460, 140), 28, "動画を見て\nヒントを解放しますか？", "#333333"),
                               button("button_ad", 0, 40, 300, 80, "動画を見る", "#FF9966"),
                               button("button_close", 0, 140, 200, 64, "とじる", "#AAAAAA")}));
}

// Only a notice: three lines of text and a single button to close it.
json noAdPop() {
    return dialog(json::array({panel(500, 340),
                               text("txt_message", rect(-230, -140, 460, 150), 26,
                                    "ただいま動画を\n読み込めませんでした。\n時間をおいてお試しください。", "#333333"),
                               button("button_close", 0, 110, 200, 70, "とじる", "#AAAAAA")}));
}

// ---- bitmaps ----

json bmp(int w, int h, const std::string& color, const std::string& caption = "", int size = 24,
         const std::string& captionColor = "#333333") {
    // Unlike picture(), an entry has no name, kind or position: its key in the bitmap file is its
    // name, and it has just a size.
    json b = {{"w", w}, {"h", h}, {"color", color}};
    if (!caption.empty()) {
        b["caption"] = caption;
        b["captionSize"] = size;
        b["captionColor"] = captionColor;
    }
    return b;
}

// Collects every bitmap in one object keyed by name, so a repeated key would replace the earlier
// entry.
json bitmaps(const std::vector<StageRow>& stages, const std::vector<CardRow>& cards) {
    json out = json::object();
    std::map<std::string, int> stageNo;
    for (auto& s : stages) stageNo[s.tag] = s.no;
    // Good cards get the stage's colour in a lighter tone than the others, 0.5 against 0.3. Titles
    // start at 30 and shrink to fit: ten full-width characters in the 224 between the margins come
    // out at 22. A tag that the stage table lacks gets number 0 from the map and so the colour of
    // index 0.
    for (auto& c : cards)
        out["STICKER_BMP_" + c.tag + "_" + std::to_string(c.local)] =
            bmp(240, 240, hue(stageNo[c.tag], c.type == "GOOD" ? 0.5 : 0.3), c.title,
                assetgen::fittedCaptionSize(c.title, 240, 240, 30));
    // The empty first entry lets the rarity, 1 to 3, serve directly as the index.
    const char* rarityColor[] = {"", "#C9A27E", "#E8C547", "#B99CF2"};
    for (int r = 1; r <= 3; ++r) {
        // The edge is 6 larger than the 134 cell picture on each side, so it shows as a rim around
        // it.
        out["STICKER_EDGE_" + std::to_string(r)] = bmp(146, 146, rarityColor[r]);
        out["STICKER_FRAME_" + std::to_string(r)] = bmp(134, 134, "#E6E2DA", "？", 44, "#FFFFFF");
        out["STICKER_FRAME_EXPANSION_" + std::to_string(r)] = bmp(360, 480, rarityColor[r]);
    }
    const std::vector<std::pair<std::string, std::string>> kinds = {{"GOOD", "#FF8855"}, {"BAD", "#6688BB"}, {"NETA", "#55BB77"}};
    // The edge leaves a rim of 10 around the 240 card picture. The kind's name is part of the key,
    // so a new kind needs a row in the list above to get its pictures.
    for (auto& [kind, color] : kinds) {
        out["STICKER_EDGE_EXPANSION_" + kind] = bmp(260, 260, color);
        out["STICKER_TYPE_EXPANSION_" + kind] = bmp(120, 36, color, kind, 22, "#FFFFFF");
    }
    // One share picture for each stage, in the stage's colour, with the number and title at a
    // fixed size.
    for (auto& s : stages)
        out["BMP_SHARE_" + s.tag] = bmp(480, 252, hue(s.no, 0.4), "ステージ " + std::to_string(s.no) + "\n" + s.title, 34);
    return out;
}

// Creates the directories it needs and replaces an existing file. Binary mode keeps the line ends
// the same on every platform.
void write(const fs::path& file, const json& j) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << j.dump(1) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zv-gen-results ASSETS_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    // The stage and sticker tables come from a directory fixed at build time, as does endings.tsv
    // below; the argument says only where the output goes.
    const auto stages = readStages();
    const auto cards = readCards();
    const auto table = endings::read(std::string(ZV_ASSETGEN_DIR) + "/results/endings.tsv");
    // Checked before anything is written, so a wrong data path leaves the assets as they were.
    if (stages.empty() || cards.empty() || table.empty()) {
        std::cerr << "zv-gen-results: the stage table, the sticker table or endings.tsv is empty\n";
        return 1;
    }
    const fs::path result = out / "symbols" / "result";
    for (auto& row : table) {
        // Looks the stage up by tag. The pointer refers into `stages`, which is const and outlives
        // the loop, so it stays valid.
        const StageRow* stage = nullptr;
        for (auto& s : stages)
            if (s.tag == row.tag) stage = &s;
        // An unknown tag ends the run at once; clips of the rows before it have already been
        // written by then.
        if (!stage) {
            std::cerr << "zv-gen-results: endings.tsv names " << row.tag << ", which the stage table lacks\n";
            return 1;
        }
        // One file per ending number. clipName supplies the symbol's name from kind, number and
        // tag, and characterClip gets the same kind and number, so name and caption agree.
        for (int n : row.clear) write(result / (endings::clipName(true, n, row.tag) + ".json"), characterClip(*stage, true, n));
        for (int n : row.bad) write(result / (endings::clipName(false, n, row.tag) + ".json"), characterClip(*stage, false, n));
    }
    // These file names are the symbol names that resultLayout refers to; renaming one means
    // changing it there too.
    write(result / "ResultTitleLogoGood.json", titleLogoGood());
    write(result / "ResultTitleLogoBad.json", titleLogoBad());
    write(result / "ResultTitleLogoBad2.json", titleLogoBad2());
    write(result / "ResultGoodPop.json", resultLayout(true));
    write(result / "ResultBadPop.json", resultLayout(false));
    write(out / "symbols" / "scene" / "StickerScene.json", albumScene());
    const fs::path sticker = out / "symbols" / "sticker";
    // The cell comes under the name that the album page and the result layouts place;
    // StickerFrameMC and HintFrameMC below serve the dialogs in the same way.
    write(sticker / "StickerMC.json", stickerCell());
    write(sticker / "StickerListMC.json", stickerPage());
    write(sticker / "StickerFrameMC.json", stickerFrame());
    write(sticker / "HintFrameMC.json", hintFrame());
    const fs::path pop = out / "symbols" / "pop";
    write(pop / "StickerPop.json", stickerPop());
    write(pop / "SharePop.json", sharePop());
    write(pop / "HintPop.json", hintPop());
    write(pop / "KaihoPop.json", kaihoPop());
    write(pop / "NoAdPop.json", noAdPop());
    write(out / "bitmaps" / "result.json", bitmaps(stages, cards));
    return 0;
}
