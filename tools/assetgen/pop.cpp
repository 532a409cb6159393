// The dialogs of the title and select scene. Every dialog shares one drawn timeline:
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

json rect(double x, double y, double w, double h) { return json::array({x, y, w, h}); }

json picture(const std::string& name, json r, const std::string& color, const std::string& caption = "",
             int size = 28, const std::string& captionColor = "#FFFFFF") {
    json p = {{"name", name}, {"kind", "picture"}, {"rect", r}, {"color", color}};
    if (!caption.empty()) {
        p["caption"] = caption;
        p["captionSize"] = size;
        p["captionColor"] = captionColor;
    }
    return p;
}

json text(const std::string& name, json r, int size, const std::string& value, const std::string& color = "#333333",
          const std::string& align = "center") {
    return {{"name", name}, {"kind", "text"}, {"rect", r}, {"size", size}, {"color", color}, {"align", align},
            {"wordWrap", true}, {"multiline", true}, {"text", value}};
}

json button(const std::string& name, double x, double y, double w, double h, const std::string& caption,
            const std::string& color) {
    return {{"name", name}, {"kind", "clip"}, {"x", x}, {"y", y},
            {"children", json::array({picture("mc_face", rect(-w / 2, -h / 2, w, h), color, caption, 28)})}};
}

json container(const std::string& name, json children, double x = 0, double y = 0) {
    return {{"name", name}, {"kind", "container"}, {"x", x}, {"y", y}, {"children", std::move(children)}};
}

json panel(double w, double h) { return picture("mc_frame", rect(-w / 2, -h / 2, w, h), "#FFFFFF"); }

// The shared timeline around a body.
json dialog(json body, int bodyFrames = 1) {
    auto k = [](int frame, double alpha, double scale) {
        return json{{"frame", frame}, {"alpha", alpha}, {"scaleX", scale}, {"scaleY", scale}};
    };
    json back = picture("mc_back", rect(0, 0, 640, 1120), "#000000");
    back["outline"] = false;
    back["keys"] = json::array({{{"frame", 1}, {"alpha", 0}},
                                {{"frame", 2}, {"alpha", 0}},
                                {{"frame", 6}, {"alpha", 0.55}},
                                {{"frame", 11}, {"alpha", 0.55}},
                                {{"frame", 21}, {"alpha", 0}}});
    json d = {{"name", "mc_dialog"}, {"kind", "clip"}, {"x", 320}, {"y", 560}};
    if (bodyFrames > 1) {
        d["frames"] = bodyFrames;
        d["playing"] = false;
    }
    d["keys"] = json::array({k(1, 0, 0.6), k(2, 0, 0.6), k(7, 1, 1.05), k(10, 1, 1), k(11, 1, 1), k(21, 0, 0.6)});
    d["children"] = std::move(body);
    return {{"frames", 21}, {"labels", {{"POP_OPEN", 2}, {"POP_CLOSE", 11}}}, {"children", json::array({back, d})}};
}

json infoPop() {
    auto q = [](const char* name, const char* value, int frame) {
        json t = text(name, rect(-230, -120, 460, 100), 32, value);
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

json clearPop() {
    json form1 = container("clearPop1", json::array({text("txt_message", rect(-240, -170, 480, 110), 30,
                                                         "回避クイズクリアおめでとう！\nボーナスステージまで、カードあと"),
                                                    text("nokoriText", rect(-100, -50, 200, 70), 56, "0", "#E04020"),
                                                    text("txt_unit", rect(-240, 20, 480, 50), 30, "枚あつめよう！"),
                                                    button("okBtn", 0, 140, 200, 80, "OK", "#FF9966")}));
    json form2 = container("clearPop2", json::array({text("txt_message", rect(-240, -170, 480, 180), 30,
                                                         "回避クイズクリアおめでとう！\nカードが100枚あつまったので、\nボーナスステージが開放されたよ！"),
                                                    button("okBtn", 0, 140, 200, 80, "OK", "#FF9966")}));
    return dialog(json::array({panel(540, 440), form1, form2}));
}

json regardingAdPop() {
    return dialog(json::array({panel(540, 420),
                               text("txt_message", rect(-240, -170, 480, 240), 28,
                                    "いつも遊んでくれてありがとう！\nこのアプリは広告の収益で\n運営しています。\nご理解をお願いします。"),
                               button("button_close", 0, 140, 220, 80, "とじる", "#AAAAAA")}));
}

json lineAtPop() {
    return dialog(json::array({panel(540, 420),
                               text("txt_message", rect(-240, -170, 480, 160), 30,
                                    "公式アカウントを友だち追加して\n最新情報を受け取ろう！"),
                               button("button_add", 0, 40, 300, 90, "友だち追加", "#22B14C"),
                               button("button_close", 0, 150, 200, 70, "とじる", "#AAAAAA")}));
}

json reviewPop() {
    auto screen = [](const char* name, const char* question, json buttons) {
        json children = json::array({text("txt_question", rect(-240, -180, 480, 130), 30, question)});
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

json settingPop() {
    json handler = {{"name", "mc_handler"},
                    {"kind", "clip"},
                    {"frames", 2},
                    {"playing", false},
                    {"keys", json::array({{{"frame", 1}, {"x", 40}}, {{"frame", 8}, {"x", -40}}, {{"frame", 9}, {"x", -40}},
                                          {{"frame", 16}, {"x", 40}}})},
                    {"children", json::array({[] {
                                                  json on = picture("mc_on", rect(-40, -30, 80, 60), "#33AA55", "ON", 24);
                                                  on["present"] = json::array({1});
                                                  return on;
                                              }(),
                                              [] {
                                                  json off = picture("mc_off", rect(-40, -30, 80, 60), "#888888", "OFF", 24);
                                                  off["present"] = json::array({2});
                                                  return off;
                                              }()})}};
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

json cardCompletePop() {
    json confetti = json::array();
    const char* colors[] = {"#FF5566", "#FFCC33", "#55CC77", "#5599FF", "#CC66FF", "#FF9933"};
    for (int i = 0; i < 12; ++i) {
        json c = picture("mc_paper" + std::to_string(i), rect(0, 0, 14, 22), colors[i % 6]);
        c["keys"] = json::array({{{"frame", 1}, {"x", -280 + 48 * i}, {"y", -560 + 37 * (i % 5)}},
                                 {{"frame", 36}, {"x", -270 + 48 * i}, {"y", 560 - 23 * (i % 4)}}});
        confetti.push_back(c);
    }
    json anim = {{"name", "anim_confetti"}, {"kind", "clip"}, {"frames", 36}, {"children", confetti}};
    json cert = container("mc_certificateFrame",
                          json::array({picture("mc_paper", rect(-220, -250, 440, 440), "#FFF8E0"),
                                       text("txt_head", rect(-200, -230, 400, 50), 36, "表彰状", "#AA7700"),
                                       text("txt_body", rect(-200, -160, 400, 110), 26,
                                            "あなたはすべてのカードを\nあつめました。", "#553311"),
                                       text("txt_completeNum", rect(-120, -40, 240, 80), 60, "0", "#E04020"),
                                       text("txt_unit", rect(-200, 50, 400, 50), 28, "枚コンプリート！", "#553311")}),
                          0, -40);
    return dialog(json::array({panel(560, 720), anim, cert,
                               button("button_share", -140, 260, 220, 70, "シェア", "#55AAEE"),
                               button("button_toTitle", 140, 260, 220, 70, "タイトルへ", "#FF9966"),
                               button("button_close", 240, -320, 64, 64, "×", "#888888")}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zv-gen-pop ASSETS_DIR\n";
        return 2;
    }
    const std::vector<std::pair<std::string, json>> symbols = {
        {"InfoPop", infoPop()},           {"ClearPop", clearPop()},       {"RegardingAdPop", regardingAdPop()},
        {"LineAtPop", lineAtPop()},       {"ReviewPop", reviewPop()},     {"SettingPop", settingPop()},
        {"CardCompletePop", cardCompletePop()}, {"SoundBgmSlider", slider("BGM")}, {"SoundSeSlider", slider("効果音")}};
    const fs::path dir = fs::path(argv[1]) / "symbols" / "pop";
    fs::create_directories(dir);
    for (const auto& [name, j] : symbols) std::ofstream(dir / (name + ".json"), std::ios::binary) << j.dump(1) << "\n";
    return 0;
}
