#include "rt/core/assets.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "rt/core/text_field.h"
#include "rt/raster/bitmap_data.h"
#include "rt/raster/raster.h"
#include "rt/sound/engine.h"
#include "rt/sound/synth.h"
#include "rt/sys/log.h"
#include "rt/text/caption.h"

namespace rt {

using nlohmann::json;

namespace {

std::optional<json> readJson(const std::filesystem::path& p, std::string& error) {
    std::ifstream in(p);
    if (!in) {
        error = "cannot read " + p.string();
        return std::nullopt;
    }
    try {
        return json::parse(in);
    } catch (const std::exception& e) {
        error = p.filename().string() + ": " + e.what();
        return std::nullopt;
    }
}

Rect rectOf(const json& c) {
    if (auto it = c.find("rect"); it != c.end() && it->is_array() && it->size() == 4)
        return {(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>(), (*it)[3].get<double>()};
    return {};
}

std::vector<FrameSpan> spansOf(const json& c) {
    std::vector<FrameSpan> spans;
    if (auto it = c.find("present"); it != c.end() && it->is_array()) {
        for (auto& s : *it) {
            if (s.is_array() && s.size() == 2)
                spans.push_back({s[0].get<int>(), s[1].get<int>()});
            else if (s.is_number_integer())
                spans.push_back({s.get<int>(), s.get<int>()});
        }
    }
    return spans;
}

std::vector<ChildKey> keysOf(const json& c) {
    std::vector<ChildKey> keys;
    if (auto it = c.find("keys"); it != c.end() && it->is_array()) {
        for (auto& k : *it) {
            ChildKey key;
            key.frame = k.value("frame", 1);
            auto num = [&](const char* n, std::optional<double>& out) {
                if (k.contains(n)) out = k[n].get<double>();
            };
            num("x", key.x);
            num("y", key.y);
            num("scaleX", key.scaleX);
            num("scaleY", key.scaleY);
            num("rotation", key.rotation);
            num("alpha", key.alpha);
            if (k.contains("visible")) key.visible = k["visible"].get<bool>();
            keys.push_back(key);
        }
    }
    return keys;
}

std::vector<ScriptAction> actionsOf(const json& list) {
    std::vector<ScriptAction> out;
    for (auto& a : list) {
        if (a.is_string()) {
            std::string s = a.get<std::string>();
            if (s == "stop") out.push_back({ScriptAction::Kind::Stop, {}, 0, {}});
            if (s == "play") out.push_back({ScriptAction::Kind::Play, {}, 0, {}});
            continue;
        }
        if (!a.is_object() || a.empty()) continue;
        auto [key, val] = *a.items().begin();
        auto gotoAction = [&](ScriptAction::Kind k) {
            if (val.is_number_integer()) out.push_back({k, {}, val.get<int>(), {}});
            else out.push_back({k, {}, 0, val.get<std::string>()});
        };
        if (key == "play") out.push_back({ScriptAction::Kind::PlayChild, val.get<std::string>(), 0, {}});
        else if (key == "stop") out.push_back({ScriptAction::Kind::StopChild, val.get<std::string>(), 0, {}});
        else if (key == "hide") out.push_back({ScriptAction::Kind::HideChild, val.get<std::string>(), 0, {}});
        else if (key == "show") out.push_back({ScriptAction::Kind::ShowChild, val.get<std::string>(), 0, {}});
        else if (key == "gotoAndPlay") gotoAction(ScriptAction::Kind::GotoAndPlay);
        else if (key == "gotoAndStop") gotoAction(ScriptAction::Kind::GotoAndStop);
    }
    return out;
}

const std::set<std::string> kKinds = {"clip", "container", "picture", "tapArea", "text", "bitmap"};
const std::set<std::string> kActions = {"stop", "play", "hide", "show", "gotoAndPlay", "gotoAndStop"};

}  // namespace

AssetLibrary::AssetLibrary(std::filesystem::path root) : root_(std::move(root)) {
    loadSymbols(root_ / "symbols");
    std::string error;
    if (auto b = readJson(root_ / "bitmaps.json", error)) bitmaps_ = std::move(*b);
    else if (std::filesystem::exists(root_ / "bitmaps.json")) loadErrors_["bitmaps.json"] = error;
    // Generated sets of bitmaps live in bitmaps/*.json beside the hand-written file.
    std::vector<std::filesystem::path> sets;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(root_ / "bitmaps", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") sets.push_back(e.path());
    std::sort(sets.begin(), sets.end());
    for (const auto& file : sets) {
        std::string rel = "bitmaps/" + file.filename().string();
        auto b = readJson(file, error);
        if (!b || !b->is_object()) {
            loadErrors_[rel] = b ? "not an object" : error;
            continue;
        }
        if (!bitmaps_.is_object()) bitmaps_ = json::object();
        for (auto& [name, spec] : b->items()) {
            if (bitmaps_.contains(name)) loadErrors_[rel + ":" + name] = "a second bitmap named " + name;
            else bitmaps_[name] = spec;
        }
    }
    if (auto s = readJson(root_ / "sounds.json", error)) sounds_ = std::move(*s);
    else if (std::filesystem::exists(root_ / "sounds.json")) loadErrors_["sounds.json"] = error;
}

void AssetLibrary::loadSymbols(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != decltype(it){}; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified; sorting makes which file counts as the duplicate stable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string name = file.stem().string();
        if (symbols_.count(name) || loadErrors_.count(name)) {
            loadErrors_[file.string()] = "a second symbol named " + name;
            continue;
        }
        std::string error;
        auto j = readJson(file, error);
        if (!j) {
            loadErrors_[name] = error;
            continue;
        }
        symbols_[name] = std::move(*j);
    }
}

void AssetLibrary::warn(const std::string& what) const { logLine("[Assets] <WARNING> " + what); }

const json* AssetLibrary::symbol(const std::string& className) const {
    auto it = symbols_.find(className);
    return it == symbols_.end() ? nullptr : &it->second;
}

bool AssetLibrary::hasSymbol(const std::string& c) const { return symbols_.count(c) != 0; }
bool AssetLibrary::hasBitmap(const std::string& n) const { return bitmaps_.is_object() && bitmaps_.contains(n); }
bool AssetLibrary::hasSound(const std::string& n) const { return sounds_.is_object() && sounds_.contains(n); }

std::vector<std::string> AssetLibrary::symbolNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : symbols_) out.push_back(k);
    return out;
}

uint32_t AssetLibrary::parseColor(const json& v, uint32_t fallback) {
    if (v.is_number_unsigned() || v.is_number_integer()) return 0xFF000000u | (v.get<uint32_t>() & 0xFFFFFF);
    if (!v.is_string()) return fallback;
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return fallback;
    try {
        uint32_t c = uint32_t(std::stoul(s, nullptr, 16));
        return s.size() == 6 ? (0xFF000000u | c) : c;
    } catch (...) {
        return fallback;
    }
}

MovieClipPtr AssetLibrary::createClip(const std::string& className) {
    const json* def = symbol(className);
    if (!def) {
        warn("no symbol named " + className);
        return nullptr;
    }
    MovieClipPtr mc;
    if (auto f = factories_.find(className); f != factories_.end()) {
        mc = f->second();  // the class populates itself
        return mc;
    }
    mc = std::make_shared<MovieClip>();
    build(*mc, *def, className, 0);
    return mc;
}

bool AssetLibrary::populate(MovieClip& clip, const std::string& className) {
    const json* def = symbol(className);
    if (!def) {
        warn("no symbol named " + className);
        return false;
    }
    build(clip, *def, className, 0);
    return true;
}

void AssetLibrary::build(MovieClip& clip, const json& def, const std::string& where, int depth) {
    if (depth > 32) {
        warn(where + ": symbols nest too deep");
        return;
    }
    clip.setTotalFrames(def.value("frames", 1));
    if (auto it = def.find("labels"); it != def.end() && it->is_object())
        for (auto& [name, frame] : it->items()) clip.addLabel(frame.get<int>(), name);
    if (auto it = def.find("scripts"); it != def.end() && it->is_array())
        for (auto& s : *it) clip.addDataScript(s.value("frame", 1), actionsOf(s.value("do", json::array())));
    if (auto it = def.find("children"); it != def.end() && it->is_array()) {
        for (auto& c : *it) {
            auto child = makeChild(c, where, depth);
            if (child) clip.addTimelineChild(child, spansOf(c), keysOf(c));
        }
    }
    if (!def.value("playing", true)) clip.stop();
}

DisplayObjectPtr AssetLibrary::makeChild(const json& c, const std::string& where, int depth) {
    std::string kind = c.value("kind", "picture");
    std::string name = c.value("name", "");
    Rect r = rectOf(c);
    DisplayObjectPtr obj;
    if (kind == "clip" || kind == "container") {
        MovieClipPtr mc;
        std::string sym = c.value("symbol", "");
        if (!sym.empty()) {
            mc = createClip(sym);
            if (!mc) return nullptr;
        } else {
            mc = std::make_shared<MovieClip>();
            build(*mc, c, where + "." + name, depth + 1);
        }
        obj = mc;
    } else if (kind == "picture" || kind == "tapArea") {
        auto sh = std::make_shared<Shape>();
        bool tap = kind == "tapArea";
        uint32_t color = parseColor(c.value("color", json()), tap ? 0x00FF00FF : 0xFFCCCCCC);
        double alpha = c.value("alpha", tap ? 0.0 : 1.0);
        sh->graphics().beginFill(color & 0xFFFFFF, alpha * double(color >> 24) / 255.0);
        sh->graphics().drawRect(r.x, r.y, r.width, r.height);
        if (!tap && c.value("outline", true)) {
            sh->graphics().lineStyle(2, 0x333333, 0.6 * alpha);
            sh->graphics().drawOutline(r.x, r.y, r.width, r.height);
        }
        if (auto cap = c.value("caption", std::string()); !cap.empty())
            sh->graphics().drawCaption(r, cap, c.value("captionSize", 20.0),
                                       parseColor(c.value("captionColor", json()), 0xFF000000));
        if (tap) {
            // A tap area is a clip holding an invisible fill: it takes taps itself.
            auto mc = std::make_shared<MovieClip>();
            mc->addChild(sh);
            obj = mc;
        } else {
            obj = sh;
        }
    } else if (kind == "text") {
        auto tf = std::make_shared<TextField>();
        TextFormat fmt;
        fmt.size = c.value("size", 24.0);
        fmt.color = parseColor(c.value("color", json()), 0xFF000000) & 0xFFFFFF;
        std::string align = c.value("align", "left");
        fmt.align = align == "center" ? TextFormat::Center : align == "right" ? TextFormat::Right : TextFormat::Left;
        tf->setDefaultTextFormat(fmt);
        tf->setWordWrap(c.value("wordWrap", false));
        tf->setMultiline(c.value("multiline", true));
        tf->setFieldWidth(r.width);
        tf->setFieldHeight(r.height);
        if (c.contains("html")) tf->setHtmlText(c["html"].get<std::string>());
        else tf->setText(c.value("text", ""));
        tf->setPosition(r.x, r.y);
        r = {};
        obj = tf;
    } else if (kind == "bitmap") {
        auto bd = bitmapData(c.value("bitmap", ""));
        obj = std::make_shared<Bitmap>(bd, c.value("smoothing", true));
    } else {
        warn(where + ": unknown kind " + kind);
        return nullptr;
    }
    obj->setName(name);
    if (kind != "text") obj->setPosition(c.value("x", 0.0), c.value("y", 0.0));
    if (c.contains("scale")) obj->setScale(c["scale"].get<double>());
    obj->setScaleX(c.value("scaleX", obj->scaleX()));
    obj->setScaleY(c.value("scaleY", obj->scaleY()));
    obj->setRotation(c.value("rotation", 0.0));
    if (kind != "picture" && kind != "tapArea") obj->setAlpha(c.value("alpha", 1.0));
    obj->setVisible(c.value("visible", true));
    return obj;
}

std::optional<BitmapSpec> AssetLibrary::bitmapSpec(const std::string& name) const {
    if (!hasBitmap(name)) return std::nullopt;
    const json& b = bitmaps_[name];
    BitmapSpec s;
    s.width = b.value("w", 1);
    s.height = b.value("h", 1);
    s.argb = parseColor(b.value("color", json()), 0xFFCCCCCC);
    if (b.contains("alpha")) s.argb = (uint32_t(b["alpha"].get<double>() * 255 + 0.5) << 24) | (s.argb & 0xFFFFFF);
    s.caption = b.value("caption", "");
    s.captionArgb = parseColor(b.value("captionColor", json()), 0xFF000000);
    s.captionSize = b.value("captionSize", 20.0);
    s.outline = b.value("outline", true);
    return s;
}

std::shared_ptr<BitmapData> AssetLibrary::bitmapData(const std::string& name) {
    if (auto it = bitmapCache_.find(name); it != bitmapCache_.end()) return it->second;
    auto desc = bitmapSpec(name);
    if (!desc) {
        warn("no bitmap named " + name);
        return nullptr;
    }
    auto bd = std::make_shared<BitmapData>(std::max(1, desc->width), std::max(1, desc->height), true, desc->argb);
    Rect box{0, 0, double(bd->width()), double(bd->height())};
    if (desc->outline && (desc->argb >> 24) != 0)
        rt::drawRectOutline(*bd, box, 0x99333333, Matrix{}, ColorTransform{}, nullptr, 2);
    if (!desc->caption.empty())
        text::drawCaption(*bd, box, desc->caption, desc->captionSize, desc->captionArgb, Matrix{}, ColorTransform{},
                          nullptr);
    bitmapCache_[name] = bd;
    return bd;
}

std::optional<SoundSpec> AssetLibrary::soundSpec(const std::string& name) const {
    if (!hasSound(name)) return std::nullopt;
    const json& s = sounds_[name];
    return SoundSpec{s.value("ms", 0), s.value("kind", "effect")};
}

std::shared_ptr<Sound> AssetLibrary::createSound(const std::string& name) {
    auto desc = soundSpec(name);
    if (!desc) {
        warn("no sound named " + name);
        return nullptr;
    }
    return SoundSynth::make(name, desc->lengthMs, desc->kind);
}

// ---- lint ---------------------------------------------------------------------

void AssetLibrary::lintSymbol(const std::string& where, const json& def, std::vector<std::string>& out,
                              int depth) const {
    if (depth > 32) {
        out.push_back(where + ": nests too deep");
        return;
    }
    int frames = def.value("frames", 1);
    if (frames < 1) out.push_back(where + ": frames must be at least 1");
    auto inClip = [&](int f) { return f >= 1 && f <= frames; };
    if (auto it = def.find("labels"); it != def.end()) {
        if (!it->is_object()) out.push_back(where + ": labels must be an object");
        else
            for (auto& [n, f] : it->items())
                if (!f.is_number_integer() || !inClip(f.get<int>()))
                    out.push_back(where + ": label " + n + " lies outside the clip");
    }
    if (auto it = def.find("scripts"); it != def.end()) {
        for (auto& s : *it) {
            int f = s.value("frame", 0);
            if (!inClip(f)) out.push_back(where + ": script on frame " + std::to_string(f) + " lies outside the clip");
            for (auto& a : s.value("do", json::array())) {
                std::string key = a.is_string() ? a.get<std::string>() : (a.is_object() && !a.empty() ? a.begin().key() : "");
                if (!kActions.count(key)) out.push_back(where + ": unknown script action " + a.dump());
                if (a.is_object() && (key == "gotoAndPlay" || key == "gotoAndStop")) {
                    auto v = a.begin().value();
                    if (v.is_number_integer() && !inClip(v.get<int>()))
                        out.push_back(where + ": " + key + " to a frame outside the clip");
                    if (v.is_string() && !(def.contains("labels") && def["labels"].contains(v.get<std::string>())))
                        out.push_back(where + ": " + key + " to an unknown label " + v.get<std::string>());
                }
            }
        }
    }
    std::set<std::string> names;
    for (auto& c : def.value("children", json::array())) {
        std::string name = c.value("name", "");
        std::string at = where + "." + (name.empty() ? "(unnamed)" : name);
        if (!name.empty() && !names.insert(name).second) out.push_back(where + ": two children named " + name);
        std::string kind = c.value("kind", "picture");
        if (!kKinds.count(kind)) out.push_back(at + ": unknown kind " + kind);
        if (kind == "picture" || kind == "tapArea" || kind == "text") {
            Rect r = rectOf(c);
            if (r.width <= 0 || r.height <= 0) out.push_back(at + ": needs a rect with a positive size");
        }
        if (kind == "bitmap" && !hasBitmap(c.value("bitmap", ""))) out.push_back(at + ": unknown bitmap");
        for (auto& s : spansOf(c))
            if (s.first > s.last || !inClip(s.first) || !inClip(s.last))
                out.push_back(at + ": frame span outside the clip");
        for (auto& k : keysOf(c))
            if (!inClip(k.frame)) out.push_back(at + ": key frame outside the clip");
        if (kind == "clip" || kind == "container") {
            std::string sym = c.value("symbol", "");
            if (!sym.empty()) {
                if (!hasSymbol(sym)) out.push_back(at + ": unknown symbol " + sym);
            } else {
                lintSymbol(at, c, out, depth + 1);
            }
        }
    }
}

std::vector<std::string> AssetLibrary::lint() const {
    std::vector<std::string> out;
    for (auto& [name, err] : loadErrors_) out.push_back(name + ": " + err);
    for (auto& [name, def] : symbols_) lintSymbol(name, def, out, 0);
    if (bitmaps_.is_object()) {
        for (auto& [name, b] : bitmaps_.items())
            if (b.value("w", 0) <= 0 || b.value("h", 0) <= 0) out.push_back("bitmap " + name + ": needs w and h above 0");
    }
    if (sounds_.is_object()) {
        for (auto& [name, s] : sounds_.items()) {
            if (s.value("ms", 0) <= 0) out.push_back("sound " + name + ": needs a length in ms");
            std::string k = s.value("kind", "effect");
            if (k != "effect" && k != "music" && k != "silence") out.push_back("sound " + name + ": unknown kind " + k);
        }
    }
    return out;
}

bool AssetLibrary::placesPath(const std::string& className, const std::string& path) const {
    const json* def = symbol(className);
    size_t start = 0;
    while (def) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const json* found = nullptr;
        if (auto it = def->find("children"); it != def->end() && it->is_array())
            for (const auto& c : *it)
                if (c.is_object() && c.value("name", "") == part) {
                    found = &c;
                    break;
                }
        if (!found) return false;
        if (dot == std::string::npos) return true;
        std::string sym = found->value("symbol", "");
        def = sym.empty() ? found : symbol(sym);
        start = dot + 1;
    }
    return false;
}

std::vector<std::string> AssetLibrary::missingNames(const std::string& className, const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    if (!hasSymbol(className)) return paths;
    // Build a throwaway instance and look every path up on every frame's children,
    // since a child may be present on some frames only.
    auto mc = std::make_shared<MovieClip>();
    build(*mc, *symbol(className), className, 0);
    std::set<std::string> found;
    for (int f = 1; f <= mc->totalFrames(); ++f) {
        mc->gotoAndStop(f);
        for (auto& p : paths)
            if (mc->findByPath(p)) found.insert(p);
    }
    for (auto& p : paths)
        if (!found.count(p)) missing.push_back(p);
    return missing;
}

}  // namespace rt
