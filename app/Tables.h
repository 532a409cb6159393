#pragma once
// The parsed data tables and their lookups by stage number.
#include <map>
#include <string>

class Tables {
public:
    // Keeps the text of one of the four data files.
    void setTextData(const std::string& fileName, const std::string& text);
    // Parses the stage, hint and sticker tables (the quiz table on first use).
    void loadStageData(const std::string& caller);
    bool hasText(const std::string& fileName) const { return texts_.count(fileName) != 0; }

private:
    std::map<std::string, std::string> texts_;
};
