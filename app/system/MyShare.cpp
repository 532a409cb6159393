#include "system/MyShare.h"

MyShare::MyShare() : SystemBaseClass("MyShare") { isSupportedPlatform = false; }

void MyShare::shareStrImage(const std::string& message, std::shared_ptr<rt::BitmapData> image, const std::string&) {
    logInfo("shareStrImage() @ 非対応: " + message + (image ? " (画像あり)" : ""));
}
