/*
 * Frame 1 parks the loading clip hidden, frame 2 shows it centred, and frame 18 stops it and
 * detaches it from its parent.
 */
#include "lib/Loading.h"

#include "Main.h"

Loading::Loading() : BaseLoading(CLASS_NAME, requiredNames()) {
    setup(requiredChild<rt::MovieClip>("_in"));
    setFrameScript(1, [this] {
        stop();
        setVisible(false);
        setX(-3000);
    });
    setFrameScript(2, [this] {
        setVisible(true);
        setPosition(Main::stageWidth / 2.0, Main::stageHeight / 2.0);
    });
    setFrameScript(18, [this] {
        stop();
        if (parent()) parent()->removeChild(this);
    });
}
