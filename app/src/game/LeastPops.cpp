/*
 * Each dialog here is a thin class over a Panel, which holds the view, the open flag and the close
 * callback. The scene gets them through the factories that install sets, opens them with popOpen,
 * and polls playLoop, which only reports the flag. The close button and rewardCloseCommon both end
 * in Panel::close, so the callback runs the same way for either.
 */
#include "src/game/LeastPops.h"

#include "tessary/core/Log.h"

#include "Main.h"
#include "lib/ButtonManager.h"
#include "lib/Pro.h"
#include "src/scene/TitleSelectScene.h"
#include "system/SceneController.h"

namespace least_pops {

namespace {

// Draws a filled, outlined rectangle at the sprite's own origin and then moves the sprite to (x,
// y), so the caption area needs no offset. An empty text draws no caption.
std::shared_ptr<rt::Sprite> box(double x, double y, double w, double h, uint32_t rgb, const std::string& text,
                                double size) {
    auto s = std::make_shared<rt::Sprite>();
    auto shape = std::make_shared<rt::Shape>();
    shape->graphics().beginFill(rgb, 1);
    shape->graphics().drawRect(0, 0, w, h);
    shape->graphics().endFill();
    shape->graphics().lineStyle(2, 0x333333);
    shape->graphics().drawOutline(0, 0, w, h);
    if (!text.empty()) shape->graphics().drawCaption({0, 0, w, h}, text, size, 0xFF222222);
    s->addChild(shape);
    s->setPosition(x, y);
    return s;
}

}  // namespace

// The order of adding is the order of depth: the dimming layer lies lowest, then the panel body,
// then the caption, and buttons added later come on top. The view stays hidden until open().
Panel::Panel(const std::string& name, const std::string& caption) {
    view_ = std::make_shared<rt::Sprite>();
    view_->setName(name);
    auto dim = std::make_shared<rt::Shape>();
    dim->graphics().beginFill(0x000000, 0.5);
    // The dimming starts 100 above the view's origin, so that it also covers the strip over the
    // design area on tall displays.
    dim->graphics().drawRect(0, -100, Main::stageWidth, Main::displayHeightMax);
    dim->graphics().endFill();
    view_->addChild(dim);
    view_->addChild(box(70, 300, 500, 520, 0xFFFFF4, "", 0));
    setCaption(caption);
    view_->setVisible(false);
}

void Panel::setCaption(const std::string& caption) {
    // The old caption box is taken out first, or the two texts would lie over each other. On the
    // call from the constructor there is none yet. The new box goes on top of the children, but it
    // spans y 330 to 450 and so stays clear of the buttons at 580 and 700.
    if (caption_) view_->removeChild(caption_.get());
    caption_ = box(100, 330, 440, 120, 0xFFFFF4, caption, 32);
    caption_->setName("mc_caption");
    view_->addChild(caption_);
}

rt::DisplayObjectPtr Panel::view() const { return view_; }

void Panel::open() {
    open_ = true;
    view_->setVisible(true);
}

void Panel::close() {
    // A panel that is not open returns here, so a second close does not run the callback again.
    if (!open_) return;
    open_ = false;
    view_->setVisible(false);
    if (callback_) {
        // The callback runs from a copy, because it may reset or replace callback_, which would
        // destroy the function while it is still running. The flag is already cleared, so the
        // callback may also open the panel again.
        auto cb = callback_;
        cb();
    }
}

// The y value is in the view's coordinates, in which the body spans 300 to 820: the close button
// at 700 reaches down to 790.
void Panel::addButton(const std::string& name, const std::string& caption, double y, std::function<void()> action) {
    auto b = box(170, y, 300, 90, 0xFFE0A0, caption, 30);
    b->setName(name);
    view_->addChild(b);
    Main::getInstance()->buttonManager->addEventListenerDownUp(b, [action](rt::MouseEvent&) { action(); });
}

// Empties the view but keeps it, so view() still returns a valid object. The callback is dropped
// without being called.
void Panel::release() {
    if (view_) view_->removeChildren();
    callback_ = nullptr;
}

namespace {

// The InGamePop part shared by every stand-in.
template <class Interface>
class LeastPop : public Interface {
public:
    LeastPop(const std::string& name, const std::string& caption) : panel(name, caption) {
        panel.addButton("button_close", "閉じる", 700, [this] { panel.close(); });
    }
    rt::DisplayObjectPtr display() override { return panel.view(); }
    // With no animation to step, this turns false as soon as close() has run; by then a callback
    // that was set has already been called.
    bool playLoop() override { return panel.isOpen(); }
    bool isOpen() const override { return panel.isOpen(); }
    void setCallBackFunction(std::function<void()> cb) override { panel.setCallBack(std::move(cb)); }
    void resetCallBackFunction() override { panel.resetCallBack(); }
    void rewardCloseCommon() override { panel.close(); }
    void remove() override { panel.release(); }

protected:
    Panel panel;
};

struct HowToPlay : LeastPop<IFHowToPlayPop> {
    HowToPlay() : LeastPop("HowToPlayPop", "遊び方") {}
    void popOpen() override { panel.open(); }
};
struct Camera : LeastPop<IFCameraPop> {
    Camera() : LeastPop("CameraPop", "写真") {}
    void popOpen(int, int) override {
        Main::playSE("SE_CAMERA");
        panel.open();
    }
};
struct Menu : LeastPop<IFMenuPop> {
    Menu() : LeastPop("MenuPop", "メニュー") {
        panel.addButton("button_stage", "ステージ選択", 580, [] {
            // Leaves for the stage select without closing the panel, so the close callback does
            // not run on this way out.
            Main* m = Main::getInstance();
            m->pro->setSceneChangeTiming("menu");
            m->sceneController->toScene(SceneClass::named(TitleSelectScene::CLASS_NAME));
        });
    }
    void popOpen() override { panel.open(); }
};
struct Setting : LeastPop<IFSettingPop> {
    Setting() : LeastPop("SettingPop", "設定") {}
    void popOpen() override { panel.open(); }
};
struct ItemGet : LeastPop<IFItemGetPop> {
    ItemGet() : LeastPop("ItemGetPop", "アイテム") {}
    void popOpen(const std::string&, int itemNo, int pieces, bool isProduct) override {
        Main::playSE("SE_ITEM_GET");
        // The count shows from two pieces on; a combination's product carries its mark.
        std::string caption = (isProduct ? "合成 " : "") + std::string("アイテム ") + std::to_string(itemNo);
        // Product number 3 with 2 pieces gives "合成 アイテム 3 ×2"; a plain single piece gives "アイテム
        // 3".
        if (pieces > 1) caption += " ×" + std::to_string(pieces);
        panel.setCaption(caption);
        Log::logInfo("ItemGetPop", "popOpen() @ " + caption);
        panel.open();
    }
};

}  // namespace

// Sets five of the factories and leaves hint, share and result as they are in `f`. Each call of a
// factory makes a new dialog.
void install(GamePopFactories& f) {
    f.howToPlay = [] { return std::make_shared<HowToPlay>(); };
    f.camera = [] { return std::make_shared<Camera>(); };
    f.menu = [] { return std::make_shared<Menu>(); };
    f.setting = [] { return std::make_shared<Setting>(); };
    f.itemGet = [] { return std::make_shared<ItemGet>(); };
}

}  // namespace least_pops
