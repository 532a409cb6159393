// The dialogs of the title and select scene and of the play. Every dialog but the
// how-to-play tutorial shares one drawn timeline:
// frame 1 closed, "POP_OPEN" on frame 2 to the open stand on frame 10, "POP_CLOSE" on
// frame 11 to the end on frame 21, the dimmed background and the body `mc_dialog`
// growing in and shrinking out. Only the bodies differ; they are the table below.
//
//   zv-gen-pop ASSETS_DIR
//
// writes symbols/pop/*.json.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The list is x, y, width, height with x, y as the top-left corner, so a shape centred on its
// origin passes negative halves: rect(-260, -180, 520, 360) is centred.
json rect(double x, double y, double w, double h) { return json::array({x, y, w, h}); }

// Builds a plain object, so that callers can still add fields such as "keys", "present" or
// "outline" before they place the picture in a child list.
json picture(const std::string& name, json r, const std::string& color, const std::string& caption = "",
             int size = 28, const std::string& captionColor = "#FFFFFF") {
    // nlohmann::json turns a brace list of two-element lists that each begin with a string into an
    // object; anything that must stay a list is therefore spelled json::array. The ordered variant
    // keeps the fields in the order written here.
    json p = {{"name", name}, {"kind", "picture"}, {"rect", r}, {"color", color}};
    // With no caption the size and colour are left out too, so the defaults of this signature
    // reach the output only together with a caption.
    if (!caption.empty()) {
        p["caption"] = caption;
        p["captionSize"] = size;
        p["captionColor"] = captionColor;
    }
    return p;
}

// Every field is marked as wrapping and multiline: the messages below contain "\n" and have to
// stand on several lines within their rectangle.
json text(const std::string& name, json r, int size, const std::string& value, const std::string& color = "#333333",
          const std::string& align = "center") {
    return {{"name", name}, {"kind", "text"}, {"rect", r}, {"size", size}, {"color", color}, {"align", align},
            {"wordWrap", true}, {"multiline", true}, {"text", value}};
}

// The face is drawn from minus half to plus half of its size, so x and y are the button's centre.
// "button_yes" at (-110, 100), 180 x 80, covers x -200 to -20 and "button_no" 20 to 200, which
// leaves a gap of 40.
json button(const std::string& name, double x, double y, double w, double h, const std::string& caption,
            const std::string& color) {
    return {{"name", name}, {"kind", "clip"}, {"x", x}, {"y", y},
            {"children", json::array({picture("mc_face", rect(-w / 2, -h / 2, w, h), color, caption, 28)})}};
}

// Children keep their coordinates relative to the container, so a group moves as one through x and
// y.
json container(const std::string& name, json children, double x = 0, double y = 0) {
    return {{"name", name}, {"kind", "container"}, {"x", x}, {"y", y}, {"children", std::move(children)}};
}

// Centred on the dialog's origin. As mc_dialog stands at (320, 560), a 540 x 420 panel covers x 50
// to 590 and y 350 to 770 of the 640 x 1120 screen. Bodies list it first, because later children
// lie over earlier ones.
json panel(double w, double h) { return picture("mc_frame", rect(-w / 2, -h / 2, w, h), "#FFFFFF"); }

// The shared timeline around a body.
json dialog(json body, int bodyFrames = 1) {
    // One key of mc_dialog; a single factor serves both axes, so the body keeps its proportions
    // while it grows and shrinks.
    auto k = [](int frame, double alpha, double scale) {
        return json{{"frame", frame}, {"alpha", alpha}, {"scaleX", scale}, {"scaleY", scale}};
    };
    json back = picture("mc_back", rect(0, 0, 640, 1120), "#000000");
    back["outline"] = false;
    // Two keys of equal value hold that value between them: the key on 11 keeps the dimming at
    // 0.55 while the dialog stands open. Without it the fade-out would already start on frame 6.
    back["keys"] = json::array({{{"frame", 1}, {"alpha", 0}},
                                {{"frame", 2}, {"alpha", 0}},
                                {{"frame", 6}, {"alpha", 0.55}},
                                {{"frame", 11}, {"alpha", 0.55}},
                                {{"frame", 21}, {"alpha", 0}}});
    // The centre of the 640 x 1120 background. Body coordinates count from there, and the scaling
    // keys grow the dialog from the middle of the screen.
    json d = {{"name", "mc_dialog"}, {"kind", "clip"}, {"x", 320}, {"y", 560}};
    // The body gets a timeline of its own, apart from the 21 frames around it. It does not play,
    // so it rests on one frame until code picks another; children with a "present" list then
    // appear or vanish. infoPop uses this with 3 frames.
    if (bodyFrames > 1) {
        d["frames"] = bodyFrames;
        d["playing"] = false;
    }
    // Invisible at 0.6 up to frame 2, a little too large (1.05) on 7, settled at 1 on 10, held
    // through 11, then shrunk and faded by 21.
    d["keys"] = json::array({k(1, 0, 0.6), k(2, 0, 0.6), k(7, 1, 1.05), k(10, 1, 1), k(11, 1, 1), k(21, 0, 0.6)});
    d["children"] = std::move(body);
    // The labels and both key lists belong together: shifting the opening or closing keys means
    // shifting the frame of POP_OPEN or POP_CLOSE as well. The background comes first so that the
    // body lies over it.
    return {{"frames", 21}, {"labels", {{"POP_OPEN", 2}, {"POP_CLOSE", 11}}}, {"children", json::array({back, d})}};
}

// One dialog for three questions: the texts share a rectangle and each is present on one body
// frame, while the panel and the buttons have no "present" and stay on all three. A fourth
// question needs its own frame and a larger count in the last argument.
json infoPop() {
    auto q = [](const char* name, const char* value, int frame) {
        json t = text(name, rect(-230, -120, 460, 100), 28, value);
        // A bare number in "present" names a single frame; howToPlayPop uses nested pairs for
        // ranges.
        t["present"] = json::array({frame});
        return t;
    };
    return dialog(json::array({panel(520, 360), q("txt_toTitle", "タイトルにもどりますか？", 1),
                               q("txt_toSelect", "ステージセレクトにもどりますか？", 2),
                               q("txt_exitGame", "ゲームを終了しますか？", 3),
                               button("button_yes", -110, 100, 180, 80, "はい", "#66CC99"),
                               button("button_no", 110, 100, 180, 80, "いいえ", "#AAAAAA")}),
                  3);
}

// Both forms lie in the same place and neither has a "present" list, so the symbol itself does not
// choose between them. They reuse the names txt_message and okBtn, so a child has to be looked up
// through clearPop1 or clearPop2.
json clearPop() {
    // The sentence is split around the number: message from y -170 to -60, the large count from
    // -50 to 20, its unit from 20 to 70. The "0" only holds the place of the count.
    json form1 = container("clearPop1", json::array({text("txt_message", rect(-240, -170, 480, 110), 28,
                                                         "回避クイズクリアおめでとう！\nボーナスステージまで、カードあと"),
                                                    text("nokoriText", rect(-100, -50, 200, 70), 56, "0", "#E04020"),
                                                    text("txt_unit", rect(-240, 20, 480, 50), 28, "枚あつめよう！"),
                                                    button("okBtn", 0, 140, 200, 80, "OK", "#FF9966")}));
    // The whole message is one text here, 180 high for its three lines; the button stays where the
    // other form has it.
    json form2 = container("clearPop2", json::array({text("txt_message", rect(-240, -170, 480, 180), 28,
                                                         "回避クイズクリアおめでとう！\nカードが100枚あつまったので、\nボーナスステージが開放されたよ！"),
                                                    button("okBtn", 0, 140, 200, 80, "OK", "#FF9966")}));
    return dialog(json::array({panel(540, 440), form1, form2}));
}

// Four lines of message end at y 70, the button runs from 100 to 180, and the panel closes at 210.
json regardingAdPop() {
    return dialog(json::array({panel(540, 420),
                               text("txt_message", rect(-240, -170, 480, 240), 28,
                                    "いつも遊んでくれてありがとう！\nこのアプリは広告の収益で\n運営しています。\nご理解をお願いします。"),
                               button("button_close", 0, 140, 220, 80, "とじる", "#AAAAAA")}));
}

// The two buttons are stacked: the upper one spans y -5 to 85, the lower one 115 to 185, both
// within the panel's lower edge at 210.
json lineAtPop() {
    return dialog(json::array({panel(540, 420),
                               text("txt_message", rect(-240, -170, 480, 160), 30,
                                    "公式アカウントを友だち追加して\n最新情報を受け取ろう！"),
                               button("button_add", 0, 40, 300, 90, "友だち追加", "#22B14C"),
                               button("button_close", 0, 150, 200, 70, "とじる", "#AAAAAA")}));
}

// Five screens lie on one panel as containers in the same place, with no frames to choose between
// them. Button names repeat from screen to screen (button_omosiro, button_close), so they are
// unique only within their container.
json reviewPop() {
    // Puts a question above a set of buttons. Each question ends at y -50, and the three-button
    // screens follow with 70-high buttons 90 apart, from y -55 to 195.
    auto screen = [](const char* name, const char* question, json buttons) {
        json children = json::array({text("txt_question", rect(-240, -180, 480, 130), 30, question)});
        // The buttons are appended one at a time so that they become siblings of the question;
        // pushing the array itself would nest it as a single child.
        for (auto& b : buttons) children.push_back(b);
        return container(name, children);
    };
    return dialog(json::array(
        {panel(560, 480),
         screen("mc_question", "Zarvik5はおもしろいですか？",
                json::array({button("button_omosiro", 0, -20, 360, 70, "おもしろい！", "#FF8855"),
                             button("button_mada", 0, 70, 360, 70, "まだわからない", "#88AACC"),
                             button("button_tumarana", 0, 160, 360, 70, "つまらない", "#999999")})),
         screen("mc_lastQuestion", "全ステージクリアおめでとう！\nZarvik5はどうでしたか？",
                json::array({button("button_god", 0, -20, 360, 70, "神ゲー！", "#E04020"),
                             button("button_omosiro", 0, 70, 360, 70, "おもしろかった", "#FF8855"),
                             button("button_sokosoko", 0, 160, 360, 70, "そこそこ", "#88AACC")})),
         screen("mc_review", "ありがとう！\nよろしければレビューで\n応援してください！",
                json::array({button("button_review", 0, 40, 360, 80, "レビューする", "#FF8855"),
                             button("button_noReview", 0, 150, 360, 70, "しない", "#999999")})),
         screen("mc_end", "ありがとうございました！\nこれからも回避してね！",
                json::array({button("button_close", 0, 140, 220, 80, "とじる", "#AAAAAA")})),
         screen("mc_lastEnd", "ありがとうございました！\n他のアプリもどうぞ！",
                json::array({button("button_jisya", 0, 40, 320, 80, "他のアプリ", "#66AADD"),
                             button("button_close", 0, 150, 220, 70, "とじる", "#AAAAAA")}))}));
}

// The origin is the left end of the bar at mid-height, so a position along it is simply x from 0
// to 360, and half of the scale is 180. The knob is centred on the origin of mc_handler, which can
// be moved by its x alone. Bar, gauge and mask share one rectangle, and the number begins 20 past
// the end.
json slider(const char* label) {
    // The mask's drawn width is the full scale (volume 1).
    return {{"frames", 1},
            {"children", json::array({text("txt_label", rect(-10, -56, 200, 36), 26, label, "#335577", "left"),
                                      picture("mc_bar", rect(0, -12, 360, 24), "#DDDDDD"),
                                      picture("mc_gauge", rect(0, -12, 360, 24), "#66BBFF"),
                                      picture("mc_gaugeMask", rect(0, -12, 360, 24), "#000000"),
                                      container("mc_handler", json::array({picture("mc_knob", rect(-18, -26, 36, 52),
                                                                                   "#FF8855")})),
                                      text("txt_vol", rect(380, -20, 80, 40), 28, "100", "#333333", "left")})}};
}

// The sliders are references by symbol name, so the names here have to match the entries
// SoundBgmSlider and SoundSeSlider in main, which write the slider files.
json settingPop() {
    // Two timelines meet here: "frames" is the handle's own pair of faces, ON and OFF, while
    // "keys" move it along the 16 frames of the switch that contains it. It slides from 40 to -40
    // over frames 1 to 8 and back over 9 to 16.
    json handler = {{"name", "mc_handler"},
                    {"kind", "clip"},
                    {"frames", 2},
                    {"playing", false},
                    {"keys", json::array({{{"frame", 1}, {"x", 40}}, {{"frame", 8}, {"x", -40}}, {{"frame", 9}, {"x", -40}},
                                          {{"frame", 16}, {"x", 40}}})},
                    {"children", json::array({[] {
                                                  // The lambda is called on the spot, only to add
                                                  // "present" to a picture inside the list. Frame 1 of
                                                  // the handle is the ON face.
                                                  json on = picture("mc_on", rect(-40, -30, 80, 60), "#33AA55", "ON", 24);
                                                  on["present"] = json::array({1});
                                                  return on;
                                              }(),
                                              [] {
                                                  // Frame 2 of the handle, with the same rectangle as
                                                  // the ON face, so that changing the frame does not
                                                  // shift it.
                                                  json off = picture("mc_off", rect(-40, -30, 80, 60), "#888888", "OFF", 24);
                                                  off["present"] = json::array({2});
                                                  return off;
                                              }()})}};
    // The labels mark the start of a movement, not a resting state: SWITCH_OFF plays 1 to 8 and
    // rests with the handle at the left, SWITCH_ON plays 9 to 16 and rests at the right. Without
    // the stop on 8 the switch would run on into the opposite movement.
    json sw = {{"name", "anim_stickerSwitch"},
               {"kind", "clip"},
               {"x", 140},
               {"y", 130},
               {"frames", 16},
               {"playing", false},
               {"labels", {{"SWITCH_OFF", 1}, {"SWITCH_ON", 9}}},
               {"scripts", json::array({{{"frame", 8}, {"do", json::array({"stop"})}},
                                        {{"frame", 16}, {"do", json::array({"stop"})}}})},
               {"children", json::array({picture("mc_track", rect(-90, -24, 180, 48), "#E8E8E8"),
                                         text("txt_off", rect(-150, -18, 56, 36), 22, "OFF", "#888888", "left"),
                                         text("txt_on", rect(96, -18, 56, 36), 22, "ON", "#33AA55", "left"), handler})}};
    return dialog(json::array(
        {panel(580, 560), text("txt_title", rect(-270, -260, 540, 50), 34, "設定", "#335577"),
         {{"name", "mc_bgmSlider"}, {"kind", "clip"}, {"symbol", "SoundBgmSlider"}, {"x", -230}, {"y", -140}},
         {{"name", "mc_seSlider"}, {"kind", "clip"}, {"symbol", "SoundSeSlider"}, {"x", -230}, {"y", -20}},
         text("txt_switch", rect(-270, 60, 540, 40), 24, "リザルトで持っているカードも表示", "#335577"), sw,
         button("button_close", 0, 220, 220, 70, "とじる", "#AAAAAA")}));
}

// The confetti is listed after the panel and before the certificate, so the papers fall over the
// panel but behind the certificate, the buttons and the close mark.
json cardCompletePop() {
    json confetti = json::array();
    const char* colors[] = {"#FF5566", "#FFCC33", "#55CC77", "#5599FF", "#CC66FF", "#FF9933"};
    // Columns stand 48 apart and drift 10 to the right; the remainders by 5 and 4 stagger the
    // start and end heights so that the papers do not fall in a row. Paper 7 goes from (56, -486)
    // to (66, 491), and the six colours are each used twice.
    for (int i = 0; i < 12; ++i) {
        json c = picture("mc_paper" + std::to_string(i), rect(0, 0, 14, 22), colors[i % 6]);
        c["keys"] = json::array({{{"frame", 1}, {"x", -280 + 48 * i}, {"y", -560 + 37 * (i % 5)}},
                                 {{"frame", 36}, {"x", -270 + 48 * i}, {"y", 560 - 23 * (i % 4)}}});
        confetti.push_back(c);
    }
    // The 36 frames match the last key of the papers, and the heights reach about 560 either way
    // because the origin is the middle of a screen 1120 high.
    json anim = {{"name", "anim_confetti"}, {"kind", "clip"}, {"frames", 36}, {"children", confetti}};
    // The certificate is drawn centred on its origin: the share picture is it shifted by
    // half its size.
    json cert = container("mc_certificateFrame",
                          json::array({picture("mc_paper", rect(-220, -220, 440, 440), "#FFF8E0"),
                                       text("txt_head", rect(-200, -200, 400, 50), 36, "表彰状", "#AA7700"),
                                       text("txt_body", rect(-200, -130, 400, 110), 26,
                                            "あなたはすべてのカードを\nあつめました。", "#553311"),
                                       text("txt_completeNum", rect(-120, -10, 240, 80), 60, "0", "#E04020"),
                                       text("txt_unit", rect(-200, 80, 400, 50), 28, "枚コンプリート！", "#553311")}),
                          0, -70);
    return dialog(json::array({panel(560, 720), anim, cert,
                               button("button_share", -140, 260, 220, 70, "シェア", "#55AAEE"),
                               button("button_toTitle", 140, 260, 220, 70, "タイトルへ", "#FF9966"),
                               button("button_close", 240, -320, 64, 64, "×", "#888888")}));
}

// The buttons are 100 high, so their spacing of 130 leaves gaps of 30; the close button starts at
// y 255, 10 below the last of them.
json menuPop() {
    // With hints the four buttons stand 130 apart; without, the code moves the other
    // three to -93, 37 and 167.
    return dialog(json::array({panel(520, 680), text("txt_title", rect(-240, -320, 480, 50), 34, "メニュー", "#335577"),
                               button("button_hint", 0, -195, 380, 100, "ヒント", "#FFCC33"),
                               button("button_retry", 0, -65, 380, 100, "リトライ", "#FF9966"),
                               button("button_stage", 0, 65, 380, 100, "ステージセレクト", "#66AADD"),
                               button("button_share", 0, 195, 380, 100, "シェア", "#55AAEE"),
                               button("button_close", 0, 290, 220, 70, "とじる", "#AAAAAA")}));
}

// The tutorial: its own 409-frame timeline ("POP_OPEN" on 2), faded in and out by
// code, with sound cues on labels and OK and replay on the last frame.
json howToPlayPop() {
    // All four captions share one rectangle, so their frame ranges must neither overlap nor leave
    // a gap: 2 to 99, 100 to 199, 200 to 319, 320 to 409.
    auto step = [](const char* name, const char* caption, int first, int last) {
        json t = text(name, rect(40, 180, 560, 90), 32, caption, "#335577");
        // The inner pair is a range, first and last frame included; a flat list of the two numbers
        // would name just those two frames.
        t["present"] = json::array({json::array({first, last})});
        return t;
    };
    json back = picture("mc_back", rect(0, 0, 640, 1120), "#FFF8E8");
    back["outline"] = false;
    json room = picture("mc_room", rect(80, 320, 480, 480), "#DDEEFF", "ステージ", 28, "#88AACC");
    json item = picture("mc_itemSample", rect(380, 620, 90, 90), "#88CCFF", "アイテム", 20);
    // The sample appears together with the second caption and stays 30 frames into the third,
    // until the finger has brought it to the item bar on 200.
    item["present"] = json::array({json::array({100, 230})});
    json bar = picture("mc_itemBar", rect(60, 860, 520, 110), "#EEEEEE", "アイテム欄", 24, "#888888");
    json finger = picture("mc_finger", rect(-20, -20, 40, 40), "#FF8855", "指", 24);
    // The path follows the pictures: (420, 660) lies on the sample, (150, 915) at mid-height in
    // the item bar and (300, 500) inside the room. Repeated positions, as on 60 and 120, make the
    // finger rest there. Moving one of the pictures means moving these keys.
    finger["keys"] = json::array({{{"frame", 2}, {"x", 320}, {"y", 1000}},
                                  {{"frame", 60}, {"x", 420}, {"y", 660}},
                                  {{"frame", 120}, {"x", 420}, {"y", 660}},
                                  {{"frame", 200}, {"x", 150}, {"y", 915}},
                                  {{"frame", 260}, {"x", 150}, {"y", 915}},
                                  {{"frame", 320}, {"x", 300}, {"y", 500}},
                                  {{"frame", 409}, {"x", 320}, {"y", 760}}});
    // Hides itself on frame 1, shows from 2 and stands still on 14, each time it comes on.
    json pop = {{"name", "anim_textPop"},
                {"kind", "clip"},
                {"x", 320},
                {"y", 560},
                {"frames", 14},
                {"present", json::array({json::array({120, 200}), json::array({320, 400})})},
                {"scripts", json::array({{{"frame", 1}, {"do", json::array({{{"hide", "mc_bubble"}}})}},
                                         {{"frame", 2}, {"do", json::array({{{"show", "mc_bubble"}}})}},
                                         {{"frame", 14}, {"do", json::array({"stop"})}}})},
                {"children", json::array({[] {
                    json b = picture("mc_bubble", rect(-160, -50, 320, 100), "#FFFFFF", "ゲット！", 34, "#E04020");
                    // The keys begin on 2, the frame on which the script shows the bubble, and
                    // reach full size on 14, where the clip stops.
                    b["keys"] = json::array({{{"frame", 2}, {"scaleX", 0.3}, {"scaleY", 0.3}},
                                             {{"frame", 14}, {"scaleX", 1}, {"scaleY", 1}}});
                    return b;
                }()})}};
    // The cue labels sit on the finger's keys: it reaches the sample on 60, sets off on 120,
    // arrives at the item bar on 200 and in the room on 320. The text pop also starts on 120 and
    // 320. A change of timing has to be made in the keys, the ranges and the labels alike.
    return {{"frames", 409},
            {"labels", {{"POP_OPEN", 2}, {"SE_BUTTON", 60}, {"SE_ITEM_GET", 120}, {"SE_BUTTON_2", 200},
                        {"SE_CAMERA", 320}, {"SE_BUTTON_10", 380}}},
            {"children", json::array({back, text("txt_title", rect(40, 60, 560, 60), 40, "あそびかた", "#E04020"),
                                      step("txt_step1", "気になるところをタップしよう", 2, 99),
                                      step("txt_step2", "アイテムを見つけたらタップ", 100, 199),
                                      step("txt_step3", "アイテム欄から使いたい所へドラッグ", 200, 319),
                                      step("txt_step4", "うまく回避できればクリア！", 320, 409), room, item, bar,
                                      finger, pop, button("button_ok", 200, 1040, 220, 80, "OK", "#FF9966"),
                                      button("button_replay", 440, 1040, 220, 80, "もう一度", "#66AADD"),
                                      button("button_close", 590, 50, 64, 64, "×", "#888888")})}};
}

// From top to bottom: logo y -290 to -210, item frame -190 to 130, button 225 to 295. The frame is
// 320 wide, which leaves 10 around a 300 x 300 picture, and the count ends level with the frame's
// lower edge.
json itemGetPop() {
    // The two headings share a rectangle and each is present on one frame of mc_logo, which does
    // not play, so choosing the frame chooses the heading.
    auto logo = [](const char* name, const char* caption, const char* color, int frame) {
        json l = picture(name, rect(-200, -40, 400, 80), color, caption, 36);
        l["present"] = json::array({frame});
        return l;
    };
    // Laid out for the 300 x 300 item pictures: logo above, count at the lower right.
    json logoMC = {{"name", "mc_logo"}, {"kind", "clip"}, {"y", -250}, {"frames", 2}, {"playing", false},
                   {"children", json::array({logo("mc_get", "アイテムゲット！", "#FF9933", 1),
                                             logo("mc_union", "アイテム合成！", "#CC66FF", 2)})}};
    return dialog(json::array({panel(540, 660), logoMC,
                               container("mc_item", json::array({picture("mc_itemFrame", rect(-160, -160, 320, 320), "#F4F4F4")}), 0, -30),
                               text("txt_numberPieces", rect(165, 70, 100, 60), 44, "×2", "#E04020", "left"),
                               button("button_close", 0, 260, 220, 70, "とじる", "#AAAAAA")}));
}

// The white frame is 532 x 916, 10 wider than the snapshot on each side. At 0.85 and raised by 90
// it covers about y -479 to 299, so the share text can start at 320.
json cameraPop() {
    // The 0.8 copy of the snapshot (512 x 896) is centred on mc_photo, shown at 0.85.
    json photo = container("mc_photo", json::array({picture("mc_photoFrame", rect(-266, -458, 532, 916), "#FFFFFF")}), 0, -90);
    // container() takes only a position, so the scale is added afterwards; it applies to
    // everything placed in mc_photo, the frame included.
    photo["scale"] = 0.85;
    json dummy = container("mc_dummy", json::array({[] {
        json d = picture("mc_dummyMark", rect(0, 0, 1, 1), "#000000");
        d["visible"] = false;
        return d;
    }()}));
    json j = dialog(json::array({panel(600, 1080), photo, text("txt_share", rect(-280, 320, 560, 120), 22, "", "#333333"),
                                 button("button_share", -130, 480, 220, 70, "シェア", "#55AAEE"),
                                 button("button_close", 130, 480, 220, 70, "とじる", "#AAAAAA")}));
    // Added beside mc_dialog and not inside it: mc_dummy therefore neither grows nor fades with
    // the dialog, and its origin is the screen's top-left corner instead of the centre.
    j["children"].push_back(dummy);
    return j;
}

}  // namespace

// Exits 2 unless exactly one argument, the assets directory, is given.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zv-gen-pop ASSETS_DIR\n";
        return 2;
    }
    // Each pair is the file's name without its ending and its content. All symbols are built here,
    // before the first file is written. One slider function serves two symbols that differ only in
    // the label.
    const std::vector<std::pair<std::string, json>> symbols = {
        {"InfoPop", infoPop()},           {"ClearPop", clearPop()},       {"RegardingAdPop", regardingAdPop()},
        {"LineAtPop", lineAtPop()},       {"ReviewPop", reviewPop()},     {"SettingPop", settingPop()},
        {"CardCompletePop", cardCompletePop()}, {"SoundBgmSlider", slider("BGM")}, {"SoundSeSlider", slider("効果音")},
        {"MenuPop", menuPop()},           {"HowToPlayPop", howToPlayPop()}, {"ItemGetPop", itemGetPop()},
        {"CameraPop", cameraPop()}};
    const fs::path dir = fs::path(argv[1]) / "symbols" / "pop";
    // Creates the missing parent directories as well; directories that already exist are not an
    // error.
    fs::create_directories(dir);
    // Each temporary stream closes its file at the end of its turn, and an existing file is
    // replaced. Binary mode keeps "\n" a single byte on every platform, and dump(1) indents by one
    // space and writes the Japanese text as UTF-8, not as escapes.
    for (const auto& [name, j] : symbols) std::ofstream(dir / (name + ".json"), std::ios::binary) << j.dump(1) << "\n";
    return 0;
}
