// The quiz's pictures: two answer panels for each of the six questions, the six
// question numbers, the stage's cut-in icon and its one item, written to
// <assets>/bitmaps/quiz.json.
//
// A panel is the size of the panel's drawn placeholder (symbols/QuizChoicePanel.json),
// since its hint pulse scales from that size. Captions name the answer each panel
// stands for; the right panel of every question is the one QuizData.txt names.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "caption_fit.h"

namespace {

constexpr int kPanelSide = 240;
constexpr int kNumberWidth = 120;
constexpr int kNumberHeight = 80;

struct Question {
    const char* left;
    const char* right;
};

// In question order, as QuizData.txt asks them.
constexpr Question kQuestions[] = {
    {"電話ボックス", "マンホール"},
    {"ミミズ", "チーズ"},
    {"虫めがね", "双眼鏡"},
    {"蛇口", "ハンドル"},
    {"温かい麦茶", "冷たいジュース"},
    {"バナナ", "フライパン"},
};

const char* const kFullWidthDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zv-gen-quiz ASSETS_DIR\n";
        return 2;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    int q = 0;
    for (const Question& question : kQuestions) {
        ++q;
        const char* captions[] = {question.left, question.right};
        for (int p = 1; p <= 2; ++p) {
            const std::string caption = std::string(p == 1 ? "Ａ\u3000" : "Ｂ\u3000") + captions[p - 1];
            out["BMP_QUIZ_" + std::to_string(q) + "_" + std::to_string(p)] = {
                {"w", kPanelSide},
                {"h", kPanelSide},
                {"color", p == 1 ? "#FFE7A8" : "#BFE3FF"},
                {"caption", caption},
                {"captionSize", assetgen::fittedCaptionSize(caption, kPanelSide, kPanelSide, 30)},
            };
        }
    }
    for (int n = 1; n <= q; ++n) {
        out["BMP_QUIZ_NUM_" + std::to_string(n)] = {
            {"w", kNumberWidth},
            {"h", kNumberHeight},
            {"color", "#D23C3C"},
            {"caption", std::string("第") + kFullWidthDigits[n] + "問"},
            {"captionColor", "#FFFFFF"},
            {"captionSize", 32},
        };
    }
    // Reserved by the stage, never handed out.
    out["ITEM_BMP_QUIZ_1"] = {{"w", 300}, {"h", 300}, {"color", "#F4E1B0"}, {"caption", "まんが"}, {"captionSize", 48}};
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "bitmaps";
    std::filesystem::create_directories(dir);
    std::ofstream file(dir / "quiz.json");
    file << out.dump(1) << "\n";
    return file ? 0 : 1;
}
