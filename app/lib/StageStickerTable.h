#pragma once
// How many cards each stage's script reserves, by stage tag: the stage's card rows in
// the card table carry local numbers 1 to this count (the GOOD card is 1). The stage
// scripts reserve only local numbers within it, and the shipped card table must hold
// exactly this many rows per stage.
#include <string>
#include <vector>

class StageStickerTable {
public:
    StageStickerTable() = delete;

    struct Entry {
        const char* tag;
        int cards;
    };

    // Every stage of the shipped stage table, in stage-number order.
    static const std::vector<Entry>& entries();
    // The count for a stage tag; -1 for a tag the table does not know.
    static int cardCount(const std::string& tag);
    // Whether a stage with this tag may reserve the card with this local number.
    static bool isReservable(const std::string& tag, int localNo);
};
