#pragma once
// The frame_bench scene: about 350 objects at the design size (a background, 100
// playing clips each holding a translucent picture and a bitmap and moving every
// frame, 50 text fields). frame_bench times its frames; pixman_bench its drawing.
#include <filesystem>
#include <memory>
#include <string>

#include "rt/core/runtime.h"
#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"

namespace zvbench {

struct Scene {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "zv-frame-bench";
    std::unique_ptr<rt::Runtime> rt;

    Scene() {
        std::filesystem::create_directories(dir);
        rt::RuntimeOptions o;
        o.assetsDir = dir;
        o.storageDir = dir / "storage";
        o.echoLog = false;
        rt = std::make_unique<rt::Runtime>(o);
        auto& stage = rt->stage();
        auto bg = std::make_shared<rt::Shape>();
        bg->graphics().beginFill(0xFFF6E0);
        bg->graphics().drawRect(0, 0, 640, 1120);
        stage.addChild(bg);
        auto art = std::make_shared<rt::BitmapData>(120, 120, true, 0xCC88CCFF);
        for (int i = 0; i < 100; ++i) {
            // A playing clip holding a picture and a bitmap, moving every frame.
            auto mc = std::make_shared<rt::MovieClip>();
            mc->setTotalFrames(24);
            auto pic = std::make_shared<rt::Shape>();
            pic->graphics().beginFill(0x3366CC, 0.8);
            pic->graphics().drawRect(0, 0, 80 + i % 5 * 20, 60 + i % 7 * 15);
            mc->addChild(pic);
            auto bmp = std::make_shared<rt::Bitmap>(art);
            bmp->setPosition(20, 20);
            mc->addChild(bmp);
            mc->setPosition((i * 61) % 560, (i * 97) % 1040);
            mc->addEventListener(rt::ev::ENTER_FRAME,
                                 [m = mc.get()](rt::Event&) { m->setX(m->x() + (m->currentFrame() % 2 ? 1 : -1)); });
            stage.addChild(mc);
        }
        for (int i = 0; i < 50; ++i) {
            auto tf = std::make_shared<rt::TextField>();
            tf->setFieldWidth(200);
            tf->setFieldHeight(40);
            tf->setText("ステージ" + std::to_string(i + 1));
            tf->setPosition((i * 131) % 440, (i * 53) % 1080);
            stage.addChild(tf);
        }
    }
};

}  // namespace zvbench
