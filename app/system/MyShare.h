#pragma once
// The share sheet. The desktop build has none, so sharing is unsupported.
#include <memory>
#include <string>

#include "system/SystemBaseClass.h"

namespace rt {
class BitmapData;
}

class MyShare : public SystemBaseClass {
public:
    MyShare();
    // Without a share sheet this only says what would have been shared.
    void shareStrImage(const std::string& message, std::shared_ptr<rt::BitmapData> image, const std::string& url);
};
