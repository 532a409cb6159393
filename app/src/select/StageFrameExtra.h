#pragma once
// The tiles of the quiz stage (page 6) and of the bonus stage (page 7). Their clear
// effect first plays a frame change that turns the tile into its cleared look and only
// then the stamp; the bonus tile also shows, while its stage is locked, a panel with the
// two conditions that open it.
#include "src/select/StageFrameBase.h"

class StageFrameExtraBase : public StageFrameBase {
public:
    static std::vector<std::string> requiredNames() {
        auto names = StageFrameBase::requiredNames();
        names.push_back("anim_clearFrameChange");
        names.push_back("anim_clearFrameChange.mc_frame");
        return names;
    }
    void setStageInit(int no) override;
    void play_loop() override;
    void startClearAnim() override;
    void remove() override;
    bool isFrameChanging() const { return frameChange_ > 0; }

protected:
    StageFrameExtraBase(const std::string& symbol, const std::vector<std::string>& required)
        : StageFrameBase(symbol, required) {}

private:
    std::shared_ptr<rt::MovieClip> frameChangeMc_;
    std::shared_ptr<rt::Bitmap> frameChangeBmp_;
    int frameChange_ = 0;
    int delayCnt_ = 0;
};

class StageFrameQuiz : public StageFrameExtraBase {
public:
    static constexpr const char* CLASS_NAME = "StageFrameQuiz";
    StageFrameQuiz() : StageFrameExtraBase(CLASS_NAME, requiredNames()) {}
};

class StageFrameSecret : public StageFrameExtraBase {
public:
    static constexpr const char* CLASS_NAME = "StageFrameSecret";
    static constexpr int CONDITIONS_NOT_ACHIEVED = 1;
    static constexpr int CONDITIONS_ACHIEVED = 2;
    static std::vector<std::string> requiredNames() {
        auto names = StageFrameExtraBase::requiredNames();
        names.push_back("mc_conditions.mc_conditions1");
        names.push_back("mc_conditions.mc_conditions2");
        return names;
    }
    StageFrameSecret() : StageFrameExtraBase(CLASS_NAME, requiredNames()) {}
    void setStageInit(int no) override;
    void startKaihoAnim() override;

    std::shared_ptr<rt::DisplayObjectContainer> conditions() const { return conditions_; }

private:
    std::shared_ptr<rt::DisplayObjectContainer> conditions_;
};
