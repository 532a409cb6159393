#pragma once
// A clock, an engine logging to a SoundLog, and a frame step at the clock's
// default 24 fps: advance the clock one frame, then the engine, as the loop does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rt/sound/engine.h"
#include "rt/sound/sound_log.h"
#include "rt/sound/synth.h"
#include "rt/sys/context.h"

namespace rt::test {

class SoundFixture : public ::testing::Test {
protected:
    SoundFixture() { engine.setLog(&log); }

    void frame() {
        ctx.clock.advanceFrame();
        engine.advance();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    int64_t now() const { return ctx.clock.nowMs(); }

    static std::shared_ptr<Sound> tone(const std::string& name, int64_t ms) {
        return SoundSynth::make(name, ms, SoundKind::Effect);
    }
    // A constant signal, so mixed output shows volume and summing exactly.
    static std::shared_ptr<Sound> level(float v, int64_t ms = 2000, int rate = SoundSynth::kSampleRate) {
        return Sound::fromSamples("LEVEL", std::vector<float>(static_cast<size_t>(ms * rate / 1000), v), rate);
    }
    // One sample per ms whose value encodes its time: sample i is i * step.
    static std::shared_ptr<Sound> ramp(int64_t ms, float step = 0.0001f) {
        std::vector<float> v(static_cast<size_t>(ms));
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i) * step;
        return Sound::fromSamples("RAMP", std::move(v), 1000);
    }

    Context ctx;
    SoundLog log;
    SoundEngine engine{ctx.clock};
};

}  // namespace rt::test
