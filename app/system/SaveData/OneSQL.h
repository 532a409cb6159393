#pragma once
// The database layer under the save store: finds and opens the save database, keeps a
// whole-file backup of it, restores the backup when the save file cannot be opened,
// runs statements, and on a storage failure puts up a blocking error screen that stops
// the game for the rest of the run. One per process. The screens' texts are
// SaveErrorTexts'.
//
// Every connection is opened with SQLite's defensive settings and checked for real
// (SQLite opens a file lazily, so a garbage file would only fail at the first read).
// The save file runs in rollback-journal mode with full sync: after a commit the file
// alone holds the data and no journal or write-ahead log lies beside it, so the
// whole-file backup copy is complete whenever no transaction is open.
//
// Progress is never traded for a file that holds less: a restore copies the backup only
// after it passed the checks a save must pass, a save file that is replaced is moved
// aside rather than destroyed, and the backup is refreshed only from a save that holds
// the store's table.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/SaveData/BaseSaveStore.h"
#include "system/SaveData/SaveValue.h"

class SaveErrorScreen;

class OneSQL {
public:
    // The free space a launch needs in the save file's folder (decimal megabytes).
    static constexpr uint64_t kRequiredFreeBytes = 50000000;
    // The error number the screens treat as a failed write (disk I/O or a full disk).
    static constexpr int kWriteFailedError = 3128;
    // How long a statement or an open waits for a lock another process holds on the save.
    static constexpr int kBusyTimeoutMs = 2000;

    enum class Connection { Read, Write, Master };
    using Params = std::vector<SaveValue>;                           // ?1, ?2, ...
    using NamedParams = std::vector<std::pair<std::string, SaveValue>>;  // ":key", ...

    struct Result {
        std::vector<std::string> columns;
        std::vector<std::vector<SaveValue>> rows;
    };

    // The layer, created and opened on the first call; later calls return it whatever
    // their arguments. copyTables names master tables whose definitions (and indices)
    // are created in the save database; SD_PATH (an external-storage variant) is not
    // supported and ignored.
    static OneSQL* getInstance(const std::string& appPrefix, const std::vector<std::string>* copyTables = nullptr,
                               const std::string& SD_PATH = "");
    // The layer when one exists, without creating it.
    static OneSQL* current();
    // Closes the connections, removes the screen and forgets the layer: the end of a
    // run, for tests and tools that launch again in one process.
    static void releaseInstance();

    ~OneSQL();
    OneSQL(const OneSQL&) = delete;
    OneSQL& operator=(const OneSQL&) = delete;

    // ---- state (read by the store and the transfer) ----
    // 0 working; 1, 2, 3 the read, write or master connection failed (only inside
    // _open); 4 stopped by an error screen, final for the run.
    int openErrFlg = 0;
    int backUpupdFlg = 0;   // the save file changed since the last backup copy
    int firstFLg = 0;       // no backup existed at launch
    int autoRekabari = 0;   // the automatic restore was tried in this run
    int backFlg = 0;        // the restore button was pressed in this run
    int flushFlg = 0;       // a flush's transaction is open

    sqlite3* connIns = nullptr;     // write: the save file, created when missing
    sqlite3* conn = nullptr;        // read: the save file, read-only
    sqlite3* connMaster = nullptr;  // the master database

    // The last result and its cursor.
    Result lastResult;
    size_t cursor = 0;
    // The text of the last statement run (never shown).
    std::string lastSql;

    const std::string& name() const { return name_; }
    bool isWorking() const { return openErrFlg == 0; }

    // ---- operations ----
    void backupEXE();
    void _open();
    void _close();
    // Runs one statement and keeps its rows as the last result; on failure shows the
    // error screen for it and stops the layer. False when it failed or did not run.
    // Statements are prepared once per connection and reused.
    bool execute_in(Connection c, const std::string& sql, const Params& param = {});
    bool execute_in(Connection c, const std::string& sql, const NamedParams& param);
    // The restore button's action.
    void _backup();
    // The error screen for a failed statement on `db`: the write-failed screen for a
    // disk I/O error or a full disk, else the statement-error screen. Stops the layer.
    void showStatementError(sqlite3* db, int rc);
    // Copies a database file over the save file with every save connection closed; a
    // stale journal or write-ahead log of the replaced file is removed first, so it can
    // never be played into the copy. The connections stay closed (reopen with _open).
    bool replaceSaveWith(const std::filesystem::path& source);
    // Every restore: the backup passes the checks a save must pass before it is copied
    // over the save file. With keepReplaced, a save file holding anything is first moved
    // aside ("zarvik5DB.db.damaged-<ms>"), never destroyed. False, and the save file as
    // it was, when the backup fails its checks or the save cannot be moved aside.
    bool restoreFromBackup(bool keepReplaced);

    // The flush's transaction on the write connection.
    bool beginFlush();
    bool commitFlush();
    void rollbackFlush();

    uint64_t getDBSize() const;
    uint64_t getSpaceSIze() const;
    std::string getUserDB_PATH() const { return userDB_.string(); }
    std::string getbackupDB_PATH() const { return backupDB_.string(); }
    std::string getMsterDB_PATH() const { return masterDB_.string(); }
    std::string getTmpDB_PATH() const { return tmpDB_.string(); }
    const std::filesystem::path& userDBPath() const { return userDB_; }
    const std::filesystem::path& backupDBPath() const { return backupDB_; }
    const std::filesystem::path& masterDBPath() const { return masterDB_; }
    const std::filesystem::path& tmpDBPath() const { return tmpDB_; }

    // "2027年1月1日 9時5分0秒": the file's modification time in local time; empty when
    // the file does not exist.
    static std::string fileDateToString(const std::filesystem::path& file);

    // Opens a connection with the defensive settings and checks that the file is a
    // sound database; nullptr (and the engine's message in `error`) otherwise. Only
    // regular files are opened (a pipe or a device would block or read garbage); a
    // missing file is created when the flags say so.
    // `busy` tells whether it failed because another process holds a lock on the file
    // (after waiting kBusyTimeoutMs).
    static sqlite3* openChecked(const std::filesystem::path& path, int flags, std::string* error = nullptr,
                                bool* busy = nullptr);

    // What a database file holds for the store.
    enum class SaveState {
        Missing,   // no file
        NoTable,   // a sound database (or an empty file) without the store's table
        Empty,     // the store's table holding no row with a value: no save at all
        Sound,     // the store's table, in the format the store writes, holding values
        Unusable,  // no regular file, damaged, or a table the store cannot write safely
        Busy,      // locked by another process: neither damaged nor usable now
    };
    // The open checks and the schema check of a save, a backup or a download.
    // onlyTheTable also refuses every other table or index in the file (a download
    // must hold nothing else).
    static SaveState checkSaveFile(const std::filesystem::path& path, const std::string& table, bool onlyTheTable,
                                   std::string* why = nullptr);
    // The schema check alone, on an open connection: the table, when present, has the
    // columns key, value and type, all TEXT, the key its primary key, no other
    // constraint, collation, default or index; no trigger or view anywhere. False
    // (and the reason) when it fails; `hasTable` tells whether the table exists.
    static bool checkSaveSchema(sqlite3* db, const std::string& table, bool onlyTheTable, bool* hasTable,
                                std::string* why);
    // Whether the table holds at least one row with a value (false when it cannot be read).
    static bool holdsValues(sqlite3* db, const std::string& table);
    // "etc_data_" + the store's name.
    std::string tableName() const { return "etc_data_" + name_; }

    // The error screen: the message, an optional button and its action. Stops the layer.
    void disp_err_pop(const std::string& errMSG, const std::optional<std::string>& btnMsg = std::nullopt,
                      std::function<void()> _func = nullptr);
    const std::shared_ptr<SaveErrorScreen>& errorScreen() const { return screen_; }


private:
    explicit OneSQL(std::string name);
    void open(const std::vector<std::string>* copyTables);
    bool openConnection(Connection c);
    void closeConnection(Connection c);
    sqlite3*& handle(Connection c);
    void finalizeStatements(sqlite3* db);
    sqlite3_stmt* prepared(Connection c, const std::string& sql);
    bool run(Connection c, const std::string& sql, const std::function<bool(sqlite3_stmt*)>& bind);
    void removeSaveSideFiles();
    // Copies of an interrupted run (".zarvik5DB_BACKUP.db.tmp-PID-N") are removed.
    void removeLeftoverCopies();
    // A save file that holds no table while the backup holds the store's: the backup
    // is restored, as for a damaged save. Runs once, at launch, before the first open.
    void restoreEmptySave();
    bool moveAside(const std::filesystem::path& file);
    // The write connection is refused by the storage (read-only file or folder).
    bool storageRefusesWrites() const;
    // The storage folder's lock, held for the life of the layer: a second game on the
    // same folder is refused before it touches any file. False when another holds it.
    bool lockStorage();
    // The in-use screen: another process holds the folder or a lock on the save.
    void showInUse();
    void copyMasterTables(const std::vector<std::string>& tables);

    std::string name_;
    std::filesystem::path userDB_, tmpDB_, backupDB_, masterDB_;
    bool masterWritable_ = false;
    bool writeOpenedOnce_ = false;
    bool reopenWriteAtBackup_ = false;
    bool writeReadOnly_ = false;  // the last write open found the save read-only
    bool lastOpenBusy_ = false;   // the last failed open met another process's lock
    int lockFd_ = -1;             // the storage folder's lock file
    uint64_t freeSpaceAtLaunch_ = 0;
    std::map<std::pair<sqlite3*, std::string>, sqlite3_stmt*> statements_;
    std::shared_ptr<SaveErrorScreen> screen_;

    static std::unique_ptr<OneSQL> instance_;
};
