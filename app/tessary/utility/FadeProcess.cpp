/*
 * Sets up a fade's fields, asking for a random id of at least 1 because Fade::start returns 0 when
 * no fade is left running.
 */
#include "tessary/utility/FadeProcess.h"

#include "tessary/utility/Random.h"

FadeProcess::FadeProcess(bool fadeOut, rt::DisplayObjectPtr object, uint32_t steps, double start, double end,
                         Callback cb)
    : id(Random::rangeUint(1, 4294967295u)),
      isFadeOut(fadeOut),
      obj(std::move(object)),
      duration(steps),
      startAlpha(start),
      endAlpha(end),
      diffAlpha(fadeOut ? start - end : end - start),
      callback(std::move(cb)) {}
