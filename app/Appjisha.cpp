/*
 * Shows a web page inside a drawn frame and reports how it went through callbacks. create() builds
 * the wall, adds it to the root off screen and gives the page loader the rectangle it may fill.
 * _start() brings the wall on screen and loads; the loader answers through _complete() or
 * _error(), which record the outcome in stat. Closing only parks the wall again, so the same
 * object can be started again, while _remove() detaches it for good.
 */
#include "Appjisha.h"

#include <algorithm>

#include "Main.h"
#include "rt/core/runtime.h"
#include "rt/raster/bitmap_data.h"

namespace {
std::shared_ptr<rt::Bitmap> picture(std::shared_ptr<rt::BitmapData> data) {
    auto b = std::make_shared<rt::Bitmap>(std::move(data), true);
    b->setPixelSnapping(true);
    return b;
}
}  // namespace

Appjisha::Appjisha(Main* mainIns, rt::DisplayObjectContainer*, const std::string& domain, int appID,
                   const std::string& vNo, int, std::shared_ptr<rt::BitmapData> haikeiBmd,
                   std::shared_ptr<rt::BitmapData> closeBmd, std::shared_ptr<rt::BitmapData> mojiBmd,
                   const std::string& lang)
    : rt::SymbolClip(CLASS_NAME, requiredNames()), main(mainIns), language(lang) {
    setName("Appjisha");
    stop();
    mc_haikei = requiredChild<rt::MovieClip>("mc_haikei");
    mc_blackCover = requiredChild<rt::MovieClip>("mc_blackCover");
    mc_moji = requiredChild<rt::MovieClip>("mc_moji");
    mc_in = requiredChild<rt::MovieClip>("mc_in");
    button_close = requiredChild<rt::MovieClip>("button_close");
    anim_loading = requiredChild<rt::MovieClip>("anim_loading");

    if (haikeiBmd) {
        auto bg = picture(haikeiBmd);
        // Centres the picture on mc_haikei's origin: a 640 x 1280 picture goes to (-320, -640).
        bg->setPosition(-haikeiBmd->width() / 2.0, -haikeiBmd->height() / 2.0);
        mc_haikei->addChild(bg);
    }
    if (closeBmd) button_close->addChild(picture(closeBmd));
    if (mojiBmd) mc_moji->addChild(picture(mojiBmd));

    const double W = Main::stageWidth, H = Main::stageHeight;
    const rt::Point visible = HouseAdLoader::visibleSize();
    // On a visible area of 640 x 1400 the height is capped at 1120 + 160 = 1280, so dy is 80 and
    // dx is 0. The close button and title then move up by 80, and the page area becomes 620 x
    // 1160.
    double visibleW = visible.x, visibleH = std::min(visible.y, H + 160);
    double dy = (visibleH - H) / 2, dx = (visibleW - W) / 2;
    button_close->setPosition(button_close->x() + dx, button_close->y() - dy);
    mc_moji->setPosition(mc_moji->x() - dx, mc_moji->y() - dy);
    mc_in->setPosition(mc_in->x() - dx, mc_in->y() - dy);
    mc_in->setWidth(visibleW - 20);
    mc_in->setHeight(visibleH - 120);
    mc_haikei->setY(H * 0.5);
    mc_blackCover->setY(H * 0.5);
    // Centres the animation on the page area, so it has to come after mc_in is moved and resized.
    anim_loading->setY(mc_in->y() + mc_in->height() / 2);

    adAppJisha = std::make_unique<AdAppJisha>(domain, appID, vNo, int(visibleW), int(visibleH), lang);
    adAppJisha->onComplete = [this] { _complete(); };
    adAppJisha->onError = [this] { _error(); };
    closeId_ = button_close->addEventListener(rt::ev::MOUSE_DOWN, [this](rt::Event&) { onClose(); });
    setPosition(-3000, -3000);
    anim_loading->stop();
}

std::shared_ptr<Appjisha> Appjisha::create(Main* mainIns, rt::DisplayObjectContainer* targetStage,
                                           const std::string& domain, int appID, const std::string& vNo, int mode,
                                           std::shared_ptr<rt::BitmapData> haikeiBmd,
                                           std::shared_ptr<rt::BitmapData> closeBmd,
                                           std::shared_ptr<rt::BitmapData> mojiBmd, const std::string& lang) {
    auto wall = std::make_shared<Appjisha>(mainIns, targetStage, domain, appID, vNo, mode, std::move(haikeiBmd),
                                           std::move(closeBmd), std::move(mojiBmd), lang);
    // Parked among the root's children; the page area is mc_in's.
    mainIns->addChild(wall);
    // The wall is parked now but is shown at (0, 0), so mc_in's own coordinates are used, with
    // only the root's y added: 100 under a root at y 75 gives 175.
    auto& in = *wall->mc_in;
    wall->adAppJisha->_set({in.x(), in.y() + mainIns->y(), in.width(), in.height()});
    return wall;
}

void Appjisha::_start() {
    main->setChildIndex(this, main->numChildren() - 1);
    // Without a web view an earlier success no longer counts, so the loading animation plays
    // again. With the view kept and stat at STAT_SUCCESS, the page reappears without it.
    if (!adAppJisha->webView) stat = 0;
    setPosition(0, 0);
    if (stat != STAT_SUCCESS) {
        anim_loading->setVisible(true);
        anim_loading->play();
    }
    adAppJisha->_start();
}

void Appjisha::call_stop(int flg) {
    setPosition(-3000, -3000);
    adAppJisha->_stop();
    if (jishaStopCallback) jishaStopCallback(flg);
}

// Unlike call_stop(), this tells no callback. Members are used after the detach, so something
// besides the parent must still own the wall.
void Appjisha::_remove() {
    button_close->removeEventListener(closeId_);
    if (auto* p = parent()) p->removeChild(this);
    adAppJisha->_stop();
    jishaCompleteCallback = nullptr;
    jishaFailedCallback = nullptr;
    jishaStopCallback = nullptr;
}

void Appjisha::_complete() {
    anim_loading->setVisible(false);
    anim_loading->stop();
    stat = STAT_SUCCESS;
    setPosition(0, 0);
    if (jishaCompleteCallback) jishaCompleteCallback();
}

void Appjisha::_error() {
    stat = STAT_FAILURE;
    if (jishaFailedCallback) jishaFailedCallback();
}

void Appjisha::onClose() { call_stop(0); }
