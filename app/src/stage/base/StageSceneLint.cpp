#include "src/stage/base/StageSceneLint.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "lib/SoundMaster.h"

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

// Labels the stage cannot see because they fall while the pan asked for on `panFrame`
// runs (the stage sits in its pan state from the next frame until the pan's last).
// `pan` says which pan it is.
void checkPanWindow(const std::string& where, const Clip& c, int panFrame, const std::string& pan, int frames,
                    std::vector<std::string>& out) {
    for (const auto& [frame, name] : c.labels)
        if (frame > panFrame && frame < panFrame + frames)
            out.push_back(where + ": label " + name + " on frame " + std::to_string(frame) + " falls inside " + pan +
                          " of frames " + std::to_string(panFrame) + " to " + std::to_string(panFrame + frames));
}

int startFrame(const Clip& c) {
    for (const auto& [frame, name] : c.labels)
        if (name == "ANIM_START") return frame;
    return 1;
}

void checkClip(const std::string& where, const json& def, bool inStage, std::vector<std::string>& out) {
    const Clip c = read(def);
    inStage = inStage || c.startsChildren;
    if (c.startsChildren && (c.stops.empty() || c.stops.back() != c.frames))
        out.push_back(where + ": starts its children by script but does not stop on its last frame " +
                      std::to_string(c.frames));
    // A stage plays its clips from "ANIM_START" (or frame 1) to where they stop.
    const int start = startFrame(c);
    auto stop = std::find_if(c.stops.begin(), c.stops.end(), [&](int f) { return f >= start; });
    if (inStage && stop != c.stops.end())
        for (const auto& [frame, name] : c.labels)
            if (frame > *stop)
                out.push_back(where + ": label " + name + " on frame " + std::to_string(frame) +
                              " lies after the stop on frame " + std::to_string(*stop));
    // A state waits on the last frame; a label there would be read again after a pause.
    // (A sound label there is reported below, as one where the clip rests.)
    const bool stopsOnLast = std::count(c.stops.begin(), c.stops.end(), c.frames) > 0;
    if (inStage && stopsOnLast && c.frames > 1 && c.labels.count(c.frames) &&
        !SoundMaster::isEffectLabel(c.labels.at(c.frames)))
        out.push_back(where + ": label " + c.labels.at(c.frames) + " on the last frame " + std::to_string(c.frames) +
                      ", where the clip waits");
    if (inStage)
        for (const auto& [frame, name] : c.labels)
            if (isPan(name)) checkPanWindow(where, c, frame, "the pan " + name, StageScene::EASED_PAN_FRAMES, out);
    for (const auto& [frame, name] : c.labels) {
        if (!SoundMaster::isEffectLabel(name)) continue;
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

// Where a child lies in its scene: the offsets of its parents plus its own.
struct Placed {
    const json* def = nullptr;
    double x = 0, y = 0;
};

bool findChild(const json& def, const std::string& name, double x, double y, Placed& found) {
    if (!def.contains("children") || !def["children"].is_array()) return false;
    for (const auto& child : def["children"]) {
        if (!child.is_object()) continue;
        const double cx = x + child.value("x", 0.0), cy = y + child.value("y", 0.0);
        if (child.value("name", "") == name) {
            found = {&child, cx, cy};
            return true;
        }
        if (findChild(child, name, cx, cy, found)) return true;
    }
    return false;
}

// The area's rectangle in scene coordinates: a tap area's rect, or a clip's first picture.
bool areaRect(const Placed& p, double& x, double& y, double& w, double& h) {
    const json* rectOwner = p.def;
    if (!rectOwner->contains("rect") && rectOwner->contains("children") && !(*rectOwner)["children"].empty())
        rectOwner = &(*rectOwner)["children"][0];
    if (!rectOwner->contains("rect") || !(*rectOwner)["rect"].is_array() || (*rectOwner)["rect"].size() != 4) return false;
    const auto& r = (*rectOwner)["rect"];
    x = p.x + r[0].get<double>();
    y = p.y + r[1].get<double>();
    w = r[2].get<double>();
    h = r[3].get<double>();
    return true;
}

void checkTile(const std::string& symbol, const json& def, const std::string& name, int column, int row,
               std::vector<std::string>& out) {
    if (column == 0 && row == 0) return;
    Placed p;
    double x, y, w, h;
    if (!findChild(def, name, 0, 0, p) || !areaRect(p, x, y, w, h)) {
        out.push_back(symbol + ": no area " + name);
        return;
    }
    const double left = StageScene::TILE_WIDTH * (column - 1), top = StageScene::ROW_PITCH * (row - 1);
    const bool inColumn = column == 0 || (x >= left && x + w <= left + StageScene::TILE_WIDTH);
    const bool inRow = row == 0 || (y >= top && y + h <= top + StageScene::TILE_HEIGHT);
    if (!inColumn || !inRow)
        out.push_back(symbol + "." + name + ": lies off the tile " + std::to_string(column) + "," +
                      std::to_string(std::max(row, 1)) + " its guard names");
}

// The clip's own definition: drawn in the scene, or the script clip symbol it places.
const json* clipDefinition(const json& scene, const std::string& name, const Lookup& lookup) {
    Placed p;
    if (!findChild(scene, name, 0, 0, p)) return nullptr;
    if (p.def->contains("symbol") && (*p.def)["symbol"].is_string()) return lookup((*p.def)["symbol"].get<std::string>());
    return p.def;
}

// A "STOP_SE_X" cue stops the sound "SE_X" (with "_N" stripped, as any sound label).
bool isStopCue(const std::string& label) { return label.rfind("STOP_SE_", 0) == 0; }
std::string stoppedSound(const std::string& label) { return SoundMaster::soundNameFromLabel(label.substr(5)); }
// The sound a label starts: a sound cue that is not a stop cue.
std::string startedSound(const std::string& label) {
    return isStopCue(label) ? "" : SoundMaster::effectOfLabel(label);
}

struct Labelled {
    std::string clip;  // the clip carrying it, as the problems name it
    int frame;
    std::string name;
};

// Every label of a scene and of the clips drawn or placed in it (script clips through
// `lookup`), in scene order.
void collectLabels(const std::string& where, const json& def, const Lookup& lookup, int depth,
                   std::vector<Labelled>& out) {
    if (depth > 8) return;
    for (const auto& [frame, name] : read(def).labels) out.push_back({where, frame, name});
    if (!def.contains("children") || !def["children"].is_array()) return;
    for (const auto& child : def["children"]) {
        if (!child.is_object()) continue;
        const std::string kind = child.value("kind", "");
        if (kind != "clip" && kind != "container") continue;
        const std::string name = where + "." + child.value("name", "?");
        if (child.contains("symbol") && child["symbol"].is_string()) {
            if (const json* placed = lookup ? lookup(child["symbol"].get<std::string>()) : nullptr)
                collectLabels(name, *placed, lookup, depth + 1, out);
        } else {
            collectLabels(name, child, lookup, depth + 1, out);
        }
    }
}

}  // namespace

std::vector<std::string> checkRules(const std::string& symbol, const json& scene, const StageScene::Rules& rules,
                                    const Lookup& lookup) {
    std::vector<std::string> out;
    for (const auto& t : rules.taps) checkTile(symbol, scene, t.name, t.column, t.row, out);
    for (const auto& d : rules.drops) checkTile(symbol, scene, d.name, d.column, d.row, out);
    // The clip's timeline, or a problem when the scene has no such clip.
    auto clipNamed = [&](const std::string& clip) -> std::optional<Clip> {
        const json* def = clipDefinition(scene, clip, lookup);
        if (!def) {
            out.push_back(symbol + ": no clip " + clip);
            return std::nullopt;
        }
        return read(*def);
    };
    auto panFrames = [](int frames) { return frames > 0 ? frames : StageScene::EASED_PAN_FRAMES; };
    for (const auto& pan : rules.labelPans) {
        const auto c = clipNamed(pan.clip);
        if (!c) continue;
        auto at = std::find_if(c->labels.begin(), c->labels.end(), [&](const auto& l) { return l.second == pan.label; });
        if (at == c->labels.end()) {
            out.push_back(symbol + "." + pan.clip + ": no label " + pan.label);
            continue;
        }
        checkPanWindow(symbol + "." + pan.clip, *c, at->first, "the pan " + pan.label, panFrames(pan.frames), out);
    }
    // The state that starts the clip asks for the pan in that frame; the next state sees the
    // clip only once the pan has ended.
    for (const auto& pan : rules.statePans)
        if (const auto c = clipNamed(pan.clip))
            checkPanWindow(symbol + "." + pan.clip, *c, startFrame(*c), "the pan started with the clip",
                           panFrames(pan.frames), out);
    std::vector<Labelled> labels;
    collectLabels(symbol, scene, lookup, 0, labels);
    for (const auto& req : rules.requiredLabels) {
        const auto c = clipNamed(req.clip);
        if (!c || std::any_of(c->labels.begin(), c->labels.end(), [&](const auto& l) { return l.second == req.label; }))
            continue;
        std::string problem = symbol + "." + req.clip + ": no label " + req.label + ", which its state reads";
        // A cue drawn on a clip started with it (which no state reads for it) is never seen.
        auto readThere = [&](const Labelled& l) {
            return std::any_of(rules.requiredLabels.begin(), rules.requiredLabels.end(), [&](const auto& r) {
                return r.label == l.name && symbol + "." + r.clip == l.clip;
            });
        };
        auto elsewhere = std::find_if(labels.begin(), labels.end(),
                                      [&](const Labelled& l) { return l.name == req.label && !readThere(l); });
        if (elsewhere != labels.end()) problem += "; it stands on " + elsewhere->clip;
        out.push_back(problem);
    }
    // A stop cue stops a sound that the stage starts, by a label or in code.
    std::set<std::string> started;
    for (const auto& l : labels)
        if (const std::string sound = startedSound(l.name); !sound.empty()) started.insert(sound);
    for (const auto& cs : rules.codeSounds) started.insert(cs.sound);
    for (const auto& l : labels)
        if (isStopCue(l.name) && !started.count(stoppedSound(l.name)))
            out.push_back(l.clip + ": label " + l.name + " on frame " + std::to_string(l.frame) + " stops " +
                          stoppedSound(l.name) + ", which the stage never starts");
    // A sound played in code as the clip starts is not cued by that clip as well.
    for (const auto& cs : rules.codeSounds) {
        if (cs.clip.empty()) continue;
        const auto c = clipNamed(cs.clip);
        if (!c) continue;
        for (const auto& [frame, name] : c->labels)
            if (startedSound(name) == cs.sound)
                out.push_back(symbol + "." + cs.clip + ": label " + name + " on frame " + std::to_string(frame) +
                              " plays " + cs.sound + " a second time: the stage plays it as it starts the clip");
    }
    // Labels on the frames a clip runs through before any state reads it.
    for (const auto& u : rules.unreadStarts) {
        const auto c = clipNamed(u.clip);
        if (!c) continue;
        const int start = startFrame(*c), firstRead = start + u.frames;
        for (const auto& [frame, name] : c->labels)
            if (frame >= start && frame < firstRead && name != "ANIM_START")
                out.push_back(symbol + "." + u.clip + ": label " + name + " on frame " + std::to_string(frame) +
                              " passes before its state reads the clip, from frame " + std::to_string(firstRead));
    }
    return out;
}

std::vector<std::string> check(const std::string& symbol, const json& definition) {
    std::vector<std::string> out;
    if (definition.is_object()) checkClip(symbol, definition, symbol.rfind("STAGE_", 0) == 0, out);
    return out;
}

}  // namespace StageSceneLint
