#pragma once
// Least stand-ins for the in-game dialogs that are not built yet: a panel with the
// dialog's name and the buttons the play needs to go on (close; the menu's stage
// select). They open and close at once, without animation.
#include <memory>
#include <string>

#include "src/game/IFGamePops.h"

namespace rt {
class Sprite;
}

namespace least_pops {

// The common part: the panel, its open state, its close callback.
class Panel {
public:
    explicit Panel(const std::string& name, const std::string& caption);
    rt::DisplayObjectPtr view() const;
    void open();
    void close();
    bool isOpen() const { return open_; }
    void setCallBack(std::function<void()> cb) { callback_ = std::move(cb); }
    void resetCallBack() { callback_ = nullptr; }
    // Adds a button that calls `action` when tapped; `y` from the panel's top.
    void addButton(const std::string& name, const std::string& caption, double y, std::function<void()> action);
    void setCaption(const std::string& caption);
    void release();

private:
    std::shared_ptr<rt::Sprite> view_;
    std::shared_ptr<rt::Sprite> caption_;
    std::function<void()> callback_;
    bool open_ = false;
};

void install(GamePopFactories& f);

}  // namespace least_pops
