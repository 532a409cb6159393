#pragma once
// The base of every dialog except the result screen. A dialog is a drawn clip whose
// one timeline holds its open and its close animation:
//
//   frame 1            stop (a new dialog stands here)
//   "POP_OPEN" .. 10   the open animation; frame 10 stops: open and idle
//   "POP_CLOSE" .. 21  the close animation; frame 21 runs frameEnd()
//
// The owner creates a dialog once, adds it to its tree, opens it with the dialog's own
// open operation, calls its playLoop() every frame and remove() when the owner goes.
// Pointer handlers only store a button code; playLoop() takes and clears it first, so a
// tap made while the dialog is closed or animating is lost. A subclass's playLoop():
//
//   int code = takeButton();
//   if (!isOpen()) return false;
//   if (isAnimating()) return true;      // opening or closing: the tap is dropped
//   if (code == BUTTON_CLOSE) closeCommon();
//   ... its own codes ...
//   return true;
//
// Subclass construction: BasePop(symbol, requiredNames) fills the clip from its symbol,
// checks the names its code looks up (rt::AssetError when one is missing) and finds
// `mc_dialog`; the subclass then looks up its buttons in dialogMC, registers them with
// the ButtonManager (scale 0.9) and calls addCloseButton().
#include <functional>
#include <memory>
#include <string>

#include <vector>

#include "lib/ConstantTag.h"
#include "rt/core/symbol_clip.h"

class Main;

class BasePop : public rt::SymbolClip {
public:
    static constexpr int BUTTON_CLOSE = 100;
    static constexpr int FRAME_OPENED = 10;
    static constexpr int FRAME_CLOSED = 21;
    static constexpr const char* LABEL_OPEN = "POP_OPEN";
    static constexpr const char* LABEL_CLOSE = "POP_CLOSE";
    // Where a closed dialog is parked, off the design stage.
    static constexpr double PARK_X = ConstantTag::OFF_SCREEN_POS;

    // Whether the base installs the frame scripts of the standard timeline (stop on 1
    // and 10, frameEnd on 21). A dialog with a timeline of its own installs its own.
    enum class Timeline { Standard, Own };

    // Fills the clip from the named symbol; a missing symbol or required child throws
    // rt::AssetError.
    explicit BasePop(const std::string& symbol, const std::vector<std::string>& requiredNames = {},
                     Timeline timeline = Timeline::Standard);
    ~BasePop() override;

    // True from the open operation until frameEnd, so also while closing.
    bool isOpen() const { return _isOpen > 0; }
    // Whether the dialog's own timeline plays (open or close animation under way).
    bool isAnimating() const { return isPlaying(); }

    // Plays the close animation; ignored while the timeline plays. It does not test the
    // open flag: a dialog never opened still runs its close and ends parked.
    void closeCommon();
    // Forced close: plays the close animation whatever the timeline is doing.
    void rewardCloseCommon();
    void setCallBackFunction(std::function<void()> fn) { callBackFunction = std::move(fn); }
    void resetCallBackFunction() { callBackFunction = nullptr; }
    // End of the close animation: stop, hide, park at x 2000, clear the open flag, then
    // the callback. The flag is cleared first, so a callback may open the dialog again.
    virtual void frameEnd();
    // Unregisters the close button and the click listeners of the dialog's tree, drops
    // the references and removes the children. A subclass frees its own parts first.
    virtual void remove();

    // A token that expires when the dialog is removed or destroyed: what the dialog
    // asks of a longer-lived service (a video) is tied to it.
    std::weak_ptr<void> presence() const { return presence_; }

    // A request from the dialog to its owner (the in-game menu uses it); 0 = none.
    int openFlg = 0;

protected:
    // The common end of a close: stop, hide, park at x 2000, clear the open flag.
    void parkClosed();
    // Opens: ignored while the open flag is set; plays from "POP_OPEN", sets the flag,
    // shows the dialog at (0, 0) of its owner and makes the close button tappable.
    void openCommon();
    // The close button: remembered and registered as a press-scale button.
    void addCloseButton(const std::shared_ptr<rt::DisplayObjectContainer>& button,
                        std::function<void()> onRelease, double scale = 0.9);
    // Registers a press-scale button (scale 0.9) that stores `code` in buttonFlg.
    void addButton(const std::shared_ptr<rt::DisplayObjectContainer>& button, int code);
    void removeButton(const std::shared_ptr<rt::DisplayObjectContainer>& button);
    // Takes the stored button code and clears it.
    int takeButton() {
        int code = buttonFlg;
        buttonFlg = 0;
        return code;
    }
    // A named descendant of the dialog body (dotted path), or null.
    template <class T = rt::DisplayObjectContainer>
    std::shared_ptr<T> part(const std::string& path) const {
        return dialogMC ? std::dynamic_pointer_cast<T>(dialogMC->findByPath(path)) : nullptr;
    }

    Main* main = nullptr;
    int _isOpen = 0;
    int buttonFlg = 0;
    std::function<void()> callBackFunction;
    std::shared_ptr<rt::DisplayObjectContainer> closeButton;
    std::shared_ptr<rt::MovieClip> dialogMC;

private:
    std::shared_ptr<int> presence_ = std::make_shared<int>(0);
};
