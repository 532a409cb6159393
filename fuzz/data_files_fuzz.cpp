// The four data files. Input: one byte choosing the file (stages, hints, cards, quiz),
// then its text; the other three are the shipped ones. The launch check judges it, and
// a file it passes must give the tables the game is built for; every lookup runs over
// the whole table and one row beyond each end either way.
#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "Tables.h"
#include "fuzz_support.h"
#include "lib/ConstantTag.h"

namespace {

const std::array<const std::string*, 4> kFiles = {&Tables::STAGE_FILE, &Tables::HINT_FILE, &Tables::STICKER_FILE,
                                                  &Tables::QUIZ_FILE};

std::string shipped(const std::string& name) {
    std::ifstream in(std::string(ZV_SOURCE_DIR "/assets/textfile/") + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    zvfuzz::runtime();  // a quiet log for the lookups' error lines
    static const std::array<std::string, 4> originals = {shipped(*kFiles[0]), shipped(*kFiles[1]),
                                                         shipped(*kFiles[2]), shipped(*kFiles[3])};
    size_t chosen = data[0] % kFiles.size();
    Tables t;
    for (size_t i = 0; i < kFiles.size(); ++i)
        t.setTextData(*kFiles[i], i == chosen ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                              : originals[i]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool passed = Tables::fileProblems(*kFiles[chosen], text).empty();
    t.loadStickerNameData();  // the rest parses on first use; loadStageData also needs the game
    int stages = t.stageNum();
    if (passed && (stages != ConstantTag::BONUS_STAGE || t.quizNum() != Tables::QUIZ_QUESTION_NUM))
        __builtin_trap();  // the check let through a table the game cannot use
    for (int s = 0; s <= stages + 1; ++s) {
        (void)t.getSaveKanriNo(s);
        (void)t.getStageTag(s);
        (void)t.getStageName(s);
        (void)t.getStageLeftRightCameraNum(s);
        (void)t.getStageUpDownCameraNum(s);
        (void)t.getStageStartLeftRightCamera(s);
        (void)t.getStageStartUpDownCamera(s);
        (void)t.getStageIsMoveBtn(s);
        (void)t.getStageIsUpDownBtn(s);
        (void)t.getStageIsStartBtn(s);
        (void)t.getHintNum(s);
        for (int h = 0; h <= 4; ++h) (void)t.getHintContent(s, h);
        (void)t.getStickerNum(s);
    }
    for (int a = 0; a <= t.getStickerMax() + 1; ++a) {
        (void)t.getStickerStageNo(a);
        (void)t.getStickerName(a);
        (void)t.getStickerHint(a);
        (void)t.getStickerRarity(a);
        (void)t.getStickerType(a);
    }
    int quiz = t.quizNum();
    for (int q = 0; q <= quiz + 1; ++q) {
        (void)t.getQuizTitle(q);
        (void)t.getQuizQuestion(q);
        (void)t.getQuizAnswer(q);
    }
    return 0;
}
