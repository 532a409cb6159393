#pragma once
// The network-error dialog: a panel for each error label with a retry button and a
// title button, or one centred title button. A button release closes it; once faded
// out it hands the button id and the data given to show to the closed callback.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/movie_clip.h"
#include "tessary/core/BaseClipClass.h"
#include "tessary/core/IFDisposable.h"

class Fade;

class ErrorPop : public BaseClipClass, public IFDisposable {
public:
    static constexpr const char* CLASS_NAME = "ErrorPop";
    static constexpr const char* SYMBOL = "ErrorPop";
    static std::vector<std::string> requiredNames() {
        return {"pop", "bg", "pop.retryBtn", "pop.titleBtn", "pop.centerTitleBtn"};
    }
    static constexpr const char* VERSION = "1.0.0";
    static constexpr const char* ERR_RETRY_OR_TITLE = "retry_or_title";
    static constexpr const char* ERR_GO_TITLE = "go_title";
    static constexpr const char* ERR_REBOOT = "reboot";
    static constexpr const char* ERR_UNEXPECTED = "unexpected_error";
    static constexpr const char* BTN_RETRY = "btn:retry";
    static constexpr const char* BTN_TITLE = "btn:title";

    // The button id (none when close was given none) and the data given to show.
    using ClosedCallback = std::function<void(const std::optional<std::string>& selectedBtn, const std::any& data)>;

    explicit ErrorPop(int fadeDuration = 3, bool debugLog = false);
    ~ErrorPop() override;
    ErrorPop(const ErrorPop&) = delete;
    ErrorPop& operator=(const ErrorPop&) = delete;

    // Throws std::logic_error for a label other than the four.
    void show(const std::string& error, ClosedCallback closedCallback, std::any data = {});
    void close(std::optional<std::string> selectedBtn = std::nullopt);
    // One step of the fades. The argument is ignored.
    void playLoop(rt::Event* tick = nullptr);
    void dispose() override;

    bool isShown() const { return _isShown; }

    rt::MovieClipPtr pop;
    rt::MovieClipPtr bg;

private:
    void fadeOuted();
    void listen(const rt::DisplayObjectPtr& button, const char* id, rt::ListenerId& listener);
    void unlisten(rt::DisplayObjectPtr& button, rt::ListenerId& listener);

    rt::DisplayObjectPtr retryBtn, titleBtn, centerTitleBtn;
    rt::ListenerId retryId_ = 0, titleId_ = 0, centerTitleId_ = 0;
    bool _isShown = false;
    std::unique_ptr<Fade> _fade;
    double _popOrgAlpha = 1;
    double _bgOrgAlpha = 1;
    int _fadeDurationFrames;
    std::any _data;
    std::optional<std::string> _selectedBtn;
    ClosedCallback _closedCallback;
};
