#pragma once
// The dialog fixture with the result screen's helpers: the current stage, owned cards
// by local number, and named parts of a screen or dialog.
#include <memory>
#include <string>

#include "../pop/pop_fixture.h"
#include "lib/ConstantTag.h"

namespace resulttest {

struct ResultFixture : poptest::PopFixture {
    // Stage numbers in the shipped stage table.
    static constexpr int RAIN = 1, HIP = 12, QUIZ = 31, SECRET = 32;

    void playStage(int stageNo) {
        main->pro->setStageSelectNo(stageNo);
        setStage(stageNo, ConstantTag::STEP_TAIKI);
    }
    // Album number of local card n of the current stage.
    int card(int n) const { return main->pro->getStickerSeiriNo(n); }
    void own(int albumNo) { main->pro->forceStickerStat(albumNo, ConstantTag::STICKER_STEP_KAIHO); }

    template <class T = rt::DisplayObjectContainer>
    static std::shared_ptr<T> at(const rt::DisplayObjectContainer& root, const std::string& path) {
        auto c = std::dynamic_pointer_cast<T>(root.findByPath(path));
        EXPECT_TRUE(c) << path;
        return c;
    }
    // Frames until `done` holds, at most `limit`; the count, or -1.
    template <class F>
    int framesUntil(F done, int limit = 400) {
        for (int i = 1; i <= limit; ++i) {
            rt->runFrame();
            if (done()) return i;
        }
        return -1;
    }
};

// One dialog of type Pop on the root, built after prepare(), stepped as its owner does.
template <class Pop>
struct DialogFixture : ResultFixture {
    std::shared_ptr<Pop> pop;

    virtual void prepare() {}
    void SetUp() override {
        ResultFixture::SetUp();
        prepare();
        pop = std::make_shared<Pop>();
        main->addChild(pop);
    }
    void TearDown() override {
        pop->remove();
        pop.reset();
        ResultFixture::TearDown();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            rt->runFrame();
            pop->playLoop();
        }
    }
};

}  // namespace resulttest
