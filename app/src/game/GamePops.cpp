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
#include "src/pop/SettingPop.h"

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
        return made;
    }();
    return f;
}
