// The dialogs the game scene opens: the built ones through their own classes, the
// others through the least stand-ins until they are built.
#include <memory>

#include "src/game/IFGamePops.h"
#include "src/game/LeastPops.h"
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

}  // namespace

GamePopFactories& GamePopFactories::get() {
    static GamePopFactories f = [] {
        GamePopFactories made;
        least_pops::install(made);
        made.setting = [] { return std::make_shared<Setting>(); };
        return made;
    }();
    return f;
}
