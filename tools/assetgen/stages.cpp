// zv-gen-stages ASSETS [DESCRIPTIONS]: writes the stage scenes and the stages' script
// clips under ASSETS/symbols/stage/<TAG>/.
//
// - Every row of stages/script_clips.tsv becomes the symbol <TAG>_<child>: a clip that
//   starts its inner children on the scripted frames and stops on its last frame. Its
//   picture's caption is the one of the stage's line that places it; the inner children's
//   are in stages/script_children.tsv.
// - Every stages/<TAG>.stage description (the format is in docs/stage-scenes.md) becomes
//   the symbol STAGE_<TAG>; its `ending` and `anim` lines that name a script clip of the
//   table place that clip and add their labels to it.
// - Every stage of the stage table gets its cut-in icon CUTIN_STAGE_ICON_<TAG> in
//   ASSETS/bitmaps/stage.json.
// - The `bitmap` lines of a description (item pictures, start-button faces) become
//   ASSETS/bitmaps/stage_<TAG>.json, its `symbol` lines (clips the stage creates by
//   name) ASSETS/symbols/stage/<TAG>/<name>.json.
// DESCRIPTIONS, when given, replaces the folder of descriptions (fixtures of tests);
// then only the scenes found there and the script clips they place are written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "caption_fit.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

struct Step {
    int frame;
    std::vector<std::string> children;
};

struct ScriptClip {
    std::string tag, child, what;
    std::vector<Step> steps;
    int last = 0;
    json labels = json::object();
    std::vector<int> rect{0, 0, 400, 240};
    std::string caption;
    json extra = json::array();  // children the stage's line nests in the clip
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::cerr << "zv-gen-stages: " << where << ": " << what << "\n";
    std::exit(1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    return out;
}

int toInt(const std::string& s, const std::string& where) {
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    fail(where, "not a number: " + s);
}

// Every row of a tab-separated table (blank lines and "#" comments left out): where it
// stands (file:line) and its cells.
template <class Row>
void forEachRow(const fs::path& file, Row&& row) {
    std::ifstream in(file);
    if (!in) fail(file.string(), "cannot be read");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        row(file.filename().string() + ":" + std::to_string(n), split(line, '\t'));
    }
}

// The captions of the script clips' inner children: name, tab, caption.
std::map<std::string, std::string> readChildCaptions(const fs::path& file) {
    std::map<std::string, std::string> captions;
    forEachRow(file, [&](const std::string& where, const std::vector<std::string>& cells) {
        if (cells.size() != 2 || cells[1].empty()) fail(where, "a name and its caption expected");
        if (!captions.emplace(cells[0], cells[1]).second) fail(where, "a second row for " + cells[0]);
    });
    return captions;
}

// Captions are drawn at 20, smaller where a line of theirs would not fit its picture, but
// not below 12 (there a long line wraps). The stage cells are narrow: a caption may come
// as near as 4 to their edges.
constexpr int kCaptionSize = 20, kMinCaptionSize = 10;
constexpr double kCaptionMargin = 4;

std::map<std::string, ScriptClip> readScriptClips(const fs::path& file) {
    std::map<std::string, ScriptClip> clips;
    forEachRow(file, [&](const std::string& where, const std::vector<std::string>& cells) {
        if (cells.size() != 5) fail(where, "five tab-separated cells expected");
        ScriptClip c;
        c.tag = cells[0];
        c.child = cells[1];
        c.what = cells[2];
        c.last = toInt(cells[4], where);
        for (const auto& step : split(cells[3], ' ')) {
            auto colon = step.find(':');
            if (colon == std::string::npos) fail(where, "a step is frame:children, not " + step);
            c.steps.push_back({toInt(step.substr(0, colon), where), split(step.substr(colon + 1), ',')});
        }
        for (const auto& s : c.steps)
            if (s.frame < 1 || s.frame >= c.last) fail(where, "a scripted frame lies outside 1.." + cells[4]);
        const std::string key = c.tag + "_" + c.child;
        if (clips.count(key)) fail(where, "a second row for " + key);
        clips[key] = std::move(c);
    });
    return clips;
}

// ---- the description of a stage ----

struct Node {
    std::string kind, name;
    int x = 0, y = 0, w = 0, h = 0;
    std::string color, color2, caption;
    std::vector<std::string> captions;  // every quoted word in order: a switch's frames
    int frames = 1;
    bool rests = false, stopped = false, hidden = false, fades = false, nostart = false;
    std::optional<std::pair<int, int>> move;
    std::vector<int> stops;  // frames besides the last on which the clip stops by itself
    json keys = json::array();  // its picture's properties on given frames, linear between
    json labels = json::object();
    std::string textValue;
    int textSize = 28;
    bool centre = false;   // a text centred in its field
    std::string symbol;    // the symbol a `place` line puts here
    int tileColumn = 0, tileRow = 0;  // 0: placed in the parent's own coordinates
    std::vector<Node> children;
};

// Tiles of a multi-screen scene: columns 640 apart, rows 1420 apart, each 640 x 1120 on screen.
constexpr int kTileWidth = 640, kTileHeight = 1120, kRowPitch = 1420;

const std::set<std::string> kKinds = {"picture", "switch", "tap",  "drop",  "anim",
                                       "ending",  "text",   "group", "symbol", "place"};

void parseOptions(Node& node, const std::vector<std::string>& words, size_t from, const std::string& where) {
    for (size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        auto next = [&]() -> const std::string& {
            if (i + 1 >= words.size()) fail(where, w + " needs a value");
            return words[++i];
        };
        if (w[0] == '"') {
            std::string text = w.substr(1, w.size() - 2);
            // "\n" breaks a caption's line.
            for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
                text.replace(at, 2, "\n");
            if (node.captions.empty()) node.caption = text;
            node.captions.push_back(text);
        } else if (w[0] == '#') {
            if (node.color.empty()) node.color = w;
            else node.color2 = w;
        } else if (w == "frames") {
            node.frames = toInt(next(), where);
        } else if (w == "rests") {
            node.rests = true;
        } else if (w == "stopped") {
            node.stopped = true;
        } else if (w == "hidden") {
            node.hidden = true;
        } else if (w == "fades") {
            node.fades = true;
        } else if (w == "nostart") {
            node.nostart = true;
        } else if (w == "centre") {
            node.centre = true;
        } else if (w == "of") {
            node.symbol = next();
        } else if (w == "size") {
            node.textSize = toInt(next(), where);
        } else if (w == "tile") {
            auto p = split(next(), ',');
            if (p.empty() || p.size() > 2) fail(where, "tile takes column or column,row");
            node.tileColumn = toInt(p[0], where);
            node.tileRow = p.size() == 2 ? toInt(p[1], where) : 1;
            if (node.tileColumn < 1 || node.tileRow < 1) fail(where, "tiles are numbered from 1");
        } else if (w == "move") {
            auto p = split(next(), ',');
            if (p.size() != 2) fail(where, "move takes dx,dy");
            node.move = std::make_pair(toInt(p[0], where), toInt(p[1], where));
        } else if (w == "stops") {
            for (const auto& f : split(next(), ',')) node.stops.push_back(toInt(f, where));
        } else if (w == "keys") {
            // F:prop=value,...; the values of one frame make one key.
            static const std::set<std::string> props = {"x", "y", "scaleX", "scaleY", "alpha", "rotation"};
            std::map<int, json> byFrame;
            for (const auto& k : split(next(), ',')) {
                const auto colon = k.find(':'), eq = k.find('=');
                if (colon == std::string::npos || eq == std::string::npos || eq < colon)
                    fail(where, "a key is frame:property=value, not " + k);
                const std::string prop = k.substr(colon + 1, eq - colon - 1);
                if (!props.count(prop)) fail(where, "a key sets x, y, scaleX, scaleY, alpha or rotation, not " + prop);
                double value = 0;
                try {
                    value = std::stod(k.substr(eq + 1));
                } catch (const std::exception&) {
                    fail(where, "not a number: " + k.substr(eq + 1));
                }
                const int frame = toInt(k.substr(0, colon), where);
                if (!byFrame.count(frame)) byFrame[frame] = {{"frame", frame}};
                byFrame[frame][prop] = value;
            }
            for (auto& [frame, key] : byFrame) node.keys.push_back(key);
        } else if (w == "labels") {
            for (const auto& l : split(next(), ',')) {
                auto colon = l.find(':');
                if (colon == std::string::npos) fail(where, "a label is frame:NAME, not " + l);
                node.labels[l.substr(colon + 1)] = toInt(l.substr(0, colon), where);
            }
        } else if (w.find(',') != std::string::npos && node.w == 0 && w.find('x') == std::string::npos) {
            auto p = split(w, ',');
            node.x = toInt(p.at(0), where);
            node.y = toInt(p.at(1), where);
        } else if (w.find('x') != std::string::npos && std::isdigit(static_cast<unsigned char>(w[0]))) {
            auto p = split(w, 'x');
            node.w = toInt(p.at(0), where);
            node.h = toInt(p.at(1), where);
        } else {
            fail(where, "unknown word " + w);
        }
    }
    if (node.kind == "text") node.textValue = node.caption;
    if (node.centre && node.kind != "text") fail(where, "centre is a word of a text line");
    if ((node.kind == "place") != !node.symbol.empty())
        fail(where, node.kind == "place" ? "place needs the symbol it puts: of SYMBOL" : "of is a word of a place line");
    if (node.tileColumn > 0) {
        node.x += kTileWidth * (node.tileColumn - 1);
        node.y += kRowPitch * (node.tileRow - 1);
    }
}

// Words of a line; a quoted part is one word (its quotes kept).
std::vector<std::string> words(const std::string& line, const std::string& where) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) fail(where, "a quote is not closed");
            out.push_back(line.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        std::string w = line.substr(i, end - i);
        if (w[0] == '#' && w.size() > 1 && !std::isxdigit(static_cast<unsigned char>(w[1]))) break;  // comment
        if (w == "#") break;
        out.push_back(w);
        i = end;
    }
    return out;
}

struct Stage {
    std::string tag;
    int columns = 1, rows = 1;
    std::vector<Node> children;
    std::vector<Node> symbols;  // clips of the stage created by name, not children
    json bitmaps = json::object();
};

Stage readStage(const fs::path& file) {
    std::ifstream in(file);
    if (!in) fail(file.string(), "cannot be read");
    Stage stage;
    std::vector<std::pair<int, Node*>> open;  // indentation, node
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const std::string where = file.filename().string() + ":" + std::to_string(n);
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#') continue;
        auto ws = words(line, where);
        if (ws.empty()) continue;
        if (ws[0] == "stage") {
            // stage TAG [COLUMNSxROWS]
            if (ws.size() != 2 && ws.size() != 3) fail(where, "stage takes its tag and its tiles COLUMNSxROWS");
            stage.tag = ws[1];
            if (ws.size() == 3) {
                auto p = split(ws[2], 'x');
                if (p.size() != 2) fail(where, "tiles are COLUMNSxROWS, not " + ws[2]);
                stage.columns = toInt(p[0], where);
                stage.rows = toInt(p[1], where);
                if (stage.columns < 1 || stage.rows < 1) fail(where, "a scene has at least one tile");
            }
            continue;
        }
        if (ws[0] == "bitmap") {
            // A named picture of the stage's own (ITEM_BMP_<TAG>_<n>, BMP_START_<TAG>).
            if (indent != 0) fail(where, "a bitmap line stands at the top level");
            if (ws.size() < 2) fail(where, "bitmap needs a name");
            Node b;
            parseOptions(b, ws, 2, where);
            if (b.w <= 0 || b.h <= 0) fail(where, "bitmap " + ws[1] + " needs a size WxH");
            if (stage.bitmaps.contains(ws[1])) fail(where, "a second bitmap named " + ws[1]);
            json desc = {{"w", b.w}, {"h", b.h}, {"color", b.color.empty() ? "#E0E0E0" : b.color}};
            if (!b.caption.empty())
                desc.update({{"caption", b.caption},
                             {"captionSize", assetgen::fittedCaptionSize(b.caption, b.w, b.h, int(b.textSize))},
                             {"captionColor", "#333333"}});
            stage.bitmaps[ws[1]] = desc;
            continue;
        }
        if (!kKinds.count(ws[0])) fail(where, "unknown kind " + ws[0]);
        if (ws.size() < 2) fail(where, ws[0] + " needs a name");
        Node node;
        node.kind = ws[0];
        node.name = ws[1];
        parseOptions(node, ws, 2, where);
        if (node.tileColumn > stage.columns || node.tileRow > stage.rows)
            fail(where, node.name + " is placed on a tile outside the scene's " + std::to_string(stage.columns) + "x" +
                            std::to_string(stage.rows));
        while (!open.empty() && open.back().first >= int(indent)) open.pop_back();
        if (node.kind == "symbol" && !open.empty()) fail(where, "a symbol line stands at the top level");
        if (node.kind == "symbol" && (node.x || node.y)) fail(where, "a symbol has no place; its holder places it");
        std::vector<Node>& siblings = node.kind == "symbol" ? stage.symbols
                                      : open.empty()         ? stage.children
                                                             : open.back().second->children;
        for (const auto& s : siblings)
            if (s.name == node.name) fail(where, "a second child named " + node.name);
        siblings.push_back(std::move(node));
        open.emplace_back(int(indent), &siblings.back());
    }
    if (stage.tag.empty()) fail(file.string(), "no stage line");
    if (stage.columns > 1 || stage.rows > 1) {
        // The overlay pans with the stage, and a fade teleport happens under it: it must
        // cover every tile.
        auto fade = std::find_if(stage.children.begin(), stage.children.end(),
                                 [](const Node& c) { return c.name == "mc_fade"; });
        const int right = kTileWidth * stage.columns, bottom = kRowPitch * (stage.rows - 1) + kTileHeight;
        if (fade == stage.children.end() || fade->x > 0 || fade->y > 0 || fade->x + fade->w < right ||
            fade->y + fade->h < bottom)
            fail(file.filename().string(), "mc_fade must cover the whole scene, 0,0 to " + std::to_string(right) +
                                               "," + std::to_string(bottom));
    }
    return stage;
}

// ---- JSON ----

json picture(const std::string& name, int w, int h, const std::string& color, const std::string& caption) {
    json p = {{"name", name}, {"kind", "picture"}, {"rect", {0, 0, w, h}}};
    if (!color.empty()) p["color"] = color;
    if (!caption.empty()) {
        p["caption"] = caption;
        const int size = std::max(kMinCaptionSize, assetgen::fittedCaptionSize(caption, w, h, kCaptionSize, kCaptionMargin));
        if (size < kCaptionSize) p["captionSize"] = size;
    }
    return p;
}

void place(json& j, const Node& n) {
    if (n.x) j["x"] = n.x;
    if (n.y) j["y"] = n.y;
    if (n.hidden) j["visible"] = false;
}

json clipLabels(json labels, bool withStart) {
    if (withStart && !labels.contains("ANIM_START")) {
        json out = {{"ANIM_START", 1}};
        for (auto& [k, v] : labels.items()) out[k] = v;
        return out;
    }
    return labels;
}

// The symbol of a script clip: its art, its inner children present from the frame that
// first starts them, played on every frame that names them, and the stop on its last frame.
// The children sit in rows of cells along the bottom, each caption on one line in its cell.
json scriptClipSymbol(const ScriptClip& c, const std::map<std::string, std::string>& childCaptions) {
    const std::string where = c.tag + "_" + c.child;
    if (c.caption.empty()) fail(where, "no caption: the stage's line that places it names what it shows");
    json children = json::array();
    const int w = c.rect[2], h = c.rect[3];
    children.push_back(picture("mc_art", w, h, "#FFF4DC", c.caption));
    constexpr int kCellHeight = 56, kRowPitch = 64;
    const int columns = w >= 300 ? 3 : w >= 160 ? 2 : 1, cellWidth = w / columns - 14;
    std::vector<std::string> order;
    std::map<std::string, int> first;
    for (const auto& s : c.steps)
        for (const auto& ch : s.children)
            if (!first.count(ch)) {
                first[ch] = s.frame;
                order.push_back(ch);
            }
    int slot = 0;
    for (const auto& ch : order) {
        const auto caption = childCaptions.find(ch);
        if (caption == childCaptions.end()) fail(where, ch + " has no caption in script_children.tsv");
        if (assetgen::fittedCaptionSize(caption->second, cellWidth, kCellHeight, kCaptionSize, kCaptionMargin) < kMinCaptionSize)
            fail(where, ch + ": \"" + caption->second + "\" does not fit its cell of " + std::to_string(cellWidth) +
                            " on one line; shorten it");
        const int frames = std::max(2, std::min(24, c.last - first[ch] + 1));
        json art = picture("mc_art", cellWidth, kCellHeight, "#FFD9A0", caption->second);
        json inner = {{"name", ch},
                      {"kind", "clip"},
                      {"x", 10 + (slot % columns) * (w / columns)},
                      {"y", h - 70 - (slot / columns) * kRowPitch},
                      {"frames", frames},
                      {"present", json::array({json::array({first[ch], c.last})})},
                      {"scripts", json::array({{{"frame", frames}, {"do", json::array({"stop"})}}})},
                      {"children", json::array({art})}};
        inner["children"][0]["keys"] = json::array({{{"frame", 1}, {"alpha", 0.3}}, {{"frame", frames}, {"alpha", 1}}});
        children.push_back(inner);
        ++slot;
    }
    for (const auto& extra : c.extra) children.push_back(extra);
    json scripts = json::array();
    for (const auto& s : c.steps) {
        json actions = json::array();
        for (const auto& ch : s.children) actions.push_back({{"play", ch}});
        scripts.push_back({{"frame", s.frame}, {"do", actions}});
    }
    scripts.push_back({{"frame", c.last}, {"do", json::array({"stop"})}});
    return {{"frames", c.last},
            {"labels", clipLabels(c.labels, true)},
            {"playing", false},
            {"scripts", scripts},
            {"children", children}};
}

json nodeJson(const Node& n, const std::string& tag, std::map<std::string, ScriptClip>& table,
              std::set<std::string>& placed, const std::string& where);

// The children of a clip of `frames` frames (0: of a still one). A group or picture with
// `move` inside a moving clip travels that far over the clip's frames.
json childrenJson(const std::vector<Node>& nodes, const std::string& tag, std::map<std::string, ScriptClip>& table,
                  std::set<std::string>& placed, const std::string& where, int frames = 0) {
    json out = json::array();
    for (const auto& c : nodes) {
        json j = nodeJson(c, tag, table, placed, where);
        if (frames > 1 && c.move && (c.kind == "group" || c.kind == "picture"))
            j["keys"] = json::array({{{"frame", 1}, {"x", c.x}, {"y", c.y}},
                                     {{"frame", frames}, {"x", c.x + c.move->first}, {"y", c.y + c.move->second}}});
        out.push_back(j);
    }
    return out;
}

json nodeJson(const Node& n, const std::string& tag, std::map<std::string, ScriptClip>& table,
              std::set<std::string>& placed, const std::string& where) {
    json j = {{"name", n.name}};
    if (n.kind == "tap" || n.kind == "drop") {
        j["kind"] = "tapArea";
        j["rect"] = {n.x, n.y, n.w, n.h};
        if (n.hidden) j["visible"] = false;
        return j;
    }
    if (n.kind == "text") {
        j["kind"] = "text";
        j["rect"] = {n.x, n.y, n.w, n.h};
        j["text"] = n.textValue;
        j["size"] = n.textSize;
        if (!n.color.empty()) j["color"] = n.color;
        if (n.centre) j["align"] = "center";
        return j;
    }
    if (n.kind == "place") {
        // A clip of a symbol of its own (a clip class's drawing), placed as it is.
        if (!n.children.empty()) fail(where, n.name + ": a placed symbol has no children here");
        j["kind"] = "clip";
        j["symbol"] = n.symbol;
        place(j, n);
        return j;
    }
    if (n.kind == "group") {
        j["kind"] = "container";
        place(j, n);
        j["children"] = childrenJson(n.children, tag, table, placed, where);
        return j;
    }
    const std::string key = tag + "_" + n.name;
    if ((n.kind == "ending" || n.kind == "anim") && table.count(key)) {
        // A script clip: its drawing lives in its own symbol; the line adds art and labels.
        ScriptClip& c = table[key];
        if (n.frames != 1 && n.frames != c.last)
            fail(where, n.name + " stops on frame " + std::to_string(c.last) + " by its script, not " +
                            std::to_string(n.frames));
        if (n.fades) fail(where, n.name + " is drawn from the script clip table, which has no fading");
        for (auto& [k, v] : n.labels.items()) c.labels[k] = v;
        if (n.w > 0) c.rect = {0, 0, n.w, n.h};
        if (!n.caption.empty()) c.caption = n.caption;
        c.extra = childrenJson(n.children, tag, table, placed, where, c.last);
        placed.insert(key);
        j["kind"] = "clip";
        j["symbol"] = key;
        place(j, n);
        return j;
    }
    j["kind"] = "clip";
    place(j, n);
    json art = picture("mc_art", std::max(n.w, 1), std::max(n.h, 1), n.color, n.caption);
    if (n.kind == "switch") {
        // Frame 1 closed (off), frame 2 open (on), one more frame for each further caption; held still.
        const int frames = std::max(2, int(n.captions.size()));
        j["frames"] = frames;
        j["playing"] = false;
        art["present"] = json::array({1});
        j["children"] = json::array({art});
        for (int f = 2; f <= frames; ++f) {
            const std::string caption = f <= int(n.captions.size()) ? n.captions[size_t(f - 1)] : "";
            const std::string& color = f == 2 && !n.color2.empty() ? n.color2 : n.color;
            json face = picture("mc_art" + std::to_string(f), std::max(n.w, 1), std::max(n.h, 1), color, caption);
            face["present"] = json::array({f});
            j["children"].push_back(face);
        }
        for (auto& c : childrenJson(n.children, tag, table, placed, where)) j["children"].push_back(c);
        return j;
    }
    const bool moving = n.kind == "anim" || n.kind == "ending" || n.kind == "symbol";
    const int frames = moving ? std::max(n.frames, 2) : 1;
    if (moving) {
        j["frames"] = frames;
        json labels = clipLabels(n.labels, !n.nostart);
        j["labels"] = labels;
        if (n.stopped || n.kind == "ending") j["playing"] = false;
        std::vector<int> stops = n.stops;
        if (n.rests || n.kind == "ending") stops.push_back(frames);
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        for (int f : stops)
            if (f < 1 || f > frames) fail(where, n.name + " stops on frame " + std::to_string(f) + " beyond its frames");
        if (!stops.empty()) {
            j["scripts"] = json::array();
            for (int f : stops) j["scripts"].push_back({{"frame", f}, {"do", json::array({"stop"})}});
        }
        if (n.move && !n.keys.empty()) fail(where, n.name + " takes move or keys, not both");
        for (const auto& k : n.keys)
            if (k["frame"].get<int>() < 1 || k["frame"].get<int>() > frames)
                fail(where, n.name + " has a key beyond its frames");
        if (n.move) art["keys"] = json::array({{{"frame", 1}, {"x", 0}, {"y", 0}},
                                               {{"frame", frames}, {"x", n.move->first}, {"y", n.move->second}}});
        if (!n.keys.empty()) art["keys"] = n.keys;
    } else if (!n.labels.empty()) {
        j["labels"] = n.labels;
    }
    j["children"] = json::array({art});
    for (auto& c : childrenJson(n.children, tag, table, placed, where, frames)) j["children"].push_back(c);
    if (moving && n.fades) {
        // Everything drawn in the clip fades out over its frames (a close-up that closes).
        for (auto& c : j["children"]) {
            if (!c.contains("keys")) c["keys"] = json::array({{{"frame", 1}}, {{"frame", frames}}});
            c["keys"].front()["alpha"] = 1;
            c["keys"].back()["alpha"] = 0;
        }
    }
    return j;
}

// JSON for people: a value that fits in a line stays on one line, a longer one opens up.
void compact(std::ostream& out, const json& j, int indent) {
    const std::string flat = j.dump();
    if (flat.size() + size_t(indent) <= 110 || !j.is_structured()) {
        out << flat;
        return;
    }
    const std::string pad(size_t(indent + 2), ' ');
    const bool object = j.is_object();
    out << (object ? "{\n" : "[\n");
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out << pad;
        if (object) out << json(it.key()).dump() << ": ";
        compact(out, *it, indent + 2);
        out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << std::string(size_t(indent), ' ') << (object ? "}" : "]");
}

void write(const fs::path& file, const json& j) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    compact(out, j, 0);
    out << "\n";
    if (!out) fail(file.string(), "cannot be written");
}

// The cut-in's icon of every stage in the stage table: a tile of the stage's own hue
// with its title.
json cutInIcons() {
    std::ifstream in(fs::path(ZV_TEXTFILE_DIR) / "StageData.txt", std::ios::binary);
    if (!in) fail("StageData.txt", "cannot be read");
    json icons = json::object();
    std::string line;
    std::getline(in, line);  // header
    int n = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto cells = split(line, '\t');
        if (cells.size() < 3) continue;
        const int hue = (n++ * 47) % 360;
        // A soft colour around the wheel, so that neighbouring stages differ.
        const double h = hue / 60.0, x = 1 - std::abs(std::fmod(h, 2) - 1);
        double r = 0, g = 0, b = 0;
        if (h < 1) r = 1, g = x;
        else if (h < 2) r = x, g = 1;
        else if (h < 3) g = 1, b = x;
        else if (h < 4) g = x, b = 1;
        else if (h < 5) r = x, b = 1;
        else r = 1, b = x;
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", int(150 + r * 90), int(150 + g * 90), int(150 + b * 90));
        // The stage's title on one line (the player sees no tag).
        constexpr int kWidth = 260;
        const int size = assetgen::fittedCaptionSize(cells[2], kWidth, 180, 30);
        icons["CUTIN_STAGE_ICON_" + cells[1]] = {{"w", kWidth}, {"h", 180}, {"color", colour}, {"caption", cells[2]},
                                                 {"captionSize", size}, {"captionColor", "#333333"}};
    }
    return icons;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: zv-gen-stages ASSETS [DESCRIPTIONS]\n";
        return 2;
    }
    const fs::path assets = argv[1];
    const fs::path sources = fs::path(ZV_ASSETGEN_DIR) / "stages";
    const bool fixtures = argc == 3;
    const fs::path descriptions = fixtures ? fs::path(argv[2]) : sources;
    auto table = readScriptClips(sources / "script_clips.tsv");
    const auto childCaptions = readChildCaptions(sources / "script_children.tsv");

    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(descriptions))
        if (e.path().extension() == ".stage") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::set<std::string> placed;
    for (const auto& f : files) {
        Stage s = readStage(f);
        if (f.stem() != s.tag) fail(f.string(), "describes stage " + s.tag + "; the file must be named " + s.tag + ".stage");
        json scene = {{"frames", 1}, {"children", childrenJson(s.children, s.tag, table, placed, f.filename().string())}};
        write(assets / "symbols" / "stage" / s.tag / ("STAGE_" + s.tag + ".json"), scene);
        if (!s.bitmaps.empty()) write(assets / "bitmaps" / ("stage_" + s.tag + ".json"), s.bitmaps);
        for (const auto& sym : s.symbols) {
            json j = nodeJson(sym, s.tag, table, placed, f.filename().string());
            j.erase("name");
            j.erase("kind");
            write(assets / "symbols" / "stage" / s.tag / (sym.name + ".json"), j);
        }
    }
    for (const auto& [key, clip] : table)
        if (!fixtures || placed.count(key)) write(assets / "symbols" / "stage" / clip.tag / (key + ".json"), scriptClipSymbol(clip, childCaptions));
    if (!fixtures) write(assets / "bitmaps" / "stage.json", cutInIcons());
    return 0;
}
