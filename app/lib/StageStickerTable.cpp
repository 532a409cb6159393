/*
 * Answers, from one fixed table searched by exact tag, how many cards a stage has and whether a
 * local card number lies within that count.
 */
#include "lib/StageStickerTable.h"

const std::vector<StageStickerTable::Entry>& StageStickerTable::entries() {
    static const std::vector<Entry> table = {
        {"RAIN", 4},      {"FISHING", 4},  {"HAGE", 4},     {"GRIMREAPER", 4}, {"SHOOT", 5},    {"VEGETABLE", 4},
        {"GAKE", 4},      {"BRAVE", 4},    {"TAISOFUKU", 4}, {"GCAKE", 4},     {"KAKIGORI", 3}, {"HIP", 4},
        {"CATCHER", 5},   {"ZIPLINE", 4},  {"ONSEN", 4},    {"IMOHORI", 5},    {"FAMIRES", 4},  {"MIMIC", 5},
        {"STORM", 4},     {"ZOMBIE", 5},   {"KENTA", 2},    {"PRISON", 5},     {"APPLE", 4},    {"OHARAI", 4},
        {"HERO", 4},      {"GHOST", 4},    {"KAWARA", 5},   {"TREASURE", 5},   {"TEST", 5},     {"HANSEL", 4},
        {"QUIZ", 0},      {"SECRET", 5},
    };
    return table;
}

int StageStickerTable::cardCount(const std::string& tag) {
    for (const Entry& e : entries())
        if (tag == e.tag) return e.cards;
    return -1;
}

// RAIN has 4 cards, so 1 to 4 pass and 0 and 5 fail. An unknown tag (-1) and QUIZ (0) refuse every
// number.
bool StageStickerTable::isReservable(const std::string& tag, int localNo) {
    return localNo >= 1 && localNo <= cardCount(tag);
}
