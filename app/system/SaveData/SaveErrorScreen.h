#pragma once
// The blocking screen of a storage failure: a pale background over the whole display,
// a message and at most one button. It takes every tap over the display, stays on top
// of the root object's children every frame (unless the app is suspended) and never
// closes; a later failure replaces its text and button.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rt/core/display.h"
#include "rt/core/text_field.h"

class SaveErrorScreen : public rt::Sprite {
public:
    static constexpr uint32_t kBackgroundColor = 0xFAFAD2;
    static constexpr uint32_t kButtonColor = 0x66CCFF;
    static constexpr double kTextSize = 24;

    SaveErrorScreen();
    ~SaveErrorScreen() override;

    // Shows the message, and the button with its action when a label is given. The
    // action of an earlier call is forgotten. Places the screen over the visible display
    // and adds it on top of `root`.
    void show(rt::DisplayObjectContainer& root, const std::string& message,
              const std::optional<std::string>& buttonLabel = std::nullopt, std::function<void()> action = nullptr);

    // Runs the registered button action, as a tap on the button does.
    void pressButton();

    const std::shared_ptr<rt::TextField>& messageField() const { return message_; }
    const std::shared_ptr<rt::Sprite>& button() const { return button_; }
    const std::shared_ptr<rt::TextField>& buttonLabel() const { return label_; }
    bool hasButtonAction() const { return bool(action_); }

private:
    void raiseToTop();

    std::shared_ptr<rt::Shape> background_;
    std::shared_ptr<rt::TextField> message_;
    std::shared_ptr<rt::Sprite> button_;
    std::shared_ptr<rt::Shape> buttonFace_;
    std::shared_ptr<rt::TextField> label_;
    std::function<void()> action_;
    rt::ListenerId frameListener_ = 0;
    rt::ListenerId clickListener_ = 0;
};
