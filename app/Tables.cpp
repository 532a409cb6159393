#include "Tables.h"

void Tables::setTextData(const std::string& fileName, const std::string& text) { texts_[fileName] = text; }

void Tables::loadStageData(const std::string&) {}
