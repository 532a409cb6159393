// The blocking screens of the storage failures: when each shows, its text, and how it
// sits over the game.
#include "save_env.h"

using namespace savetest;

namespace {

class SaveScreen : public SaveEnv {};

const char* kMasterLoadBody =
    "下記の手順を実施して下さい。\n"
    "\n"
    " 【手順その１】\n"
    "アプリを再起動してください。\n"
    "\n"
    " 【手順その２】\n"
    "アプリを再起動してもこのエラーが発生する場合は、\n"
    "端末の電源を再起動し、アプリを起動してください。\n";

}  // namespace

TEST_F(SaveScreen, FreeSpaceBelowFiftyMillionBytesStopsTheLaunch) {
    struct Case {
        uint64_t freeBytes;
        bool blocked;
    };
    for (Case c : {Case{49'999'999, true}, Case{50'000'000, false}, Case{0, true}}) {
        SCOPED_TRACE(c.freeBytes);
        auto store = launch("desktop", c.freeBytes);
        if (c.blocked) {
            EXPECT_EQ(screenText(), "空き容量が不足しています。\n50MB 以上の空き容量が必要です\n残容量：" +
                                        SaveErrorTexts::numberFormat(c.freeBytes) + " byte");
            EXPECT_FALSE(fs::exists(savePath()));
            EXPECT_EQ(layer().connIns, nullptr);
            store->data["k"] = 1;
            EXPECT_FALSE(store->flush());
        } else {
            EXPECT_EQ(screen(), nullptr);
        }
        shutdown();
        fs::remove_all(storage);
        fs::create_directories(storage);
    }
    EXPECT_EQ(SaveErrorTexts::numberFormat(49'999'999), "49,999,999");
    EXPECT_EQ(SaveErrorTexts::numberFormat(999), "999");
    EXPECT_EQ(SaveErrorTexts::numberFormat(1000), "1,000");
}

// The phones need the master database in the application folder; the desktop build
// creates it.
TEST_F(SaveScreen, MissingMasterDatabase) {
    useOwnAssets();
    for (const char* device : {"ios", "android"}) {
        SCOPED_TRACE(device);
        auto store = launch(device);
        EXPECT_EQ(screenText(), "マスターデータが存在しません");
        EXPECT_FALSE(screen()->button()->visible());
        EXPECT_TRUE(store->data.empty());
        EXPECT_FALSE(store->flush());
        shutdown();
    }
    auto store = launch("desktop");
    EXPECT_EQ(screen(), nullptr) << screenText();
    EXPECT_TRUE(fs::exists(assets / "zarvik5DB_Master.db"));
    shutdown();
    // Once it exists, the phones open it.
    launch("ios");
    EXPECT_EQ(screen(), nullptr) << screenText();
}

TEST_F(SaveScreen, MasterThatDoesNotOpenShowsTheMasterLoadScreen) {
    useOwnAssets();
    writeBytes(assets / "zarvik5DB_Master.db", "garbage garbage garbage garbage garbage garbage garbage garbage");
    launch("android");
    EXPECT_EQ(screenText(),
              std::string("\n エラーコード：3\u3000マスターデータの読み込みに失敗しました。\n") + kMasterLoadBody);
}

// Disk I/O and full-disk errors of a statement are the write-failed screen; the file keeps
// the last complete flush and the flush reports the failure.
TEST_F(SaveScreen, FailedWriteShowsTheWriteFailedScreenAndKeepsTheLastFlush) {
    auto store = launch("desktop", 123'456'789);
    store->data["small"] = 1;
    ASSERT_TRUE(store->flush());
    auto before = tableRows(savePath());
    // The database may not grow past its present size: the next big write fills it.
    RawDb probe(savePath());
    ASSERT_TRUE(store->execute("PRAGMA max_page_count = " + probe.one("PRAGMA page_count")));
    runtime->files().setFreeSpaceOverride(5);  // the screen names the launch's measure

    store->data["small"] = 2;
    store->data["big"] = std::string(200'000, 'z');
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(screenText(), "データの書き込みに失敗しました。\nストレージの空き容量が不足している可能性があります。\n残容量：123,456,789 byte");
    EXPECT_EQ(layer().openErrFlg, 4);
    EXPECT_EQ(tableRows(savePath()), before);
    EXPECT_TRUE(store->dataLast["small"].strictEquals(SaveValue(1)));
    EXPECT_FALSE(store->dataLast.count("big"));

    // Stopped: every later flush fails and the backup is left alone.
    store->data.erase("big");
    EXPECT_FALSE(store->flush());
    std::string backup = readBytes(backupPath());
    store->backupEXE();
    EXPECT_EQ(readBytes(backupPath()), backup);
    EXPECT_EQ(store->getResultLength(), 0);
    EXPECT_FALSE(store->fetchRow());

    store = relaunch();
    EXPECT_TRUE(store->data["small"].strictEquals(SaveValue(std::string("1"))));
}

// Any other statement failure: the engine's error, never the statement or its values.
TEST_F(SaveScreen, OtherStatementErrorsShowTheSqlErrorScreen) {
    auto store = launch();
    // A value longer than the engine takes: an error that is no storage failure.
    sqlite3_limit(layer().connIns, SQLITE_LIMIT_LENGTH, 100);
    store->data["long"] = SaveValue(std::string(200, 'x'));
    EXPECT_FALSE(store->flush());
    std::string t = screenText();
    EXPECT_EQ(t.rfind("SQLエラー\n-------------------\n\n18\n", 0), 0u) << t;
    EXPECT_NE(t.find("too big"), std::string::npos) << t;
    EXPECT_EQ(t.find("INSERT"), std::string::npos) << t;
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(tableRows(savePath()).empty());
}

TEST_F(SaveScreen, ScreenCoversTheDisplayStaysOnTopAndTakesEveryTap) {
    startRuntime();
    main->displayHeight = 1270;
    auto under = std::make_shared<rt::Sprite>();
    auto face = std::make_shared<rt::Shape>();
    face->graphics().beginFill(0xFF0000);
    face->graphics().drawRect(0, 0, 640, 1120);
    under->addChild(face);
    int underTaps = 0;
    under->addEventListener(rt::ev::CLICK, [&](rt::Event&) { ++underTaps; });
    main->addChild(under);

    runtime->files().setFreeSpaceOverride(1'000);
    launch();
    auto* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent(), main.get());
    EXPECT_EQ(s->x(), 0);
    EXPECT_EQ(s->y(), (1120 - 1270) / 2);
    rt::Rect bg = s->getChildAt(0)->getBounds(s);
    EXPECT_EQ(bg.width, 640);
    EXPECT_EQ(bg.height, 1270);
    auto* bgShape = dynamic_cast<rt::Shape*>(s->getChildAt(0).get());
    ASSERT_NE(bgShape, nullptr);
    EXPECT_EQ(bgShape->graphics().commands().at(0).argb & 0xFFFFFF, SaveErrorScreen::kBackgroundColor);
    auto& msg = *s->messageField();
    EXPECT_EQ(msg.x(), 50);
    EXPECT_EQ(msg.y(), 50);
    EXPECT_EQ(msg.fieldWidth(), 540);
    EXPECT_EQ(msg.fieldHeight(), msg.textHeight() + 20);
    EXPECT_EQ(msg.defaultTextFormat().size, 24);
    EXPECT_TRUE(msg.wordWrap());

    // Something shown later is put beneath it at the next frame, unless the app is suspended.
    auto later = std::make_shared<rt::Sprite>();
    main->addChild(later);
    main->chudanFlg = 1;
    frames(1);
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), later.get());
    main->chudanFlg = 0;
    frames(1);
    EXPECT_EQ(main->getChildAt(main->numChildren() - 1).get(), s);

    tap(320, 560);
    EXPECT_EQ(underTaps, 0);
}

// A later failure replaces the text, and only the newest button action is kept.
TEST_F(SaveScreen, SecondScreenReplacesTheFirst) {
    launch();
    int first = 0, second = 0;
    layer().disp_err_pop("one", std::string("A"), [&] { ++first; });
    layer().disp_err_pop("two", std::string("a longer label"), [&] { ++second; });
    auto* s = screen();
    EXPECT_EQ(screenText(), "two");
    frames(1);
    rt::Rect b = s->button()->getBounds(&runtime->stage());
    EXPECT_EQ(b.x, 100);
    EXPECT_EQ(b.y, s->messageField()->y() + s->messageField()->fieldHeight());
    EXPECT_EQ(b.width, s->buttonLabel()->textWidth() + 20);
    EXPECT_EQ(b.height, s->buttonLabel()->textHeight() + 20);
    tap(b.x + 5, b.y + 5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    layer().disp_err_pop("three");
    EXPECT_FALSE(s->button()->visible());
    tap(b.x + 5, b.y + 5);
    EXPECT_EQ(second, 1);
    int screens = 0;
    for (const auto& c : main->children()) screens += dynamic_cast<SaveErrorScreen*>(c.get()) != nullptr;
    EXPECT_EQ(screens, 1) << "the new screen replaced the old one";
}
