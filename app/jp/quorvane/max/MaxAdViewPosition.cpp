/*
 * Defines the nine shared positions, whose texts go to the native side while the simulation tells
 * them apart by address.
 */
#include "jp/quorvane/max/MaxAdViewPosition.h"

const MaxAdViewPosition MaxAdViewPosition::TOP_LEFT("top_left");
const MaxAdViewPosition MaxAdViewPosition::TOP_CENTER("top_center");
const MaxAdViewPosition MaxAdViewPosition::TOP_RIGHT("top_right");
const MaxAdViewPosition MaxAdViewPosition::CENTER_LEFT("center_left");
// MaxStub accepts this one, TOP_CENTER and BOTTOM_CENTER, and throws for the other six.
const MaxAdViewPosition MaxAdViewPosition::CENTERED("centered");
const MaxAdViewPosition MaxAdViewPosition::CENTER_RIGHT("center_right");
const MaxAdViewPosition MaxAdViewPosition::BOTTOM_LEFT("bottom_left");
const MaxAdViewPosition MaxAdViewPosition::BOTTOM_CENTER("bottom_center");
const MaxAdViewPosition MaxAdViewPosition::BOTTOM_RIGHT("bottom_right");
