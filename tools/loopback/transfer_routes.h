#pragma once
// A stand-in for the maker's device-to-device save-transfer endpoints, served by the
// loopback server: six form POST routes under "/ikou_ver2/", each answering URL
// variables ("res_stat=ok&savekey=...") as the game's client expects.
//
//   get_savekey.php  app_id, qv_user_id                 -> savekey (8), rand_id (4)
//   save_json.php    jsonStr, savekey, rand_id, app_id  -> savekey, rand_id
//   save_can.php     savekey, rand_id, app_id           -> (success only)
//   save_get.php     savekey, rand_id, app_id           -> savekey, rand_id, jsonStr
//   save_check.php   jsonStr, savekey, rand_id, app_id  -> (success only; the bytes must match)
//   save_comp.php    savekey, rand_id, app_id           -> (success only)
//
// Saves live in memory, keyed by save key and check code. A failed step answers
// "res_stat=ng&err=<reason>". A completed transfer can no longer be downloaded; a
// cancel forgets the codes (also after a completed transfer). Faults (failure
// statuses, delays, garbage, other replies) come from the server's fault injection.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loopback_server.h"

namespace loopback {

class TransferRoutes {
public:
    struct Entry {
        std::string savekey;
        std::string rand_id;
        std::string qv_user_id;
        std::string jsonStr;  // the uploaded save in Base64, as the client sent it
        bool uploaded = false;
        bool completed = false;
    };

    static constexpr const char* kFolder = "/ikou_ver2/";
    // "/ikou_ver2/" + name, the path a test hands to the server's fault injection.
    static std::string path(const std::string& name) { return kFolder + name; }

    explicit TransferRoutes(std::string appId = "241");

    // Adds the six routes. The routes share this object's state, which lives on
    // for as long as the server keeps the routes, even past this object.
    void install(LoopbackServer& server) const;

    // The codes the next issues hand out, in order, before random ones.
    void queueCodes(const std::string& savekey, const std::string& rand_id);
    // Stores a save as if it had been uploaded under the codes (for downloads a test
    // crafts); replaces an entry with the same save key.
    void putSave(const std::string& savekey, const std::string& rand_id, const std::string& bytes);

    std::optional<Entry> entry(const std::string& savekey) const;
    std::vector<Entry> entries() const;
    void clear();

    // Standard Base64 with padding; decode rejects anything else (nullopt).
    static std::string base64Encode(const std::string& bytes);
    static std::optional<std::string> base64Decode(const std::string& text);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace loopback
