#pragma once
// Texts shared by the dummy advertisement views.
#include <memory>
#include <string>

#include "rt/core/text_field.h"

namespace maxstub {

// A centred text that takes no pointer input, in the simulation's font.
std::shared_ptr<rt::TextField> text(const std::string& s, double size, uint32_t color, double width);
// "<name> (<w>x<h>)".
std::string sizedTitle(const std::string& name, int w, int h);

}  // namespace maxstub
