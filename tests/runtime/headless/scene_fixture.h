/*
 * Gives a test a working display tree with a script player, kept in a temporary folder of its own.
 * The folder comes first; Scene then writes a minimal assets folder into it, starts a Runtime
 * there, and hangs the tree on its stage. Clicks are seen through the runtime's log, where the
 * listeners write lines that scripts and assertions look for. SceneTest binds folder and scene to
 * a single test, and its member order keeps the folder in place until the runtime has gone.
 */
#pragma once
// A small scene for the player's tests, built in code on a Runtime with an empty
// assets folder:
//
//   Main                (sprite)
//     button            clip at (100,100), 4 frames, stopped; bg: 120x60 red; logs "button clicked"
//     target            clip at (300,400); bg: 100x100 blue; logs "target clicked"
//     cover             sprite at (250,350); 200x200 grey, over target
//     title             text field "スタート"
//     panel             hidden sprite holding a clip "ok"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "rt/core/movie_clip.h"
#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "rt/headless/script.h"

namespace rt::test {

class HeadlessTempDir {
public:
    HeadlessTempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zv-headless-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer with a unique name and creates the
        // folder. If it fails, path_ stays empty and the destructor removes nothing.
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~HeadlessTempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    HeadlessTempDir(const HeadlessTempDir&) = delete;
    HeadlessTempDir& operator=(const HeadlessTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::shared_ptr<Shape> filledBox(double w, double h, uint32_t rgb) {
    auto s = std::make_shared<Shape>();
    s->setName("bg");
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// The runtime is declared first and so destroyed last, after the player and the display objects.
// The click listeners keep this object's address, so a Scene must stay where it was built.
struct Scene {
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<ScriptPlayer> player;
    std::shared_ptr<Sprite> main;
    MovieClipPtr button, target, ok;
    std::shared_ptr<Sprite> cover, panel;
    std::shared_ptr<TextField> title;

    explicit Scene(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir / "assets");
        // Must be on disk before the Runtime starts from this folder. The temporary stream closes
        // the file at the end of the statement.
        std::ofstream(dir / "assets" / "app.json") << R"({"versionNumber": "1.0.0", "id": "test"})";
        RuntimeOptions o;
        o.assetsDir = dir / "assets";
        o.storageDir = dir / "storage";
        o.echoLog = false;
        rt = std::make_unique<Runtime>(o);
        player = std::make_unique<ScriptPlayer>(*rt);
        player->setSnapshotDir(dir / "snapshots");

        main = std::make_shared<Sprite>();
        main->setName("Main");
        rt->stage().addChild(main);

        button = clip("button", 100, 100, filledBox(120, 60, 0xFF0000));
        button->setTotalFrames(4);
        button->addLabel(1, "idle");
        button->addLabel(3, "down");
        // A clip with several frames would otherwise play on, and tests count on a button at rest.
        button->stop();
        target = clip("target", 300, 400, filledBox(100, 100, 0x0000FF));

        cover = std::make_shared<Sprite>();
        cover->setName("cover");
        cover->setPosition(250, 350);
        cover->addChild(filledBox(200, 200, 0x808080));
        // Added after the target, so it lies on top. It spans x 250 to 450 and y 350 to 550, which
        // covers the target completely.
        main->addChild(cover);

        title = std::make_shared<TextField>();
        title->setName("title");
        title->setText("スタート");
        title->setPosition(20, 900);
        main->addChild(title);

        panel = std::make_shared<Sprite>();
        panel->setName("panel");
        // Only the panel is hidden. The clip inside it keeps its own visible flag and is out of
        // sight through its parent.
        panel->setVisible(false);
        main->addChild(panel);
        ok = std::make_shared<MovieClip>();
        ok->setName("ok");
        ok->setPosition(10, 1000);
        ok->addChild(filledBox(50, 50, 0x00FF00));
        panel->addChild(ok);

        for (auto& [c, line] : {std::pair{button, "button clicked"}, std::pair{target, "target clicked"}}) {
            // Each listener stores its own copy of the text, since the pair ends with the loop.
            std::string text = line;
            c->addEventListener(ev::CLICK, [this, text](Event&) { rt->log().write(text); });
        }
    }

    // Adds the clip to main at once, so the order of calls is the stacking order, and main must
    // exist first.
    MovieClipPtr clip(const std::string& name, double x, double y, std::shared_ptr<Shape> bg) {
        auto mc = std::make_shared<MovieClip>();
        mc->setName(name);
        mc->setPosition(x, y);
        mc->addChild(std::move(bg));
        main->addChild(mc);
        return mc;
    }

    ScriptPlayer::Result run(const std::string& script) {
        // A script that does not parse comes back as an ordinary failed result, and no frame is
        // played.
        if (auto bad = player->loadText(script, "t.script")) return *bad;
        return player->play();
    }
};

// A fresh scene per test; suites derive from it to carry their own names.
struct SceneTest : ::testing::Test {
    // Must stay above scene, which is built from its path and has to be destroyed before the
    // folder is removed.
    HeadlessTempDir dir;
    Scene scene{dir.path()};
    Runtime& rt() { return *scene.rt; }
    ScriptPlayer::Result run(const std::string& script) { return scene.run(script); }
};

}  // namespace rt::test
