#pragma once
// Reader of endings.tsv, the one table of the result screens each stage can open:
// used by the result art generator and by the test that checks the shipped art.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace endings {

struct Stage {
    std::string tag;
    std::vector<int> clear;  // GOOD ending numbers
    std::vector<int> bad;    // BAD ending numbers
};

inline std::vector<int> numbers(const std::string& cell) {
    std::vector<int> out;
    std::istringstream in(cell);
    for (int n; in >> n;) out.push_back(n);
    return out;
}

// Rows in file order; "#" lines are comments. An unreadable file gives no rows.
inline std::vector<Stage> read(const std::string& path) {
    std::vector<Stage> out;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
        cells.resize(3);
        out.push_back({cells[0], numbers(cells[1]), numbers(cells[2])});
    }
    return out;
}

// "RESULT_CLEAR1_RAIN", "RESULT_BAD2_RAIN".
inline std::string clipName(bool good, int n, const std::string& tag) {
    return std::string("RESULT_") + (good ? "CLEAR" : "BAD") + std::to_string(n) + "_" + tag;
}

}  // namespace endings
