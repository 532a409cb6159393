#pragma once
// The default skin of the video-loading overlay: a dark background, the waiting
// message in Japanese ("ja") or English (any other language) and a cancel button,
// drawn around the centre of the design stage; its timeline is the waiting animation.
#include <string>
#include <vector>

#include "tessary/pop/BaseVideoLoading.h"

class DefaultVideoLoading final : public BaseVideoLoading {
public:
    static constexpr const char* CLASS_NAME = "DefaultVideoLoading";
    static constexpr const char* SYMBOL = "DefaultVideoLoading";
    static std::vector<std::string> requiredNames() { return {"bg", "popBase", "cancelButton"}; }
    static constexpr const char* VERSION = "1.1.0";

    explicit DefaultVideoLoading(const std::string& lang = "ja");

    rt::DisplayObjectPtr bg;
    rt::MovieClipPtr popBase;
    rt::DisplayObjectPtr cancelButton;
};
