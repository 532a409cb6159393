#pragma once
// The device-to-device transfer of a store's save through the maker's server, over the
// store's database layer. Send: fresh codes from the server, then the backup file
// (refreshed, so it holds the codes) uploaded. Cancel: the server forgets the codes.
// Receive: the save is downloaded, checked, confirmed by the server byte for byte,
// installed over the save file and checked once more (see SaveTransfer.cpp).
// A call made while another transfer request is in progress is dropped and its
// callback never runs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MySqlLite;
class MyHTTP;
class OneSQL;

class SaveTransfer {
public:
    // The setting that replaces the transfer's base address (the maker's host over
    // HTTPS), e.g. "http://127.0.0.1:8080" for the loopback server of the tests.
    static constexpr const char* TRANSFER_BASE_SETTING = "ZARVIK5_TRANSFER_BASE";
    // The largest database a download may hold; a genuine save is a few kilobytes.
    static constexpr size_t kMaxImportBytes = 8u * 1024 * 1024;
    static constexpr size_t kMaxImportBase64 = (kMaxImportBytes + 2) / 3 * 4;

    explicit SaveTransfer(MySqlLite& store);
    ~SaveTransfer();
    SaveTransfer(const SaveTransfer&) = delete;
    SaveTransfer& operator=(const SaveTransfer&) = delete;

    void sendSaveCan(const std::string& savekey, const std::string& rand_id, std::function<void(int ok_flg)> res_func);
    void sendSaveData(
        std::function<void(int ok_flg, const std::string& savekey, const std::string& rand_id)> res_func);
    void getSaveData(const std::string& savekey, const std::string& rand_id, std::function<void(int ok_flg)> res_func);

    // The HTTP client, made at the first transfer call (null before).
    MyHTTP* client() const { return http_.get(); }

    // Whether a database file holds nothing but a sound save table: a regular file
    // that opens with the defensive settings, passes the integrity check, and whose
    // schema is the one key/value table (with its primary-key index) alone, with no
    // constraint but the key.
    static bool isPlainSaveFile(const std::string& path, const std::string& table, std::string* why = nullptr);
    // Whether every row of a (plain) save file holds what the game can use under its
    // key (SaveKeyRules): a download holding a value the game cannot use is refused.
    static bool holdsUsableValues(const std::string& path, const std::string& table, std::string* why = nullptr);

private:
    using SendFunc = std::function<void(int, const std::string&, const std::string&)>;
    OneSQL* layer() const;
    MyHTTP& http();
    // app_id with the running exchange's codes, as every endpoint after the first takes them.
    std::vector<std::pair<std::string, std::string>> codeFields() const;
    void setCodes(const std::string& savekey, const std::string& rand_id);
    // Copies the save file over the backup now; false when the copy failed.
    bool refreshBackupNow();
    void sendUpload();
    void sendFinished(int ok, const std::string& savekey = "", const std::string& rand_id = "");
    void receiveDownloaded(const std::map<std::string, std::string>& reply);
    void receiveCheck(const std::vector<uint8_t>& bytes);
    void receiveInstall();
    void receiveFailed(bool reopen);
    void rollBack();
    void receiveFinished(int ok);
    void removeTmp();

    MySqlLite& store_;
    std::unique_ptr<MyHTTP> http_;
    SendFunc sendFunc_;                   // the send's and the cancel's
    std::function<void(int)> getFunc_;    // the receive's
    std::string savekey_, rand_id_;       // the running exchange's codes
    // Checked by the file reads' callbacks, so none runs on a released transfer.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
