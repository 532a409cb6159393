// The picture the certificate shares is the certificate the screen shows.
#include "pop_fixture.h"
#include "shown_checks.h"
#include "src/pop/CardCompletePop.h"

namespace {

// Opens the certificate dialog and compares the picture it prepared for sharing with the
// certificate frame on the screen. The comparison yields a text that is empty when both agree; the
// second test spoils the drawing to show that a difference is noticed.
struct SharePictureTest : poptest::PopFixture {
    std::shared_ptr<CardCompletePop> openCertificate() {
        auto pop = std::make_shared<CardCompletePop>();
        main->addChild(pop);
        pop->popOpen();
        frames(12);
        return pop;
    }
    std::string differs(CardCompletePop& pop) {
        auto frame = pop.findByPath("mc_dialog.mc_certificateFrame");
        // A missing part gives a text too, so the check for equality cannot pass with nothing
        // compared.
        if (!frame || !pop.shareBmd) return "no certificate or no shared picture";
        return zvtest::sharedPictureDiffers(*frame, *pop.shareBmd);
    }
};

}  // namespace

TEST_F(SharePictureTest, TheCertificateSharedIsTheOneOnScreen) {
    auto pop = openCertificate();
    EXPECT_EQ(differs(*pop), "");
    pop->remove();
}

// A certificate drawn off its origin loses its top to the shift by half its size.
TEST_F(SharePictureTest, ACertificateDrawnOffItsOriginIsFound) {
    nlohmann::json def = *rt->assets().definition("CardCompletePop");
    // Works on a copy, which must be registered before the dialog is created. The 440 high paper
    // starts at -250 instead of -220, so a shift by half its height, 220, leaves its top at -30,
    // above the picture.
    for (auto& c : def["children"][1]["children"])
        if (c.value("name", "") == "mc_certificateFrame")
            for (auto& part : c["children"])
                if (part.value("name", "") == "mc_paper") part["rect"] = nlohmann::json::array({-220, -250, 440, 440});
    rt->assets().addSymbol("CardCompletePop", def);
    auto pop = openCertificate();
    EXPECT_NE(differs(*pop).find("pixels of the shared picture differ from the screen"), std::string::npos) << differs(*pop);
    pop->remove();
}
