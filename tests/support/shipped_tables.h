#pragma once
// The texts of the four shipped data files, set into data tables that are not yet parsed.
#include <fstream>
#include <iterator>
#include <string>

#include "Tables.h"

namespace zvtest {

inline void loadShippedTexts(Tables& t) {
    for (const char* f : {"StageData.txt", "HintData.txt", "StickerData.txt", "QuizData.txt"}) {
        std::ifstream in(std::string(ZV_SOURCE_DIR "/assets/textfile/") + f, std::ios::binary);
        t.setTextData(f, std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

}  // namespace zvtest
