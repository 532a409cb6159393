/*
 * Lays out one album page of card cells and turns a released cell into an album number for the
 * scene to pick up. setFirstStat gives the cells their numbers and taps and records the column
 * positions; listEnd needs that page number and those positions, so it comes after. Cells past the
 * last card get neither number nor tap.
 */
#include "src/sticker/StickerListMC.h"

#include "Main.h"
#include "Tables.h"
#include "lib/ConstantTag.h"
#include "src/sticker/StickerMC.h"
#include "system/MyClickManager.h"
#include "tessary/utility/McUtil.h"

std::vector<std::string> StickerListMC::requiredNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= CELLS; ++i) names.push_back("mc_sticker" + std::to_string(i));
    return names;
}

StickerListMC::StickerListMC() : rt::SymbolClip(CLASS_NAME, requiredNames()) {
    // Cells are counted from 1 like their clip names, so slot 0 stays empty and loops over the
    // whole array have to test for null.
    for (int i = 1; i <= CELLS; ++i) cells_[size_t(i)] = requiredChild<StickerMC>("mc_sticker" + std::to_string(i));
}

void StickerListMC::setFirstStat(int no) {
    Main* m = Main::getInstance();
    listNo = no;
    // Read before listEnd moves any cell, as it uses these columns to place a short row.
    pos2X = cells_[2]->x();
    pos3X = cells_[3]->x();
    pos4X = cells_[4]->x();
    if (no == 1) {
        setPosition(defaultPosX, defaultPosY);
        setVisible(true);
    } else {
        setPosition(DISP_OUT_POS, defaultPosY);
        setVisible(false);
    }
    const int total = m->dataTables->getStickerMax();
    for (int i = 1; i <= CELLS; ++i) {
        // Page 3, cell 5 gives (3 - 1) * 12 + 5 = 29.
        const int n = (no - 1) * CELLS + i;
        if (n > total) continue;
        auto cell = cells_[size_t(i)];
        m->myClickManager->addEventListenerDownUp(cell, [](rt::MouseEvent&) {}, [this, n](rt::MouseEvent&) {
            stickerPopCallFlg = n;
        });
        m->myClickManager->addEventListenerOut(cell, [](rt::MouseEvent&) {});
        m->myClickManager->setKey(cell, n);
        m->myClickManager->setKeySUB(cell, i);
        cell->setMouseChildren(false);
        cell->setStickerNo(n);
    }
}

void StickerListMC::listEnd() {
    const int total = Main::getInstance()->dataTables->getStickerMax();
    // With 30 cards, page 3 has 36 - 30 = 6 spare cells, so 7 to 12 are hidden and 6 are shown. In
    // rows of four that leaves a short row of 2 starting at cell 5, and cells 5 and 6 move to the
    // second and third columns. A full last row gives 0 and nothing moves.
    const int spare = listNo * CELLS - total;
    for (int i = CELLS - spare + 1; i <= CELLS; ++i)
        if (i >= 1) cells_[size_t(i)]->setVisible(false);
    const int shown = CELLS - spare;
    const int line = ConstantTag::ONE_LINE_MAX;
    const int shortRow = shown % line;
    const int first = shown - shortRow + 1;  // first cell of the short row
    if (shortRow == 1) {
        cells_[size_t(first)]->setX(0);
    } else if (shortRow == 2) {
        cells_[size_t(first)]->setX(pos2X);
        cells_[size_t(first + 1)]->setX(pos3X);
    } else if (shortRow == 3) {
        // The distance between two columns, used to spread three cells around x 0.
        const double d = pos4X - pos3X;
        cells_[size_t(first)]->setX(-d);
        cells_[size_t(first + 1)]->setX(0);
        cells_[size_t(first + 2)]->setX(d);
    }
}

void StickerListMC::playLoop() {
    for (auto& c : cells_)
        if (c && c->stickerNo() > 0) c->playLoop();
}

void StickerListMC::remove() {
    for (auto& c : cells_)
        if (c) {
            // The tap handlers point to this page, so they are taken off before the cells are
            // dropped.
            Main::getInstance()->myClickManager->removeEventListenerAll(c);
            c->remove();
        }
    cells_ = {};
    removeChildren();
}
