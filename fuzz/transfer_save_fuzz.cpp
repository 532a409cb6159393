// A downloaded save as the receive checks it: the bytes become the temporary file, the
// file must pass as a plain save whose known keys hold what the game can use, and a file
// that passes is read as the store reads it.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "system/SaveData/MySqlLite.h"
#include "system/SaveData/SaveKeyRules.h"
#include "system/SaveData/SaveValueCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MySqlLite::kMaxImportBytes) return 0;  // refused before it is written
    const std::string table = "etc_data_zarvik5";
    const std::filesystem::path file = zvfuzz::tempDir() / "download.db";
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file.string() + "-journal", ec);
    zvfuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

    std::string why;
    if (!MySqlLite::isPlainSaveFile(file.string(), table, &why)) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    // The known keys' values: a refusal says why too.
    if (!MySqlLite::holdsUsableValues(file.string(), table, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT key, value, type FROM " + table).c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto col = [st](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i))) : "";
            };
            // Read as the store reads it: within the key's bounds.
            bool cut = false;
            auto limits = SaveKeyRules::limitsFor(col(0));
            if (auto v = SaveValueCodec::decode(col(2), col(1), limits, &cut)) {
                // An accepted download holds no known key past its bound.
                if (cut && SaveKeyRules::find(col(0))) std::abort();
                if (v->size() > limits.maxItems) std::abort();
                (void)SaveValueCodec::encode(*v);
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return 0;
}
