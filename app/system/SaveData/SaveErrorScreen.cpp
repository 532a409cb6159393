/*
 * Builds one error display and refills it on each call of show. The constructor creates the
 * background, the message field and a hidden button, then registers two listeners: a click that
 * runs pressButton and a frame handler that keeps the screen its parent's last child. show redraws
 * the shapes for the current display and label sizes and stores the action a later click runs.
 * Main's instance must exist when show runs and on each frame event, since both read its fields.
 */
#include "system/SaveData/SaveErrorScreen.h"

#include "Main.h"

namespace {

rt::TextFormat screenFormat() {
    rt::TextFormat f;
    f.font = "";  // the system's Japanese sans-serif face
    f.size = SaveErrorScreen::kTextSize;
    f.color = 0x000000;
    return f;
}

}  // namespace

SaveErrorScreen::SaveErrorScreen() {
    setName("SaveErrorScreen");
    background_ = std::make_shared<rt::Shape>();
    addChild(background_);

    message_ = std::make_shared<rt::TextField>();
    message_->setName("message");
    message_->setDefaultTextFormat(screenFormat());
    message_->setMultiline(true);
    message_->setWordWrap(true);
    message_->setSelectable(false);
    message_->setMouseEnabled(false);
    message_->setPosition(50, 50);
    message_->setFieldWidth(540);
    addChild(message_);

    button_ = std::make_shared<rt::Sprite>();
    button_->setName("button");
    buttonFace_ = std::make_shared<rt::Shape>();
    button_->addChild(buttonFace_);
    label_ = std::make_shared<rt::TextField>();
    label_->setName("label");
    label_->setDefaultTextFormat(screenFormat());
    label_->setAutoSize(rt::TextField::AutoSize::Left);
    label_->setSelectable(false);
    label_->setMouseEnabled(false);
    button_->addChild(label_);
    button_->setVisible(false);
    addChild(button_);
    clickListener_ = button_->addEventListener(rt::ev::CLICK, [this](rt::Event&) { pressButton(); });

    // Nothing shown later may cover the screen; a suspended app does no per-frame work.
    frameListener_ = addEventListener(rt::ev::ENTER_FRAME, [this](rt::Event&) {
        if (Main::getInstance()->chudanFlg == 1) return;
        raiseToTop();
    });
}

SaveErrorScreen::~SaveErrorScreen() {
    // Both listeners capture this. The button is shared through button() and may outlive the
    // screen, so its listener has to go too.
    removeEventListener(frameListener_);
    if (button_) button_->removeEventListener(clickListener_);
}

void SaveErrorScreen::show(rt::DisplayObjectContainer& root, const std::string& message,
                           const std::optional<std::string>& buttonLabel, std::function<void()> action) {
    action_ = nullptr;

    message_->setText(message);
    // Measured after setText, because the button's y position below is derived from this height.
    message_->setFieldHeight(message_->textHeight() + 20);

    Main* m = Main::getInstance();
    double dw = m->displayWidth;
    double dh = m->displayHeight;
    background_->graphics().clear();
    background_->graphics().beginFill(kBackgroundColor);
    background_->graphics().drawRect(0, 0, dw, dh);
    background_->graphics().endFill();
    // Centres the display's rectangle on the stage. With a stage 640 wide and a display 800 wide,
    // x is -80, so the background also covers the 80 px beyond each stage edge.
    setPosition((Main::stageWidth - dw) / 2, (Main::stageHeight - dh) / 2);

    // A repeated call finds the screen already under root and only has to raise it.
    if (parent() != &root) root.addChild(self());
    raiseToTop();

    if (buttonLabel) {
        label_->setText(*buttonLabel);
        double w = label_->textWidth() + 20, h = label_->textHeight() + 20;
        buttonFace_->graphics().clear();
        buttonFace_->graphics().beginFill(kButtonColor);
        buttonFace_->graphics().drawRect(0, 0, w, h);
        buttonFace_->graphics().endFill();
        // The text sits 10 px inside the face on every side (the field has its own gutter).
        label_->setPosition(10 - rt::TextField::kGutter, 10 - rt::TextField::kGutter);
        button_->setPosition(100, message_->y() + message_->fieldHeight());
        button_->setVisible(true);
        action_ = std::move(action);
    } else {
        button_->setVisible(false);
    }
}

void SaveErrorScreen::pressButton() {
    if (!button_->visible() || !action_) return;
    // The action may replace the screen's contents (and this very action).
    auto run = action_;
    run();
}

void SaveErrorScreen::raiseToTop() {
    auto* p = parent();
    // The index test leaves the child list alone on frames where the screen is already last.
    if (p && p->getChildIndex(this) != p->numChildren() - 1) p->setChildIndex(this, p->numChildren() - 1);
}
