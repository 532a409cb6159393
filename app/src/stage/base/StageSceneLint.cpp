#include "src/stage/base/StageSceneLint.h"

#include <algorithm>
#include <map>

namespace StageSceneLint {

namespace {

using json = nlohmann::json;

const int SHAKE_SCREEN_FRAMES = 6;

struct Clip {
    int frames = 1;
    bool startsStopped = false;
    std::vector<int> stops;  // frames whose script stops the clip
    bool startsChildren = false;
    std::map<int, std::string> labels;
};

Clip read(const json& def) {
    Clip c;
    c.frames = def.value("frames", 1);
    c.startsStopped = def.contains("playing") && def["playing"].is_boolean() && !def["playing"].get<bool>();
    if (def.contains("labels") && def["labels"].is_object())
        for (auto& [name, frame] : def["labels"].items())
            if (frame.is_number_integer()) c.labels[frame.get<int>()] = name;
    if (def.contains("scripts") && def["scripts"].is_array())
        for (const auto& s : def["scripts"]) {
            const int frame = s.value("frame", 0);
            if (!s.contains("do") || !s["do"].is_array()) continue;
            for (const auto& a : s["do"]) {
                if (a.is_string() && a.get<std::string>() == "stop") c.stops.push_back(frame);
                if (a.is_object() && a.contains("play")) c.startsChildren = true;
            }
        }
    std::sort(c.stops.begin(), c.stops.end());
    return c;
}

bool isPan(const std::string& label) { return label.rfind("CAMERA_MOVE", 0) == 0; }

void checkClip(const std::string& where, const json& def, bool inStage, std::vector<std::string>& out) {
    const Clip c = read(def);
    inStage = inStage || c.startsChildren;
    if (c.startsChildren && (c.stops.empty() || c.stops.back() != c.frames))
        out.push_back(where + ": starts its children by script but does not stop on its last frame " +
                      std::to_string(c.frames));
    // A stage plays its clips from "ANIM_START" (or frame 1) to where they stop.
    int start = 1;
    for (const auto& [frame, name] : c.labels)
        if (name == "ANIM_START") start = frame;
    auto stop = std::find_if(c.stops.begin(), c.stops.end(), [&](int f) { return f >= start; });
    if (inStage && stop != c.stops.end())
        for (const auto& [frame, name] : c.labels)
            if (frame > *stop)
                out.push_back(where + ": label " + name + " on frame " + std::to_string(frame) +
                              " lies after the stop on frame " + std::to_string(*stop));
    for (const auto& [frame, name] : c.labels) {
        if (name.find("SE_") == std::string::npos) continue;
        const bool rests = std::count(c.stops.begin(), c.stops.end(), frame) || (frame == 1 && c.startsStopped);
        if (rests) out.push_back(where + ": sound label " + name + " on frame " + std::to_string(frame) + ", where the clip rests");
    }
    int shakeFrom = 0, shakeTo = 0;
    for (const auto& [frame, name] : c.labels) {
        if (name == "START_SHAKE") {
            shakeFrom = frame;
            shakeTo = c.frames;
        } else if (name == "STOP_SHAKE") {
            shakeTo = frame;
        } else if (name == "SHAKE_SCREEN") {
            shakeFrom = frame;
            shakeTo = frame + SHAKE_SCREEN_FRAMES - 1;
        } else if (isPan(name) && shakeFrom > 0 && frame >= shakeFrom && frame <= shakeTo) {
            out.push_back(where + ": pan label " + name + " on frame " + std::to_string(frame) +
                          " lies inside the shake from frame " + std::to_string(shakeFrom));
        }
    }
    if (def.contains("children") && def["children"].is_array())
        for (const auto& child : def["children"]) {
            if (!child.is_object()) continue;
            const std::string kind = child.value("kind", "");
            if ((kind == "clip" || kind == "container") && !child.contains("symbol"))
                checkClip(where + "." + child.value("name", "?"), child, inStage, out);
        }
}

}  // namespace

std::vector<std::string> check(const std::string& symbol, const json& definition) {
    std::vector<std::string> out;
    if (definition.is_object()) checkClip(symbol, definition, symbol.rfind("STAGE_", 0) == 0, out);
    return out;
}

}  // namespace StageSceneLint
