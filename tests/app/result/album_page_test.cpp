// The album page and its cells: the short last row centred, cells past the card total
// empty and deaf, a cell's look by state and rarity, and the large card view's title
// and stars.
#include "result_fixture.h"

#include <fstream>
#include <functional>
#include <iterator>

#include "Tables.h"
#include "lib/Pro.h"
#include "rt/core/text_field.h"
#include "src/sticker/StickerFrameMC.h"
#include "src/sticker/StickerListMC.h"
#include "src/sticker/StickerMC.h"
#include "system/MyClickManager.h"

namespace {

// Checks the album's list page, its cells and the large card view through the visibility, position
// and text of their parts. useCards swaps Main's tables and Pro for new ones built from a
// shortened or edited sticker table, which lets a test choose the card total or a title; the other
// tests use the data the fixture provides. Each test has its data in place before it builds a
// page, cell or view, and calls remove() on what it built when it is done.
struct AlbumPage : resulttest::ResultFixture {
    // Keeps the first `cards` rows of the shipped sticker table (the header kept).
    void useCards(int cards, const std::function<void(std::string&)>& edit = {}) {
        std::ifstream in(ZV_SOURCE_DIR "/assets/textfile/StickerData.txt", std::ios::binary);
        std::string line, text;
        // Row 0 is the header, so the loop takes cards + 1 lines: 2 cards read 3 lines. A shorter
        // file simply ends it early.
        for (int i = 0; i <= cards && std::getline(in, line); ++i) text += line + "\n";
        // The edit receives the header as well and runs before the tables are given the text.
        if (edit) edit(text);
        // New objects for each call, so neither rows nor play data carry over from the previous
        // case.
        main->dataTables = std::make_shared<Tables>();
        for (const char* f : {"StageData.txt", "HintData.txt", "QuizData.txt"}) {
            std::ifstream t(std::string(ZV_SOURCE_DIR "/assets/textfile/") + f, std::ios::binary);
            main->dataTables->setTextData(f, std::string(std::istreambuf_iterator<char>(t), {}));
        }
        main->dataTables->setTextData("StickerData.txt", text);
        main->pro = std::make_shared<Pro>();
        main->pro->createPlayData();
        main->dataTables->loadStageData("test");
    }
};

TEST_F(AlbumPage, AShortLastRowIsCentredAndCellsPastTheTotalStayEmpty) {
    struct Case {
        int cards;              // on the last page (page 2)
        std::vector<int> xs;    // expected x of the short row's cells, from the left
    };
    // Drawn columns: −225, −75, 75, 225.
    for (const auto& c : {Case{5, {0}}, Case{6, {-75, 75}}, Case{7, {-150, 0, 150}}, Case{12, {-225, -75, 75, 225}}}) {
        SCOPED_TRACE(c.cards);
        // Page 1 takes the first 12 cards, so 7 cards on page 2 need a total of 19.
        useCards(12 + c.cards);
        auto page = std::make_shared<StickerListMC>();
        main->addChild(page);
        page->setDefaultPos(320, 200);
        page->setFirstStat(2);
        page->listEnd();
        EXPECT_DOUBLE_EQ(page->x(), StickerListMC::DISP_OUT_POS);
        EXPECT_FALSE(page->visible());
        // The number of the short row's first cell: 7 cards with 3 in the last row give 7 − 3 + 1
        // = 5, so cells 5, 6 and 7 are checked.
        const int first = c.cards - int(c.xs.size()) + 1;
        // Columns are 150 apart, so a row of n cells starts at −75 × (n − 1): −150 for three, 0
        // for one.
        for (size_t k = 0; k < c.xs.size(); ++k) EXPECT_DOUBLE_EQ(page->cell(first + int(k))->x(), c.xs[k]) << k;
        for (int i = 1; i <= StickerListMC::CELLS; ++i) {
            EXPECT_EQ(page->cell(i)->visible(), i <= c.cards) << i;
            // A cell past the total is hidden and also carries number 0, so it stands for no card.
            EXPECT_EQ(page->cell(i)->stickerNo(), i <= c.cards ? 12 + i : 0) << i;
        }
        page->remove();
        main->removeChild(page.get());
    }
}

TEST_F(AlbumPage, ACellShowsItsPictureOnlyWhenOwnedAndTheRareFrameForARareCardNotOwned) {
    // 0 means not found yet; the first card of each rarity is taken from the table.
    int rare = 0, plain = 0;
    for (int n = 1; n <= main->dataTables->getStickerMax(); ++n) {
        if (!rare && main->dataTables->getStickerRarity(n) == 3) rare = n;
        if (!plain && main->dataTables->getStickerRarity(n) == 1) plain = n;
    }
    ASSERT_TRUE(rare && plain);
    own(plain);
    struct Case {
        int no;
        bool picture, frame, rareFrame;
    };
    // The third case relies on the table: the card after the first one of rarity 1 must not be of
    // rarity 3, or it would get the rare frame.
    for (auto c : {Case{plain, true, false, false}, Case{rare, false, false, true}, Case{plain + 1, false, true, false}}) {
        SCOPED_TRACE(c.no);
        auto cell = std::make_shared<StickerMC>();
        cell->setStickerNo(c.no);
        EXPECT_EQ(at<rt::TextField>(*cell, "text_no")->text(), Pro::hoseiStickerNo(c.no));
        EXPECT_EQ(at(*cell, "mc_sticker")->visible(), c.picture);
        // A card not owned has no picture loaded at all, not just a hidden one.
        EXPECT_EQ(at(*cell, "mc_sticker")->numChildren(), c.picture ? 1 : 0);
        EXPECT_EQ(at(*cell, "mc_frame")->visible(), c.frame);
        EXPECT_EQ(at(*cell, "anim_rareFrame")->visible(), c.rareFrame);
        const int rarity = main->dataTables->getStickerRarity(c.no);
        for (int s = 1; s <= 3; ++s)
            EXPECT_EQ(cell->findByPath("mc_rarityStar" + std::to_string(s))->visible(), s <= rarity) << s;
        // Result mode hides the number and the stars. Star 1 is enough to check, as it was visible
        // for every rarity here.
        cell->enableResultMode();
        EXPECT_FALSE(at<rt::TextField>(*cell, "text_no")->visible());
        EXPECT_FALSE(cell->findByPath("mc_rarityStar1")->visible());
        cell->remove();
    }
}

TEST_F(AlbumPage, TheLargeViewCentresItsStarsAndShrinksATitleTooWideForItsField) {
    // Card 1 gets a title far wider than the drawn field; card 2 keeps a short one.
    const std::string longTitle = "とてもとてもとてもとても長いカードのタイトル";
    useCards(2, [&](std::string& text) {
        const size_t row = text.find('\n') + 1;
        // Starts behind the header's line end and skips three tabs, so the fourth column of card 1
        // is replaced up to its next tab. The name check further down confirms that this column is
        // the title.
        size_t at = row;
        for (int tab = 0; tab < 3; ++tab) at = text.find('\t', at) + 1;
        text.replace(at, text.find('\t', at) - at, longTitle);
    });
    auto view = std::make_shared<StickerFrameMC>();
    auto title = at<rt::TextField>(*view, "text_title");
    // Read before any card is set, as a wide title changes the size.
    const double drawnSize = title->defaultTextFormat().size;
    view->setSticker(2);
    // Card 2 is set first so that there is text to measure; a width of 0 means no font, and the
    // sizes below could not be judged.
    if (title->textWidth() <= 0) GTEST_SKIP() << "no font to measure titles with";
    ASSERT_EQ(main->dataTables->getStickerName(1), longTitle);
    view->setSticker(1);
    EXPECT_DOUBLE_EQ(title->defaultTextFormat().size, drawnSize - 5);
    EXPECT_DOUBLE_EQ(title->defaultTextFormat().letterSpacing, 0);
    EXPECT_NEAR(title->x() + title->width() / 2, 0, 1);
    // The view is reused, so a size reduced for one card must not stay for the next.
    view->setSticker(2);
    EXPECT_DOUBLE_EQ(title->defaultTextFormat().size, drawnSize);

    view->remove();
}

TEST_F(AlbumPage, TheStarsShownStayCentredOnTheLargeView) {
    auto view = std::make_shared<StickerFrameMC>();
    auto star = [&](int i) { return view->findByPath("mc_rarityStar" + std::to_string(i)); };
    // Drawn at −40, 0 and 40.
    const std::vector<std::vector<double>> expected = {{0}, {-20, 20}, {-40, 0, 40}};
    // One view goes through all rarities, so positions have to be worked out from the drawn ones
    // each time; shifts that added up would fail from rarity 2 on.
    for (int rarity = 1; rarity <= 3; ++rarity) {
        SCOPED_TRACE(rarity);
        int no = 0;
        for (int n = 1; n <= main->dataTables->getStickerMax() && !no; ++n)
            if (main->dataTables->getStickerRarity(n) == rarity) no = n;
        ASSERT_TRUE(no);
        view->setSticker(no);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(star(i)->visible(), i <= rarity) << i;
            if (i <= rarity) {
                // Stars are 40 apart, so the first stands at −20 × (rarity − 1): −20 for two
                // stars. Hidden stars may stand anywhere.
                EXPECT_DOUBLE_EQ(star(i)->x(), expected[size_t(rarity - 1)][size_t(i - 1)]) << i;
            }
        }
    }
    view->remove();
}

}  // namespace
