#pragma once
// The data tables over the four shipped data files, their texts set and not yet parsed.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Tables.h"

namespace zvtest {

inline std::shared_ptr<Tables> shippedTables() {
    auto t = std::make_shared<Tables>();
    for (const char* f : {"StageData.txt", "HintData.txt", "StickerData.txt", "QuizData.txt"}) {
        std::ifstream in(std::string(ZV_SOURCE_DIR "/assets/textfile/") + f, std::ios::binary);
        t->setTextData(f, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return t;
}

}  // namespace zvtest
