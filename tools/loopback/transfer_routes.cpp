/*
 * Answers the steps of a save transfer over HTTP from an in-memory table. Each request passes an
 * app check, takes the state's lock, and runs a small route body that looks up or changes one
 * entry and replies with URL-encoded pairs. An entry is created when codes are issued, becomes
 * downloadable after an upload, stops being downloadable once completed, and disappears on cancel.
 * The public methods work on the same table under the same lock, so a caller can prepare codes or
 * saves and inspect the results while the server runs.
 */
#include "transfer_routes.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <random>
#include <utility>

namespace loopback {

// Shared by the TransferRoutes object and the installed handlers. Everything except the const
// appId changes at run time and needs the mutex held.
struct TransferRoutes::State {
    explicit State(std::string id) : appId(std::move(id)), random(std::random_device{}()) {}

    const std::string appId;
    mutable std::mutex mutex;  // routes run on the server's threads
    std::map<std::string, Entry> saves;  // by save key
    std::vector<std::pair<std::string, std::string>> queued;
    std::mt19937_64 random;

    // The caller must hold the mutex, since drawing advances the shared generator. alphabetSize
    // must be at least 1 and must not count the terminating null.
    std::string randomText(const char* alphabet, size_t alphabetSize, size_t length) {
        std::uniform_int_distribution<size_t> pick(0, alphabetSize - 1);
        std::string out;
        for (size_t i = 0; i < length; ++i) out += alphabet[pick(random)];
        return out;
    }
};

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Encoding both sides keeps a '=' or '&' inside a value, such as Base64 padding, from being read
// as a separator.
Reply answer(const Pairs& pairs) {
    std::string text;
    for (const auto& [name, value] : pairs) {
        if (!text.empty()) text += '&';
        text += httplib::detail::encode_query_param(name) + '=' + httplib::detail::encode_query_param(value);
    }
    return Reply{200, text, "application/x-www-form-urlencoded"};
}

// Refusals also travel with HTTP status 200; only res_stat tells them from successes.
Reply ng(const std::string& reason) { return answer({{"res_stat", "ng"}, {"err", reason}}); }

// A missing parameter and an empty one look the same to the routes.
std::string param(const Request& r, const char* name) { return r.param(name).value_or(""); }

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

TransferRoutes::TransferRoutes(std::string appId) : state_(std::make_shared<State>(std::move(appId))) {}

std::string TransferRoutes::base64Encode(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts stop bytes from 0x80 up from sign-extending over the other bits of n
        // where char is signed.
        uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(n >> s) & 63];
    }
    // One or two bytes are left over. For "A" (0x41), n is 0x410000, the top two sextets are both
    // 16, and the result is "QQ==".
    if (size_t rest = bytes.size() - i) {
        uint32_t n = uint8_t(bytes[i]) << 16;
        if (rest == 2) n |= uint8_t(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> TransferRoutes::base64Decode(const std::string& text) {
    if (text.size() % 4) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            const char* at = c ? std::char_traits<char>::find(kAlphabet, 64, c) : nullptr;
            bool last = i + 4 == text.size();
            // Padding counts only in the final group, as its last character or last two. A '='
            // elsewhere is not in the alphabet and fails the check below.
            if (c == '=' && last && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                ++pad;
                n <<= 6;
                continue;
            }
            if (!at || pad) return std::nullopt;
            n = (n << 6) | uint32_t(at - kAlphabet);
        }
        out += char((n >> 16) & 0xFF);
        // Each pad drops one byte: "QQ==" gives n = 0x410000 with pad 2, so only 0x41 is kept.
        // Empty text decodes to an empty string, not nullopt.
        if (pad < 2) out += char((n >> 8) & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return out;
}

void TransferRoutes::install(LoopbackServer& server) const {
    std::shared_ptr<State> st = state_;
    // Every route checks the app and then, except the first, the codes.
    auto route = [&server, st](const std::string& name, auto body) {
        // The handler holds its own shared_ptr copy, which keeps the state alive. The body runs
        // with the mutex held, so it must not call public methods that lock it again.
        server.handle("POST", path(name), [st, body](const Request& r) -> Reply {
            if (param(r, "app_id") != st->appId) return ng("app_id");
            std::lock_guard lock(st->mutex);
            return body(*st, r);
        });
    };
    // The entry the request's codes name, or null.
    auto find = [](State& s, const Request& r) -> Entry* {
        auto it = s.saves.find(param(r, "savekey"));
        // An empty rand_id is refused even if the stored one is empty too. The returned pointer is
        // good only under the lock and until the entry is erased.
        if (it == s.saves.end() || it->second.rand_id != param(r, "rand_id") || param(r, "rand_id").empty())
            return nullptr;
        return &it->second;
    };

    route("get_savekey.php", [](State& s, const Request& r) {
        std::string user = param(r, "qv_user_id");
        if (user.empty()) return ng("qv_user_id");
        Entry e;
        if (!s.queued.empty()) {
            std::tie(e.savekey, e.rand_id) = s.queued.front();
            s.queued.erase(s.queued.begin());
        } else {
            // Draws again while the key is taken, as storing under a used key would overwrite that
            // save.
            do {
                e.savekey = s.randomText("ABCDEFGHJKLMNPQRSTUVWXYZ23456789", 32, 8);
            } while (s.saves.count(e.savekey));
            e.rand_id = s.randomText("0123456789", 10, 4);
        }
        e.qv_user_id = user;
        // Queued codes skip the duplicate check, so a queued key already in the table replaces its
        // entry, with both flags back to false.
        s.saves[e.savekey] = e;
        return answer({{"res_stat", "ok"}, {"savekey", e.savekey}, {"rand_id", e.rand_id}});
    });
    route("save_json.php", [find](State& s, const Request& r) {
        Entry* e = find(s, r);
        if (!e) return ng("codes");
        std::string json = param(r, "jsonStr");
        auto bytes = base64Decode(json);
        // Validated before anything is written, so a refused upload leaves the earlier one intact.
        // Empty data decodes successfully and therefore needs its own test.
        if (!bytes || bytes->empty()) return ng("jsonStr");
        e->jsonStr = json;
        e->uploaded = true;
        return answer({{"res_stat", "ok"}, {"savekey", e->savekey}, {"rand_id", e->rand_id}});
    });
    route("save_can.php", [find](State& s, const Request& r) {
        Entry* e = find(s, r);
        if (!e) return ng("codes");
        // Copied first because erase destroys the entry that e points into.
        std::string key = e->savekey;
        s.saves.erase(key);
        return answer({{"res_stat", "ok"}});
    });
    route("save_get.php", [find](State& s, const Request& r) {
        Entry* e = find(s, r);
        // Codes that were issued but have no upload yet get the same answer as unknown codes.
        if (!e || !e->uploaded) return ng("codes");
        if (e->completed) return ng("completed");
        return answer({{"res_stat", "ok"}, {"savekey", e->savekey}, {"rand_id", e->rand_id}, {"jsonStr", e->jsonStr}});
    });
    route("save_check.php", [find](State& s, const Request& r) {
        Entry* e = find(s, r);
        if (!e || !e->uploaded) return ng("codes");
        auto sent = base64Decode(param(r, "jsonStr"));
        // Compares decoded bytes, not text. The !sent test comes first so that undecodable input
        // is refused without relying on the comparison.
        if (!sent || sent != base64Decode(e->jsonStr)) return ng("jsonStr");
        return answer({{"res_stat", "ok"}});
    });
    route("save_comp.php", [find](State& s, const Request& r) {
        Entry* e = find(s, r);
        if (!e || !e->uploaded) return ng("codes");
        // Only sets a flag: the entry stays visible to entry() and entries(), and repeating the
        // call succeeds again.
        e->completed = true;
        return answer({{"res_stat", "ok"}});
    });
}

void TransferRoutes::queueCodes(const std::string& savekey, const std::string& rand_id) {
    std::lock_guard lock(state_->mutex);
    state_->queued.emplace_back(savekey, rand_id);
}

void TransferRoutes::putSave(const std::string& savekey, const std::string& rand_id, const std::string& bytes) {
    std::lock_guard lock(state_->mutex);
    // Starts from a fresh entry, so qv_user_id is empty and completed is false; replacing a
    // completed save makes it downloadable again.
    Entry e;
    e.savekey = savekey;
    e.rand_id = rand_id;
    e.jsonStr = base64Encode(bytes);
    e.uploaded = true;
    state_->saves[savekey] = e;
}

// Returns a copy, since a reference into the table could change under another thread once the lock
// is released.
std::optional<TransferRoutes::Entry> TransferRoutes::entry(const std::string& savekey) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->saves.find(savekey);
    if (it == state_->saves.end()) return std::nullopt;
    return it->second;
}

// A snapshot in save key order, which is the map's order, not the order of issue.
std::vector<TransferRoutes::Entry> TransferRoutes::entries() const {
    std::lock_guard lock(state_->mutex);
    std::vector<Entry> out;
    for (const auto& [key, e] : state_->saves) out.push_back(e);
    return out;
}

// Drops saves and unused queued codes together; installed routes keep working on the emptied
// state.
void TransferRoutes::clear() {
    std::lock_guard lock(state_->mutex);
    state_->saves.clear();
    state_->queued.clear();
}

}  // namespace loopback
