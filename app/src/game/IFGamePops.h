#pragma once
// What the game scene needs of the dialogs it opens over the stage. The dialogs
// themselves (their screens, buttons and texts) are built elsewhere; each implements
// one of these interfaces, and GamePopFactories says how the scene makes one. Until
// a dialog is built the factory makes a least stand-in (LeastPops.h) that opens, shows
// its name and closes, so that the play can go on.
#include <functional>
#include <memory>
#include <string>

#include "rt/core/display.h"

// Every dialog but the result screen.
class IFGamePop {
public:
    virtual ~IFGamePop() = default;
    // The view the scene adds to its children.
    virtual rt::DisplayObjectPtr display() = 0;
    // One step; true while open (from the start of the open to the end of the close).
    virtual bool playLoop() = 0;
    virtual bool isOpen() const = 0;
    // Called once the close has ended.
    virtual void setCallBackFunction(std::function<void()> callback) = 0;
    virtual void resetCallBackFunction() = 0;
    // Starts the close at once, even while another animation of the dialog runs.
    virtual void rewardCloseCommon() = 0;
    virtual void remove() = 0;
};

class IFHowToPlayPop : public virtual IFGamePop {
public:
    virtual void popOpen() = 0;
};

class IFCameraPop : public virtual IFGamePop {
public:
    // Shows the in-game photo (Pro::cameraBmp); the column and row go back to the stage on close.
    virtual void popOpen(int leftRightNo, int upDownNo) = 0;
};

class IFHintPop : public virtual IFGamePop {
public:
    virtual void popOpen() = 0;
};

class IFSharePop : public virtual IFGamePop {
public:
    virtual void popOpenStage() = 0;
    virtual void popOpenSticker(int cardNo) = 0;
};

class IFMenuPop : public virtual IFGamePop {
public:
    virtual void popOpen() = 0;
    // A request of the menu to open the hint (POP_OPEN_HINT) or share (POP_OPEN_SHARE)
    // dialog; the scene serves and clears it.
    int openFlg = 0;
};

class IFSettingPop : public virtual IFGamePop {
public:
    virtual void popOpen() = 0;
};

class IFItemGetPop : public virtual IFGamePop {
public:
    virtual void popOpen(const std::string& stageTag, int itemNo, int pieces, bool isProduct) = 0;
};

// The result screen (GOOD or BAD), driven by the game scene.
class IFResultPop {
public:
    virtual ~IFResultPop() = default;
    virtual rt::DisplayObjectPtr display() = 0;
    // Prepares it hidden; a result number of 0 or less counts as 1.
    virtual void initBase(const std::string& kind, int resultNo) = 0;
    // Shows it and starts its animations; from then on it is open.
    virtual void startAnim() = 0;
    virtual void playLoop() = 0;
    virtual bool isOpen() const = 0;
    // Shows the rectangle advertisement in its frame (only while open).
    virtual void startAd() = 0;
    virtual void remove() = 0;
    // POP_OPEN_HINT, POP_OPEN_SHARE, or 100 + a card number to share; read and cleared by the scene.
    int popOrderFlg = 0;
};

// How the scene makes each dialog; the dialogs' own code replaces the stand-ins.
struct GamePopFactories {
    std::function<std::shared_ptr<IFHowToPlayPop>()> howToPlay;
    std::function<std::shared_ptr<IFCameraPop>()> camera;
    std::function<std::shared_ptr<IFHintPop>()> hint;
    std::function<std::shared_ptr<IFSharePop>()> share;
    std::function<std::shared_ptr<IFMenuPop>()> menu;
    std::function<std::shared_ptr<IFSettingPop>()> setting;
    std::function<std::shared_ptr<IFItemGetPop>()> itemGet;
    // "GOOD" or "BAD".
    std::function<std::shared_ptr<IFResultPop>(const std::string& kind)> result;

    // The factories in use, the stand-ins until replaced.
    static GamePopFactories& get();
};
