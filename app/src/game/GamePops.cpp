// The dialogs the game scene opens: the built ones through their own classes, the
// others through the least stand-ins until they are built.
#include <functional>
#include <memory>
#include <string>

#include "src/game/IFGamePops.h"
#include "src/game/LeastPops.h"
#include "src/pop/CameraPop.h"
#include "src/pop/HowToPlayPop.h"
#include "src/pop/ItemGetPop.h"
#include "src/pop/MenuPop.h"
#include "src/pop/HintPop.h"
#include "src/pop/ResultBadPop.h"
#include "src/pop/ResultGoodPop.h"
#include "src/pop/SettingPop.h"
#include "src/pop/SharePop.h"

namespace {

// A dialog on the dialog base, seen through the interface the game scene uses.
template <class Pop, class Interface>
class OnBasePop : public Interface {
public:
    OnBasePop() : pop(std::make_shared<Pop>()) {}
    rt::DisplayObjectPtr display() override { return pop; }
    bool playLoop() override { return pop->playLoop(); }
    bool isOpen() const override { return pop->isOpen(); }
    void setCallBackFunction(std::function<void()> callback) override { pop->setCallBackFunction(std::move(callback)); }
    void resetCallBackFunction() override { pop->resetCallBackFunction(); }
    void rewardCloseCommon() override { pop->rewardCloseCommon(); }
    void remove() override { pop->remove(); }

protected:
    std::shared_ptr<Pop> pop;
};

struct Setting : OnBasePop<SettingPop, IFSettingPop> {
    void popOpen() override { pop->popOpen(); }
};

struct HowToPlay : OnBasePop<HowToPlayPop, IFHowToPlayPop> {
    void popOpen() override { pop->popOpen(); }
};

struct Menu : OnBasePop<MenuPop, IFMenuPop> {
    void popOpen() override { pop->popOpen(); }
    // The menu's request is handed on to the scene, which reads and clears it.
    bool playLoop() override {
        const bool open = pop->playLoop();
        openFlg = pop->openFlg;
        pop->openFlg = 0;
        return open;
    }
};

// The two dialogs whose own callbacks carry numbers: the scene's callback already
// holds what it hands on to the stage.
struct ItemGet : OnBasePop<ItemGetPop, IFItemGetPop> {
    void popOpen(const std::string& stageTag, int itemNo, int pieces, bool isProduct) override {
        pop->popOpen(stageTag, itemNo, pieces, isProduct);
    }
    void setCallBackFunction(std::function<void()> callback) override {
        pop->setItemCallBack([callback = std::move(callback)](int) { callback(); });
    }
    void resetCallBackFunction() override { pop->resetItemCallBack(); }
};

struct Camera : OnBasePop<CameraPop, IFCameraPop> {
    void popOpen(int leftRightNo, int upDownNo) override { pop->popOpen(leftRightNo, upDownNo); }
    void setCallBackFunction(std::function<void()> callback) override {
        pop->setCameraCallBack([callback = std::move(callback)](int, int) { callback(); });
    }
    void resetCallBackFunction() override { pop->setCameraCallBack(nullptr); }
};

struct Hint : OnBasePop<HintPop, IFHintPop> {
    void popOpen() override { pop->popOpen(); }
};

struct Share : OnBasePop<SharePop, IFSharePop> {
    void popOpenStage() override { pop->popOpenStage(); }
    void popOpenSticker(int cardNo) override { pop->popOpenSticker(cardNo); }
};

// The result screen; its requests are handed on to the scene after each step.
class Result : public IFResultPop {
public:
    explicit Result(const std::string& kind) {
        if (kind == ResultBasePop::RESULT_GOOD) pop = std::make_shared<ResultGoodPop>();
        else pop = std::make_shared<ResultBadPop>();
    }
    rt::DisplayObjectPtr display() override { return pop; }
    void initBase(const std::string& kind, int resultNo) override { pop->initBase(kind, resultNo); }
    void startAnim() override { pop->startAnim(); }
    void playLoop() override {
        pop->playLoop();
        if (pop->popOrderFlg != 0) {
            popOrderFlg = pop->popOrderFlg;
            pop->popOrderFlg = 0;
        }
    }
    bool isOpen() const override { return pop->isOpen(); }
    void startAd() override { pop->startAd(); }
    void remove() override { pop->remove(); }

private:
    std::shared_ptr<ResultBasePop> pop;
};

}  // namespace

GamePopFactories& GamePopFactories::get() {
    static GamePopFactories f = [] {
        GamePopFactories made;
        least_pops::install(made);
        made.setting = [] { return std::make_shared<Setting>(); };
        made.howToPlay = [] { return std::make_shared<HowToPlay>(); };
        made.menu = [] { return std::make_shared<Menu>(); };
        made.itemGet = [] { return std::make_shared<ItemGet>(); };
        made.camera = [] { return std::make_shared<Camera>(); };
        made.hint = [] { return std::make_shared<Hint>(); };
        made.share = [] { return std::make_shared<Share>(); };
        made.result = [](const std::string& kind) { return std::make_shared<Result>(kind); };
        return made;
    }();
    return f;
}
