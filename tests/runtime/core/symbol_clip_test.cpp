// Clips bound to a symbol, and symbols kept in subfolders.
#include <gtest/gtest.h>

#include <fstream>

#include "rt/core/assets.h"
#include "rt/core/symbol_clip.h"
#include "rt/core/text_field.h"
#include "temp_runtime.h"

namespace {

// Creates the missing folders first, since opening a file does not. The stream is a temporary, so
// the file is flushed and closed when the statement ends and can be read right after.
void write(const std::filesystem::path& file, const std::string& json) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
}

// A dialog whose button lives in a nested symbol, present from frame 2 only.
zvtest::TempRuntime dialogRuntime() {
    return zvtest::TempRuntime(zvtest::TempRuntime::Setup{{}, [](const std::filesystem::path& assets) {
        // "present" limits the panel to frames 2 to 3. The label has none and is there on frame 1
        // as well.
        write(assets / "symbols" / "pop" / "Dialog.json", R"({"frames": 3, "children": [
            {"name": "panel", "kind": "clip", "symbol": "Panel", "present": [[2, 3]]},
            {"name": "label", "kind": "text", "rect": [0, 0, 10, 10], "text": "x"}]})");
        // Sits one folder deeper than the dialog, which still refers to it by the bare name Panel.
        write(assets / "symbols" / "pop" / "parts" / "Panel.json",
              R"({"children": [{"name": "button_yes", "kind": "tapArea", "rect": [0, 0, 10, 10]}]})");
    }});
}

// Fixes the symbol name and lets the tests choose the required names. The using line makes
// requiredChild callable from them.
class Dialog : public rt::SymbolClip {
public:
    explicit Dialog(std::vector<std::string> names) : rt::SymbolClip("Dialog", names) {}
    using rt::SymbolClip::requiredChild;
};

}  // namespace

TEST(SymbolClip, FillsFromItsSymbolWhenEveryRequiredNameIsPlaced) {
    // The runtime must exist before a clip is built. Naming it rt does not hide the namespace,
    // because variables are ignored when a name before :: is looked up.
    auto rt = dialogRuntime();
    // A name counts when the symbol places it on some frame, through nested symbols.
    auto d = std::make_shared<Dialog>(std::vector<std::string>{"panel", "panel.button_yes", "label"});
    EXPECT_EQ(d->symbol(), "Dialog");
    EXPECT_EQ(d->name(), "Dialog");
    EXPECT_EQ(d->totalFrames(), 3);
    EXPECT_NE(d->requiredChild<rt::TextField>("label"), nullptr);
    // The constructor accepted the panel while the clip stood on frame 1, but fetching it needs a
    // frame that places it.
    d->gotoAndStop(2);
    EXPECT_NE(d->requiredChild<rt::MovieClip>("panel.button_yes"), nullptr);
}

TEST(SymbolClip, AMissingSymbolOrChildIsAnErrorNamingBoth) {
    auto rt = dialogRuntime();
    // An empty child means that the symbol itself is missing. A bare button_yes fails because that
    // button exists only inside panel, and label.inner because a text has nothing placed inside
    // it.
    struct Case {
        std::string symbol;
        std::vector<std::string> names;
        std::string child, message;
    } cases[] = {
        {"Nowhere", {}, "", "no symbol named Nowhere"},
        {"Dialog", {"panel", "button_yes"}, "button_yes", "symbol Dialog has no child button_yes"},
        {"Dialog", {"panel.button_no"}, "panel.button_no", "symbol Dialog has no child panel.button_no"},
        {"Dialog", {"label.inner"}, "label.inner", "symbol Dialog has no child label.inner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            rt::SymbolClip clip(c.symbol, c.names);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "no error";
        } catch (const rt::AssetError& e) {
            EXPECT_EQ(e.symbol(), c.symbol);
            EXPECT_EQ(e.child(), c.child);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(SymbolClip, ARequiredChildOfTheWrongKindOrAbsentOnThisFrameIsAnError) {
    auto rt = dialogRuntime();
    // No names are required, so construction succeeds and only the calls below can throw.
    Dialog d({});
    EXPECT_THROW(d.requiredChild<rt::MovieClip>("label"), rt::AssetError);
    // "panel" is placed from frame 2; the clip stands on frame 1.
    EXPECT_THROW(d.requiredChild<rt::MovieClip>("panel"), rt::AssetError);
}

TEST(SymbolClip, WithoutARuntimeTheSymbolIsMissing) {
    // No TempRuntime is made in this test, so there is no library to find Dialog in.
    EXPECT_THROW(rt::SymbolClip("Dialog"), rt::AssetError);
}

TEST(SymbolFolders, SymbolsAreNamedByFileWhateverTheirFolder) {
    zvtest::TempRuntime rt(zvtest::TempRuntime::Setup{{}, [](const std::filesystem::path& assets) {
        write(assets / "symbols" / "Top.json", R"({})");
        write(assets / "symbols" / "stage" / "RAIN" / "STAGE_RAIN.json", R"({"frames": 4})");
        write(assets / "symbols" / "stage" / "RAIN" / "notes.txt", "not a symbol");
        write(assets / "symbols" / "pop" / "Twice.json", R"({})");
        write(assets / "symbols" / "select" / "Twice.json", R"({})");
    }});
    auto& lib = rt->assets();
    // Folders do not become part of a name, the text file is passed over, and Twice is listed
    // once.
    EXPECT_EQ(lib.symbolNames(), (std::vector<std::string>{"STAGE_RAIN", "Top", "Twice"}));
    EXPECT_EQ(lib.createClip("STAGE_RAIN")->totalFrames(), 4);
    // The second file of one name is reported, the first kept.
    auto problems = lib.lint();
    // An assertion that stops the test, as the lines below read the first entry.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    // Both files hold the same empty object, so only this message shows that the one in pop was
    // kept.
    EXPECT_NE(problems[0].find("select/Twice.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("a second symbol named Twice"), std::string::npos) << problems[0];

    // A further folder adds its symbols to the library.
    write(rt.dir() / "more" / "Extra.json", R"({"frames": 2})");
    lib.loadSymbols(rt.dir() / "more");
    EXPECT_TRUE(lib.hasSymbol("Extra"));
}
