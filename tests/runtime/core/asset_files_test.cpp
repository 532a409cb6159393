// Asset files that cannot be used: the loader refuses them with a message naming the
// file and the field, the lint reports the same, and nothing aborts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>

#include "rt/core/assets.h"
#include "rt/core/runtime.h"
#include "temp_runtime.h"

using namespace rt;

namespace {

// One row of the parameter table below. The message is matched as a substring, so a row may give
// just the start of the expected line, as "bitmaps.json: X: \"w\" must be" does, and leave the
// rest of the wording free to change.
struct BadAsset {
    const char* name;
    const char* file;     // under the assets folder
    const char* content;
    const char* message;  // in the loader's log line and in the lint
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing case
// shows its name instead of a dump of the struct's bytes.
void PrintTo(const BadAsset& c, std::ostream* os) { *os << c.name; }

// Creates the parent folders first, so nested names such as symbols/chain/C0.json need no
// preparation. The unnamed stream closes at the end of its statement, so the text is flushed
// before a library reads the file. Writing the same name again replaces the earlier content.
void write(const std::filesystem::path& assets, const std::string& file, const std::string& text) {
    std::filesystem::create_directories((assets / file).parent_path());
    std::ofstream(assets / file) << text;
}

// A runtime whose assets folder holds three good files and the one bad file of the current row.
// The setup callback fills the folder while the fixture is being constructed; GetParam can already
// be called there, since the framework sets the parameter before it makes the fixture.
struct BadAssetFiles : ::testing::TestWithParam<BadAsset> {
    zvtest::TempRuntime rt{zvtest::TempRuntime::Setup{{}, [](const std::filesystem::path& assets) {
        // What the bad files refer to.
        write(assets, "symbols/Ok.json", R"({"children": [{"name": "p", "kind": "picture", "rect": [0, 0, 4, 4]}]})");
        write(assets, "bitmaps.json", R"({"B": {"w": 8, "h": 8}})");
        write(assets, "sounds.json", R"({"S": {"ms": 100}})");
        // Written last on purpose: a row for bitmaps.json or sounds.json overwrites the good table
        // above. That is why the bitmap rows carry their own copy of B, which the test expects to
        // stay usable.
        write(assets, GetParam().file, GetParam().content);
    }}};
};

}  // namespace

// Asks the library for the bad entry through the calls that fit its kind of file, then looks for
// the row's message in the log, and last in both problem lists.
TEST_P(BadAssetFiles, AreRefusedNamingFileAndField) {
    const BadAsset& c = GetParam();
    AssetLibrary& lib = rt->assets();
    std::string file = c.file;
    // A prefix test: rfind with position 0 can match nowhere but at the start of the string.
    if (file.rfind("symbols/", 0) == 0) {
        std::string symbol = std::filesystem::path(file).stem().string();
        EXPECT_EQ(lib.createClip(symbol), nullptr);
        auto mc = std::make_shared<MovieClip>();
        EXPECT_FALSE(lib.populate(*mc, symbol));
        // The file is refused as a whole. Several rows, such as ChildXAsText, do place a child
        // named p, yet p still counts as missing because nothing of a refused symbol can be relied
        // on.
        EXPECT_EQ(lib.missingNames(symbol, {"p"}), std::vector<std::string>{"p"});
    } else if (file == "bitmaps.json") {
        EXPECT_FALSE(lib.bitmapSpec("X"));
        EXPECT_EQ(lib.bitmapData("X"), nullptr);
        // Tables are refused entry by entry, unlike symbols: X fails while B from the same file
        // still gives its pixels.
        EXPECT_TRUE(lib.bitmapData("B")) << "the other bitmaps stay usable";
    } else {
        EXPECT_FALSE(lib.soundSpec("X"));
        EXPECT_EQ(lib.createSound("X"), nullptr);
    }
    // This has to come before the lint calls below, so that a matching line can have come from
    // loading and using the entry and not from linting it.
    EXPECT_TRUE(rt->log().contains(c.message)) << testing::PrintToString(rt->log().lines());
    // The lint reports it, among the problems that leave the file unusable.
    for (const auto& problems : {lib.lint(), lib.unusable()})
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const std::string& p) { return p.find(c.message) != std::string::npos; }))
            << testing::PrintToString(problems);
}

// Mistakes the loader builds around are the lint's alone.
TEST(AssetMistakes, AreLintedButLeaveTheFilesUsable) {
    // Three mistakes in two files: a label on frame 9 of a clip with 2 frames, a second child
    // named a, and a sound that lasts 0 ms.
    zvtest::TempRuntime rt{zvtest::TempRuntime::Setup{{}, [](const std::filesystem::path& assets) {
        write(assets, "symbols/M.json", R"({"frames": 2, "labels": {"late": 9},
            "children": [{"name": "a", "rect": [0, 0, 4, 4]}, {"name": "a", "rect": [0, 0, 4, 4]}]})");
        write(assets, "sounds.json", R"({"S": {"ms": 0}})");
    }}};
    // The mistakes must show up in lint() alone. If they reached unusable(), a file the loader can
    // still build from would count as broken.
    EXPECT_EQ(rt->assets().unusable(), std::vector<std::string>{});
    EXPECT_EQ(rt->assets().lint().size(), 3u) << testing::PrintToString(rt->assets().lint());
    EXPECT_TRUE(rt->assets().createClip("M"));
}

// The last argument turns a row's name into the test's name, so names have to be unique and made
// of letters, digits or underscores. Number rows go past a limit their message states: 1e12 frames
// against 100000, or a width of 100000 against 4096. Most other rows put a value of the wrong type
// in one field. The message's path leads to the child at fault, so X.in.t is child t of the inline
// clip in of symbol X.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAssetFiles,
    ::testing::Values(
        BadAsset{"FramesAsText", "symbols/X.json", R"({"frames": "10"})",
                 "symbols/X.json: X: \"frames\" must be a whole number from 1 to 100000, not string"},
        BadAsset{"FramesHuge", "symbols/X.json", R"({"frames": 1e12})", "symbols/X.json: X: \"frames\" must be"},
        BadAsset{"LabelAsText", "symbols/X.json", R"({"frames": 2, "labels": {"a": "2"}})",
                 "symbols/X.json: X: \"labels\" must be"},
        BadAsset{"ChildXAsText", "symbols/X.json",
                 R"({"children": [{"name": "p", "kind": "picture", "rect": [0, 0, 4, 4], "x": "3"}]})",
                 "symbols/X.json: X.p: \"x\" must be a number, not string"},
        BadAsset{"RectOfTexts", "symbols/X.json", R"({"children": [{"name": "p", "rect": ["a", 0, 4, 4]}]})",
                 "symbols/X.json: X.p: \"rect\" must be a number"},
        BadAsset{"KeyFrameAsText", "symbols/X.json",
                 R"({"children": [{"name": "p", "rect": [0, 0, 4, 4], "keys": [{"frame": "1"}]}]})",
                 "symbols/X.json: X.p: \"frame\" must be"},
        BadAsset{"SpanOfTexts", "symbols/X.json",
                 R"({"children": [{"name": "p", "rect": [0, 0, 4, 4], "present": [["1", 2]]}]})",
                 "symbols/X.json: X.p: \"present\" must be"},
        BadAsset{"InlineClipChild", "symbols/X.json",
                 R"({"children": [{"name": "in", "kind": "clip", "children": [{"name": "t", "kind": "text", "rect": [0, 0, 9, 9], "text": 5}]}]})",
                 "symbols/X.json: X.in.t: \"text\" must be a text, not number"},
        BadAsset{"ScriptTargetNotAName", "symbols/X.json", R"({"scripts": [{"frame": 1, "do": [{"hide": 3}]}]})",
                 "symbols/X.json: X: \"hide\" must name a child"},
        BadAsset{"ChildrenNotAList", "symbols/X.json", R"({"children": {"a": 1}})",
                 "symbols/X.json: X: \"children\" must be a list"},
        BadAsset{"SymbolNotAnObject", "symbols/X.json", R"([1, 2])", "symbols/X.json: X: a symbol must be an object"},
        BadAsset{"ContainsItself", "symbols/X.json", R"({"children": [{"name": "me", "kind": "clip", "symbol": "X"}]})",
                 "symbol X contains itself (X → X)"},
        BadAsset{"ContainsItselfInline", "symbols/X.json",
                 R"({"children": [{"name": "in", "kind": "clip", "children": [{"name": "me", "kind": "clip", "symbol": "X"}]}]})",
                 "symbol X contains itself (X → X)"},
        BadAsset{"BitmapHuge", "bitmaps.json", R"({"B": {"w": 8, "h": 8}, "X": {"w": 100000, "h": 100000}})",
                 "bitmaps.json: X: \"w\" must be a whole number from 1 to 4096, not 100000"},
        BadAsset{"BitmapSizeAsText", "bitmaps.json", R"({"B": {"w": 8, "h": 8}, "X": {"w": "8", "h": 8}})",
                 "bitmaps.json: X: \"w\" must be"},
        BadAsset{"BitmapNotAnObject", "bitmaps.json", R"({"B": {"w": 8, "h": 8}, "X": 7})",
                 "bitmaps.json: X: a bitmap must be an object"},
        BadAsset{"SoundKindUnknown", "sounds.json", R"({"X": {"ms": 100, "kind": "speech"}})",
                 "sounds.json: X: \"kind\" must be effect, music or silence, not \"speech\""},
        BadAsset{"SoundLengthAsText", "sounds.json", R"({"X": {"ms": "100"}})", "sounds.json: X: \"ms\" must be"},
        BadAsset{"SoundTooLong", "sounds.json", R"({"X": {"ms": 3600000}})", "sounds.json: X: \"ms\" must be"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cycle through another symbol is refused wherever the build starts, and the lint
// names it once per symbol it closes on.
TEST(AssetCycles, TwoSymbolsContainingEachOtherAreRefused) {
    // A places B and B places A, so neither file is wrong by itself; the cycle shows once one
    // symbol is followed into the other.
    zvtest::TempRuntime rt{zvtest::TempRuntime::Setup{{}, [](const std::filesystem::path& assets) {
        write(assets, "symbols/A.json", R"({"children": [{"name": "b", "kind": "clip", "symbol": "B"}]})");
        write(assets, "symbols/B.json", R"({"children": [{"name": "a", "kind": "clip", "symbol": "A"}]})");
    }}};
    EXPECT_EQ(rt->assets().createClip("A"), nullptr);
    // The path in the message starts at the symbol that was asked for and ends where it comes
    // round again: A, B, A.
    EXPECT_TRUE(rt->log().contains("symbols/A.json: symbol A contains itself (A → B → A)"));
    auto problems = rt->assets().lint();
    EXPECT_NE(std::find(problems.begin(), problems.end(), "symbols/A.json: symbol A contains itself (A → B → A)"),
              problems.end())
        << testing::PrintToString(problems);
    // A later build of an unrelated path starts clean.
    EXPECT_EQ(rt->assets().createClip("B"), nullptr);
    // The path starts at B this time, which shows that the refused build of A left none of its own
    // steps behind.
    EXPECT_TRUE(rt->log().contains("symbols/B.json: symbol B contains itself (B → A → B)"));
}

// docs/assets.md's examples are files the loader takes as they stand: its symbol, its
// bitmaps and its sounds lint clean and build.
TEST(AssetDocs, ExamplesLoadAsWritten) {
    std::ifstream in(std::filesystem::path(ZV_SOURCE_DIR) / "docs" / "assets.md");
    std::vector<std::string> blocks;
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        // A fence line either opens or closes a block, and the flag tells which. For a block in
        // another language the opening line leaves the flag false, and its bare closing fence does
        // not equal "```json", so the flag stays false and nothing is collected.
        if (line.rfind("```", 0) == 0) {
            if (inside) blocks.push_back(block);
            inside = !inside && line == "```json";
            // Cleared at both kinds of fence, so that a block starts empty and holds no lines of
            // the one before it.
            block.clear();
        } else if (inside) {
            block += line + "\n";
        }
    }
    // An ASSERT, because the setup below indexes blocks 0 to 2 and would read past the end of a
    // shorter list. The order of the blocks in the document matters too: symbol, bitmaps, sounds.
    ASSERT_EQ(blocks.size(), 3u) << "the symbol, the bitmaps and the sounds";

    zvtest::TempRuntime rt{zvtest::TempRuntime::Setup{{}, [&](const std::filesystem::path& assets) {
        write(assets, "symbols/Example.json", blocks[0]);
        write(assets, "bitmaps.json", blocks[1]);
        write(assets, "sounds.json", blocks[2]);
        // Taken from the project's real assets, not written out here. It lands directly in symbols
        // instead of symbols/system, which makes no difference to its name, as a symbol goes by
        // its file name whatever subfolder holds it.
        std::filesystem::copy_file(std::filesystem::path(ZV_SOURCE_DIR) / "assets/symbols/system/LoadingFace.json",
                                   assets / "symbols" / "LoadingFace.json");
    }}};
    EXPECT_EQ(rt->assets().lint(), std::vector<std::string>{});
    auto mc = rt->assets().createClip("Example");
    ASSERT_TRUE(mc);
    EXPECT_EQ(mc->totalFrames(), 18);
    // A dot steps into a child: anim_a.dot asks for dot inside anim_a. An empty result means that
    // all the names were found.
    EXPECT_TRUE(rt->assets().missingNames("Example", {"mc_bg", "_in", "anim_a.dot", "hitArea_use1", "txt_title", "bmp"})
                    .empty());
    for (const char* b : {"ITEM_BMP_RAIN_1", "hitAreaDummyBmp", "JishaCloseBtn"}) EXPECT_TRUE(rt->assets().bitmapData(b)) << b;
    for (const char* s : {"SE_BUTTON", "BGM_MAIN", "SE_NONE"}) EXPECT_TRUE(rt->assets().createSound(s)) << s;
    // Kept for the end, so that it also covers warnings from building the clip, the bitmaps and
    // the sounds above, not just from the lint.
    EXPECT_FALSE(rt->log().contains("<WARNING>")) << testing::PrintToString(rt->log().lines());
}

// Data nested past the limits is refused before anything recurses through it, both
// within one file and through symbols placing each other; the limits themselves build.
TEST(AssetNesting, DeepDataIsRefusedWithoutRecursingThroughIt) {
    // Builds the text of a symbol with the given number of clips inside one another. A depth of 1
    // gives {"frames": 1, "children": [{"kind": "clip", "name": "c", "children": []}]}. Every clip
    // adds two levels of brackets, an object and a list, to the two of the symbol itself.
    auto inlineClips = [](int depth) {
        std::string s = R"({"frames": 1, "children": [)";
        for (int i = 0; i < depth; ++i) s += R"({"kind": "clip", "name": "c", "children": [)";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s + "]}";
    };
    // Writes length symbols that each place the next, then an empty one to end the chain. A length
    // of 31 gives C0 to C31, which is 32 symbols and so just within the limit of 32 that the
    // refusal message names.
    auto chain = [](const std::filesystem::path& assets, int length) {
        for (int i = 0; i < length; ++i)
            write(assets, "symbols/chain/C" + std::to_string(i) + ".json",
                  R"({"children": [{"kind": "clip", "name": "c", "symbol": "C)" + std::to_string(i + 1) + R"("}]})");
        write(assets, "symbols/chain/C" + std::to_string(length) + ".json", "{}");
    };
    // The make functions are kept as std::function because they capture the two helpers above. A
    // clip depth of 33 comes to 2 + 2 * 33 = 68 levels of brackets, well under 100, so its refusal
    // comes from the separate limit on nested clips; 50,000 clips run into the bracket limit
    // first.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* symbol;
        const char* problem;  // "" = usable
    } cases[] = {
        {"50,000 inline clips", [&](auto& a) { write(a, "symbols/Deep.json", inlineClips(50000)); }, "Deep",
         "Deep: Deep.json: nests deeper than 100 levels"},
        {"50,000 nested lists", [&](auto& a) { write(a, "symbols/Deep.json", std::string(50000, '[') + std::string(50000, ']')); },
         "Deep", "nests deeper than 100 levels"},
        {"brackets inside a text do not count",
         [&](auto& a) { write(a, "symbols/Deep.json", R"({"children": [{"name": ")" + std::string(500, '[') + R"(", "rect": [0, 0, 1, 1]}]})"); },
         "Deep", ""},
        {"33 inline clips", [&](auto& a) { write(a, "symbols/Deep.json", inlineClips(33)); }, "Deep", "nests too deep"},
        {"32 inline clips", [&](auto& a) { write(a, "symbols/Deep.json", inlineClips(32)); }, "Deep", ""},
        {"a chain of 2,000 symbols", [&](auto& a) { chain(a, 2000); }, "C0", "symbols nest deeper than 32"},
        {"a chain of 31 symbols", [&](auto& a) { chain(a, 31); }, "C0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime and folder for each case, since most cases write the same
        // symbols/Deep.json and must not see what an earlier case left or loaded.
        zvtest::TempRuntime rt{zvtest::TempRuntime::Setup{{}, c.make}};
        // Asked before the clip is built, so the problem has to be found by the check itself and
        // not by a failed build.
        auto problems = rt->assets().unusable();
        auto clip = rt->assets().createClip(c.symbol);
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(problems, std::vector<std::string>{});
            EXPECT_NE(clip, nullptr);
        } else {
            // Must stop the test here: front() on an empty vector is undefined.
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
            EXPECT_EQ(clip, nullptr);
        }
    }
}

// Files the game opens besides its symbols, and the symbols it builds by name, join
// the same check.
TEST(AssetLaunchCheck, CoversTextFilesAndRequiredSymbols) {
    zvtest::TempRuntime rt{zvtest::TempRuntime::Setup{{}, [](const std::filesystem::path& assets) {
        // Pop places Inner under the name a, and Inner places b, so the path a.b asked for below
        // leads through two files.
        write(assets, "symbols/pop/Pop.json", R"({"children": [{"name": "a", "kind": "clip", "symbol": "Inner"}]})");
        write(assets, "symbols/Inner.json", R"({"children": [{"name": "b", "rect": [0, 0, 1, 1]}]})");
        write(assets, "textfile/Good.txt", "fine");
        write(assets, "textfile/Bad.txt", "broken");
        // A folder with a text file's name: the path exists, yet there is no text to read, and it
        // must be reported just like the missing file.
        std::filesystem::create_directories(assets / "textfile/Folder.txt");
    }}};
    auto& lib = rt->assets();
    // The caller's own check of a text: it returns the problems it found, and an empty list
    // accepts the file. The library puts the file's name in front, which gives "textfile/Bad.txt:
    // row 1: ..." below.
    auto refuseBroken = [](const std::string& text) {
        return text == "broken" ? std::vector<std::string>{"row 1: \"x\" must be a number"} : std::vector<std::string>{};
    };
    // Clean at first, although Bad.txt is already in the folder: a text file is not looked at
    // until checkTextFile names it.
    EXPECT_EQ(lib.unusable(), std::vector<std::string>{});
    for (const char* f : {"textfile/Good.txt", "textfile/Bad.txt", "textfile/Missing.txt", "textfile/Folder.txt"})
        lib.checkTextFile(f, refuseBroken);
    lib.requireSymbol("Pop", {"a", "a.b"});
    lib.requireSymbol("Inner", {"c"});
    lib.requireSymbol("Gone");
    auto problems = lib.unusable();
    // Sorted so that the comparison does not depend on the order in which the library lists its
    // problems.
    std::sort(problems.begin(), problems.end());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "symbols/Gone.json: the symbol Gone is missing",
                            "symbols/Inner.json: Inner places no c",
                            "textfile/Bad.txt: row 1: \"x\" must be a number",
                            "textfile/Folder.txt: cannot be read",
                            "textfile/Missing.txt: cannot be read",
                        }));
    // The same five and no more: what was found by the calls above is part of the lint too, and
    // asking a second time adds no duplicates.
    EXPECT_EQ(lib.lint().size(), problems.size());
}

// Symbol files are read when first asked for; what a file that cannot be read, or a
// second file of the same name, means is the same whichever question comes first.
TEST(AssetReading, UnreadableAndDuplicateFilesMeanTheSameInAnyOrder) {
    enum class First { Lint, Use, Names };
    // Each order of questions gets a fresh runtime, because a library that has already read its
    // files can no longer show what the first question does.
    for (First first : {First::Lint, First::Use, First::Names}) {
        SCOPED_TRACE(int(first));
        zvtest::TempRuntime rt{zvtest::TempRuntime::Setup{{}, [](const std::filesystem::path& assets) {
            write(assets, "symbols/a/Ok.json", R"({"children": [{"name": "p", "kind": "picture", "rect": [0, 0, 4, 4]}]})");
            // This file is bad in itself as well, since its frames value is a text. As the second
            // Ok it is set aside, so it adds the duplicate problem but none about frames.
            write(assets, "symbols/b/Ok.json", R"({"frames": "not used"})");
            write(assets, "symbols/Broken.json", R"({"frames": )");
        }}};
        AssetLibrary& lib = rt->assets();
        std::vector<std::string> problems;
        // A file that cannot be parsed behaves as if the name did not exist: no clip, no
        // definition, and the log line an unknown name gets.
        auto use = [&] {
            EXPECT_TRUE(lib.createClip("Ok")) << "the first file of a name counts";
            EXPECT_EQ(lib.createClip("Broken"), nullptr);
            EXPECT_TRUE(rt->log().contains("no symbol named Broken"));
            EXPECT_FALSE(lib.hasSymbol("Broken"));
            EXPECT_EQ(lib.definition("Broken"), nullptr);
        };
        auto names = [&] { EXPECT_EQ(lib.symbolNames(), std::vector<std::string>{"Ok"}); };
        if (first == First::Lint) problems = lib.lint();
        if (first == First::Use) use();
        if (first == First::Names) names();
        // The lint runs once in each order, either before or after the other question, and its
        // result is checked by the same expectations below.
        if (first != First::Lint) problems = lib.lint();
        use();
        names();
        auto has = [&](const std::string& text) {
            return std::any_of(problems.begin(), problems.end(),
                               [&](const std::string& p) { return p.find(text) != std::string::npos; });
        };
        // One problem for Broken.json and one for the duplicate; a third would mean that the
        // contents of b/Ok.json had been judged.
        EXPECT_EQ(problems.size(), 2u) << testing::PrintToString(problems);
        EXPECT_TRUE(has("Broken: Broken.json: ")) << testing::PrintToString(problems);
        EXPECT_TRUE(has("b/Ok.json: a second symbol named Ok")) << testing::PrintToString(problems);
        EXPECT_EQ(lib.unusable(), problems);
    }
}
