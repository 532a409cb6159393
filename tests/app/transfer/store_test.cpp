// The store's transfer calls against the loopback server, on the real database files:
// a send uploads the backup with its new codes, a cancel forgets them, a receive
// installs a verified download, and every failed receive leaves the save as it was.
#include <regex>

#include "../save/hostile_files.h"
#include "rt/net/codec.h"
#include "system/MyHTTP.h"
#include "transfer_env.h"

using namespace transfertest;
using loopback::TransferRoutes;

namespace {

// Adds nothing to the environment: these tests launch device "a" themselves, after or before they
// arrange the server's answers.
class TransferSend : public TransferEnv {};

// Plays both ends of a transfer. Set-up has device "a" upload its save, then leaves device "b"
// running with a save of its own, so a test starts with a download waiting under kKey and
// something on "b" that could be lost.
class TransferReceive : public TransferEnv {
protected:
    std::string genuine;  // the save device "a" uploaded

    void SetUp() override {
        TransferEnv::SetUp();
        sendFromA();
        // Taken from the server's entry, not from the disk of "a", so it is exactly what a
        // download delivers. Both results are dereferenced, so the upload under kKey must be
        // complete by now.
        genuine = *TransferRoutes::base64Decode(routes.entry(kKey)->jsonStr);
        launch("b");
        // The marker differs from the one in the save of "a" and so tells which device's save a
        // file holds. It is flushed so that the file has it before a test reads the bytes.
        store->data["marker"] = SaveValue(std::string("from B"));
        ASSERT_TRUE(store->flush());
    }

    // After a failed receive: the save file as it was, no temporary file, the import
    // mark clear, and saving goes on.
    void expectUnchangedAndWritable(const std::string& before, const std::string& tag) {
        // This comparison has to come first, because the flush further down changes the file. For
        // the same reason a caller that loops must read the file again before its next receive.
        EXPECT_EQ(readBytes(savePath()), before) << "the save file changed";
        EXPECT_FALSE(fs::exists(tmpPath()));
        EXPECT_FALSE(store->torikomiSaikidou);
        // A receive that fails must leave the store with an open connection, or the flush below
        // could not write.
        EXPECT_NE(layer().connIns, nullptr);
        EXPECT_NE(layer().conn, nullptr);
        EXPECT_TRUE(layer().isWorking());
        // The tag differs from case to case, so a row left by an earlier case cannot pass for this
        // write. The marker is checked afterwards to show that the flush kept the rows already
        // there.
        store->data["after"] = SaveValue(tag);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(rowsOf(savePath())["after"], tag);
        EXPECT_EQ(rowsOf(savePath())["marker"], "from B");
    }
};

// Builds a form-encoded reply body. Values are escaped and keys are written as they are: the pairs
// res_stat, "ok" and savekey, "A+B" give "res_stat=ok&savekey=A%2BB". Base64 text needs this,
// since a bare "+" would be read as a blank.
std::string reply(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [k, v] : pairs) out += (out.empty() ? "" : "&") + k + "=" + rt::urlEncode(v);
    return out;
}

}  // namespace

// Follows one send from end to end. The issued codes are stored in the save before the backup is
// made, and that backup is what gets uploaded, so the copy on the server already names its own
// savekey and rand_id.
TEST_F(TransferSend, SendUploadsTheBackupHoldingTheNewCodes) {
    launch("a");
    store->data["marker"] = SaveValue(std::string("from A"));
    ASSERT_TRUE(store->flush());
    routes.queueCodes(kKey, kCheck);
    SendResult r = send();
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.savekey, kKey);
    EXPECT_EQ(r.rand_id, kCheck);

    auto entry = routes.entry(kKey);
    // Stops here if there is no entry, since the following lines dereference it.
    ASSERT_TRUE(entry && entry->uploaded);
    std::string uploaded = *TransferRoutes::base64Decode(entry->jsonStr);
    EXPECT_EQ(uploaded, readBytes(backupPath())) << "the upload is the backup file";
    fs::path copy = dir / "uploaded.db";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before rowsOf() opens it.
    std::ofstream(copy, std::ios::binary) << uploaded;
    auto rows = rowsOf(copy);
    EXPECT_EQ(rows["savekey"], kKey);
    EXPECT_EQ(rows["rand_id"], kCheck);
    EXPECT_EQ(rows["marker"], "from A");
    std::string uid = rows["qv_user_id"];
    EXPECT_TRUE(std::regex_match(uid, std::regex("[a-zA-Z]{16}"))) << uid;
    EXPECT_EQ(entry->qv_user_id, uid);
    EXPECT_EQ(store->get("savekey").toText(), kKey);
    EXPECT_EQ(rowsOf(savePath())["rand_id"], kCheck);

    // The upload named its codes and the app; the user id is kept for the next send.
    auto seen = server.requests();
    auto upload = std::find_if(seen.begin(), seen.end(), [](auto& q) { return q.path == TransferRoutes::path("save_json.php"); });
    ASSERT_NE(upload, seen.end());
    EXPECT_EQ(upload->param("app_id"), "241");
    EXPECT_EQ(upload->param("savekey"), kKey);
    // Other codes, so the second upload gets an entry of its own and its user id can be compared
    // with the first one's.
    routes.queueCodes("SECOND22", "9999");
    ASSERT_EQ(send().ok, 1);
    EXPECT_EQ(routes.entry("SECOND22")->qv_user_id, uid);
}

TEST_F(TransferSend, FailedStepsCallBackZeroWithNoCodes) {
    const std::string issue = TransferRoutes::path("get_savekey.php"), upload = TransferRoutes::path("save_json.php");
    // savekeyAfter shows how far a send got. When the issue step fails no code reaches the save;
    // when the upload fails the issued code has already been stored and stays there. The cases
    // share one launch and one save, so the issue cases must come first, while the save holds no
    // code yet.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string savekeyAfter;  // "savekey" as the steps reached it
    } cases[] = {
        {"issue fails", [&] { server.failNext(issue, 500); }, ""},
        {"issue says ng", [&] { server.answerNext(issue, "res_stat=ng"); }, ""},
        {"issue answers garbage", [&] { server.garbageNext(issue); }, ""},
        {"issue without codes", [&] { server.answerNext(issue, "res_stat=ok"); }, ""},
        {"upload fails", [&] { server.failNext(upload, 503); }, kKey},
        {"upload without the success fields", [&] { server.answerNext(upload, reply({{"savekey", kKey}, {"rand_id", kCheck}})); }, kKey},
    };
    launch("a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears before queueing, so codes that a failed issue step never collected do not pile up
        // for the next case.
        routes.clear();
        routes.queueCodes(kKey, kCheck);
        c.arrange();
        SendResult r = send();
        EXPECT_EQ(r.ok, 0);
        // The callback gets empty codes even where the save already holds the issued one, so a
        // caller cannot show codes whose upload failed.
        EXPECT_EQ(r.savekey, "");
        EXPECT_EQ(r.rand_id, "");
        EXPECT_EQ(rowsOf(savePath())["savekey"], c.savekeyAfter);
    }
}

TEST_F(TransferSend, TimedOutIssueCallsBackZero) {
    launch("a");
    server.holdNext(TransferRoutes::path("get_savekey.php"));
    // -1 stands for "not called yet", which keeps a missing callback apart from the 0 of a
    // failure. The 121st frame is the first to run at 5000 ms.
    int ok = -1;
    store->sendSaveData([&](int o, const std::string&, const std::string&) { ok = o; });
    frames(120);
    EXPECT_EQ(ok, -1);
    frames(1);
    EXPECT_EQ(ok, 0);
}

TEST_F(TransferSend, CancelForgetsTheCodesOnTheServer) {
    launch("a");
    routes.queueCodes(kKey, kCheck);
    ASSERT_EQ(send().ok, 1);
    // Returns -1 when no callback comes, which matches neither expected result and so fails the
    // check.
    auto cancel = [&](const std::string& key, const std::string& check) {
        int ok = -1;
        store->sendSaveCan(key, check, [&](int o) { ok = o; });
        settle([&] { return ok != -1; });
        return ok;
    };
    // The fault is used up by the first cancel; the second reaches the real route and is turned
    // down for its code. The right pair goes last because it removes the entry that the two
    // failures must leave in place.
    server.failNext(TransferRoutes::path("save_can.php"), 500);
    EXPECT_EQ(cancel(kKey, kCheck), 0);
    EXPECT_EQ(cancel(kKey, "0000"), 0) << "a wrong check code";
    EXPECT_TRUE(routes.entry(kKey));
    EXPECT_EQ(cancel(kKey, kCheck), 1);
    EXPECT_FALSE(routes.entry(kKey));
}

// The send and the cancel share a callback slot; a refused call must not take it.
TEST_F(TransferSend, CallWhileATransferRunsIsDroppedAndTheRunningOneEnds) {
    launch("a");
    routes.queueCodes(kKey, kCheck);
    int sendOk = -1, cancelCalls = 0, getCalls = 0;
    // The three calls are made with no frame between them, so the send is still running when the
    // other two arrive.
    store->sendSaveData([&](int ok, const std::string&, const std::string&) { sendOk = ok; });
    store->sendSaveCan(kKey, kCheck, [&](int) { ++cancelCalls; });
    store->getSaveData(kKey, kCheck, [&](int) { ++getCalls; });
    ASSERT_TRUE(settle([&] { return sendOk != -1; }));
    // Extra frames after the send ends would show a dropped call that had been queued instead. The
    // request count below confirms that the cancel never went out.
    frames(3);
    EXPECT_EQ(sendOk, 1);
    EXPECT_EQ(cancelCalls, 0);
    EXPECT_EQ(getCalls, 0);
    EXPECT_EQ(server.requestCount(TransferRoutes::path("save_can.php")), 0u);
}

TEST_F(TransferReceive, ReceiveInstallsTheSentSaveAndTheRelaunchOpensIt) {
    EXPECT_EQ(receive(std::string("  ") + kKey + " ", std::string(kCheck) + "\t"), 1) << "blanks are trimmed";
    // The mark has to outlast the receive: this run's memory still holds the data of "b", and a
    // flush would write it over the save just installed.
    EXPECT_TRUE(store->torikomiSaikidou);
    EXPECT_EQ(readBytes(savePath()), genuine);
    EXPECT_FALSE(fs::exists(tmpPath()));
    EXPECT_FALSE(store->flush()) << "every flush refuses until the restart";
    EXPECT_EQ(rowsOf(backupPath())["marker"], "from B") << "the backup keeps this device's save";

    // The server was shown the very bytes it holds, then told the import is done.
    auto seen = server.requests();
    auto check = std::find_if(seen.begin(), seen.end(), [](auto& q) { return q.path == TransferRoutes::path("save_check.php"); });
    ASSERT_NE(check, seen.end());
    EXPECT_EQ(TransferRoutes::base64Decode(check->param("jsonStr").value_or("")), genuine);
    // The request that reports the import is not finished when the receive calls back, so the
    // entry has to be waited for.
    ASSERT_TRUE(settle([&] { return routes.entry(kKey)->completed; }));

    // The relaunch opens the installed file, so the marker of "a" replaces that of "b". It also
    // clears the mark, and writing works again.
    launch("b");
    EXPECT_EQ(store->get("marker").toText(), "from A");
    EXPECT_EQ(store->get("savekey").toText(), kKey);
    EXPECT_FALSE(store->torikomiSaikidou);
    store->data["after"] = SaveValue(1);
    EXPECT_TRUE(store->flush());
}

TEST_F(TransferReceive, FailedReceiveLeavesTheSaveAsItWasAndSavingGoesOn) {
    const std::string get = TransferRoutes::path("save_get.php"), check = TransferRoutes::path("save_check.php");
    // The server then holds the same bytes it hands out, so its own check agrees with them and a
    // refusal has to come from the device.
    auto download = [&](const std::string& bytes) { routes.putSave(kKey, kCheck, bytes); };
    // rows covers plain key and value pairs. extra takes SQL for what those cannot express, such
    // as a trigger, a second table or a row with its own type text. The default table is the
    // layout the store accepts, and cases about columns pass another.
    auto crafted = [&](std::map<std::string, std::string> rows, std::vector<std::string> extra = {},
                       std::string table = "CREATE TABLE etc_data_zarvik5 (key TEXT NOT NULL PRIMARY KEY ASC, value TEXT, type TEXT)") {
        return craftSave(dir / "crafted.db", rows, extra, table);
    };
    std::string damaged = crafted({{"savekey", kKey}, {"pad", std::string(20000, 'p')}});
    // Overwrites 1000 bytes, offsets 4296 to 5295. The SQLite header at the start of the file
    // stays intact, so the damage is found only by reading further in. The 20000-byte pad makes
    // the file long enough to hold these offsets.
    for (size_t i = 4096 + 200; i < 4096 + 1200; ++i) damaged[i] = char(0xA5);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        // The defaults are the right codes, so a case names others only when the codes themselves
        // are what is wrong.
        std::string key = kKey, code = kCheck;
        bool installs = false;  // fails only after the install, so the backup comes back
    } cases[] = {
        {"wrong check code", [] {}, kKey, "0000"},
        {"unknown save key", [] {}, "ZZZZZZZZ", kCheck},
        {"download fails", [&] { server.failNext(get, 500); }},
        {"download without the success fields",
         [&] { server.answerNext(get, reply({{"savekey", kKey}, {"rand_id", kCheck}, {"jsonStr", TransferRoutes::base64Encode(genuine)}})); }},
        {"download without the file", [&] { server.answerNext(get, reply({{"res_stat", "ok"}, {"savekey", kKey}, {"rand_id", kCheck}})); }},
        {"download answers garbage", [&] { server.garbageNext(get); }},
        {"check fails", [&] { server.failNext(check, 500); }},
        {"check says ng", [&] { server.answerNext(check, "res_stat=ng"); }},
        {"check answers garbage", [&] { server.garbageNext(check); }},
        {"savekey row differs", [&] { download(crafted({{"savekey", "OTHER123"}, {"marker", "hostile"}})); }, kKey, kCheck, true},
        {"no savekey row", [&] { download(crafted({{"marker", "hostile"}})); }, kKey, kCheck, true},
        {"not SQLite", [&] { download("SQLite format 3 is what this is not; " + std::string(3000, 'z')); }},
        {"not Base64", [&] { server.answerNext(get, reply({{"res_stat", "ok"}, {"savekey", kKey}, {"rand_id", kCheck}, {"jsonStr", "U1FM aXRl\n"}})); }},
        {"a trigger",
         [&] { download(crafted({{"savekey", kKey}}, {"CREATE TRIGGER wipe AFTER INSERT ON etc_data_zarvik5 BEGIN DELETE FROM etc_data_zarvik5; END"})); }},
        {"an extra table", [&] { download(crafted({{"savekey", kKey}}, {"CREATE TABLE other (x)"})); }},
        {"a view", [&] { download(crafted({{"savekey", kKey}}, {"CREATE VIEW v AS SELECT 1"})); }},
        {"an extra index", [&] { download(crafted({{"savekey", kKey}}, {"CREATE INDEX by_value ON etc_data_zarvik5 (value)"})); }},
        {"other columns",
         [&] {
             // The row is inserted by hand and the rows map left empty, because this table has a
             // fourth column that needs a value.
             download(crafted({}, {"INSERT INTO etc_data_zarvik5 VALUES ('savekey', 'K7ZQ2M4P', 'P', 'x')"},
                              "CREATE TABLE etc_data_zarvik5 (key TEXT PRIMARY KEY, value TEXT, type TEXT, x TEXT)"));
         }},
        {"a generated column",
         [&] {
             // Names its columns because SQLite refuses a value for a generated one; type is
             // computed from value.
             download(crafted({}, {"INSERT INTO etc_data_zarvik5 (key, value) VALUES ('savekey', 'K7ZQ2M4P')"},
                              "CREATE TABLE etc_data_zarvik5 (key TEXT PRIMARY KEY, value TEXT, type TEXT AS (value))"));
         }},
        {"damaged pages", [&] { download(damaged); }},
        // Known keys holding what the game cannot use, each beside a genuine savekey row.
        {"lastStageNo past the stages", [&] { download(crafted({{"savekey", kKey}, {"lastStageNo", "40"}})); }},
        {"lastStageNo below 0", [&] { download(crafted({{"savekey", kKey}, {"lastStageNo", "-100"}})); }},
        {"lastStageNo at the largest integer", [&] { download(crafted({{"savekey", kKey}, {"lastStageNo", "2147483647"}})); }},
        {"a review state outside its values", [&] { download(crafted({{"savekey", kKey}, {"review", "55"}})); }},
        {"a negative view count", [&] { download(crafted({{"savekey", kKey}, {"System.ISCount", "-1"}})); }},
        {"a view count past the largest integer",
         [&] { download(crafted({{"savekey", kKey}, {"System.RVCount", "2147483648"}})); }},
        {"a stage state outside 0 to 5",
         [&] { download(crafted({{"savekey", kKey}}, {"INSERT INTO etc_data_zarvik5 VALUES ('stageStats', char(10) || '9' || char(10), 'A')"})); }},
        {"a card state outside 0, 1 and 100",
         [&] {
             // The stored text is a line feed, a tab, "7", a tab and a line feed. 7 is none of the
             // permitted states.
             download(crafted({{"savekey", kKey}},
                              {"INSERT INTO etc_data_zarvik5 VALUES ('stickerReleases', char(10) || char(9) || '7' || char(9) || char(10), 'AA')"}));
         }},
        {"stage states as a number", [&] { download(crafted({{"savekey", kKey}, {"stageStats", "3"}})); }},
        {"7.5 MB of empty stage states",
         [&] {
             // hex() of 7,500,000 zero bytes gives 15,000,000 "0" digits, and each "00" pair
             // becomes one line feed, leaving 7,500,000 characters. SQLite builds the value
             // itself, so the test needs no huge literal.
             download(crafted({{"savekey", kKey}},
                              {"INSERT INTO etc_data_zarvik5 VALUES ('stageStats', replace(hex(zeroblob(7500000)), '00', char(10)), 'A')"}));
         }},
        {"a million waiting events",
         [&] {
             // The same trick makes "e," a million times and adds a last "e": 1,000,001 entries in
             // 2,000,001 characters.
             download(crafted({{"savekey", kKey}},
                              {"INSERT INTO etc_data_zarvik5 VALUES ('System.SendWaitingEvents', "
                               "replace(hex(zeroblob(1000000)), '00', 'e,') || 'e', 'P')"}));
         }},
        {"a long list of stage numbers to open",
         [&] {
             // "31" and a line feed, 100,000 times over, which makes 300,000 characters. It is
             // stored beside an empty initDataFlgs row.
             download(crafted({{"savekey", kKey}},
                              {"INSERT INTO etc_data_zarvik5 VALUES ('initDataFlgs', '', 'A')",
                               "INSERT INTO etc_data_zarvik5 VALUES ('releaseStageNoStocks', "
                               "replace(hex(zeroblob(100000)), '00', '31' || char(10)), 'A')"}));
         }},
        {"oversize", [&] { download(std::string(MySqlLite::kMaxImportBytes + 1, '\0')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the good save back first; arrange() then changes the one thing the case is about.
        // In the other order the genuine file would overwrite a crafted download.
        download(genuine);
        c.arrange();
        // Read anew for each case, since the previous one ended by flushing its own tag into the
        // file.
        std::string before = readBytes(savePath());
        ino_t inode = inodeOf(savePath());
        // The server's log runs on through the cases, so the count is compared with its value
        // before this receive.
        size_t checks = server.requestCount(check);
        EXPECT_EQ(receive(c.key, c.code), 0);
        expectUnchangedAndWritable(before, c.name);
        if (c.installs) {
            EXPECT_EQ(server.requestCount(check), checks + 1) << "it failed after the server's check";
        } else {
            // Equal bytes alone would also fit a save that was replaced and then restored. An
            // unchanged inode shows that the file was not exchanged for another.
            EXPECT_EQ(inodeOf(savePath()), inode) << "nothing was copied over the save file";
        }
        // Counts over the cases so far, not just this one: no failed receive may tell the server
        // that the import is done.
        EXPECT_EQ(server.requestCount(TransferRoutes::path("save_comp.php")), 0u);
        // Drops a fault that the receive ended too early to meet, which would otherwise hit the
        // next case.
        server.clearFaults();
    }
}

TEST_F(TransferReceive, TimedOutStepsFailAndReopenTheStore) {
    for (const char* step : {"save_get.php", "save_check.php"}) {
        SCOPED_TRACE(step);
        std::string path = TransferRoutes::path(step);
        std::string before = readBytes(savePath());
        size_t seen = server.requestCount(path);
        server.holdNext(path);
        int result = -1;
        store->getSaveData(kKey, kCheck, [&](int ok) { result = ok; });
        // Waits until the step's request is at the server. Its 5000 ms have started by then, so
        // the 121 frames that follow are enough to pass the limit.
        ASSERT_TRUE(settle([&] { return server.requestCount(path) > seen; }));
        frames(121);
        EXPECT_EQ(result, 0);
        expectUnchangedAndWritable(before, step);
    }
}

// When the backup cannot be put back after a failed install, the save file's state is
// unknown: the import mark stays, so nothing of this run is written over it.
TEST_F(TransferReceive, FailedRollbackKeepsTheImportMark) {
    // A save with another savekey passes the server's check and fails only after the install,
    // which is what makes a rollback necessary.
    routes.putSave(kKey, kCheck, craftSave(dir / "other.db", {{"savekey", "OTHER123"}}));
    // The delay holds the receive between taking its backup and installing the download. The
    // backup is removed in that gap, so the install goes ahead and the rollback finds nothing to
    // restore.
    server.delayNext(TransferRoutes::path("save_check.php"), 200);
    int result = -1;
    store->getSaveData(kKey, kCheck, [&](int ok) { result = ok; });
    ASSERT_TRUE(settle([&] { return server.requestCount(TransferRoutes::path("save_check.php")) > 0; }));
    fs::remove(backupPath());
    ASSERT_TRUE(settle([&] { return result != -1; }));
    EXPECT_EQ(result, 0);
    // The opposite of the other failed receives, which clear the mark and let saving go on.
    EXPECT_TRUE(store->torikomiSaikidou);
    EXPECT_FALSE(store->flush());
}

// A download reply far past the largest save is abandoned as it arrives, not read whole.
TEST_F(TransferReceive, HugeDownloadReplyIsAbandonedAsItArrives) {
    // 100 x 2^20, or 104,857,600 bytes, streamed after a start that looks like a good reply.
    constexpr size_t kHuge = size_t(100) << 20;
    server.handle("POST", TransferRoutes::path("save_get.php"), [](const loopback::Request&) {
        loopback::Reply r;
        r.body = "res_stat=ok&jsonStr=";
        r.streamBytes = kHuge;
        r.contentType = "application/x-www-form-urlencoded";
        return r;
    });
    std::string before = readBytes(savePath());
    EXPECT_EQ(receive(kKey, kCheck), 0);
    // A quarter, 26,214,400 bytes, leaves slack for data the server has already passed to the
    // socket when the client gives up.
    EXPECT_LT(server.streamedBytes(), kHuge / 4);
    // Base64 writes 4 characters for every 3 bytes begun, and URL encoding can turn one character
    // into three. For 4 bytes that is (4 + 2) / 3 = 2 groups, 8 characters and at most 24 encoded.
    EXPECT_GE(store->transferClient()->maxReplyBytes(), (MySqlLite::kMaxImportBytes + 2) / 3 * 4 * 3)
        << "a download of the largest save, URL-encoded at worst, still fits";
    expectUnchangedAndWritable(before, "huge");
}

// The damaged and hostile files of the save folder, as downloads: none that the store
// could not read and write on is installed, and those it can (other encodings, NULL
// rows) install and take writes after the restart.
TEST_F(TransferReceive, HostileDownloadsAreRefusedOrInstallSoundly) {
    using hostile::HostileFile;
    for (const HostileFile& c : hostile::hostileFiles()) {
        if (c.saveFolderOnly) continue;
        SCOPED_TRACE(c.name);
        launch("b");
        fs::path file = dir / "download.db";
        // The savekey row matches the code being received, so a refusal comes from the file's form
        // and not from a wrong key.
        c.place(file, {{"savekey", kKey}, {"marker", "downloaded"}});
        routes.putSave(kKey, kCheck, readBytes(file));
        std::string before = readBytes(savePath());
        // Files of any other kind must be refused with the save of "b" untouched; the rest of the
        // loop body is for those that install.
        if (c.kind != HostileFile::Readable) {
            EXPECT_EQ(receive(kKey, kCheck), 0);
            expectUnchangedAndWritable(before, c.name);
            continue;
        }
        ASSERT_EQ(receive(kKey, kCheck), 1);
        launch("b");
        EXPECT_EQ(store->get("marker").toText(), "downloaded");
        EXPECT_EQ(store->get("savekey").toText(), kKey);
        for (const char* key : {"System.MigrationNo", "System.LastLaunch", "System.PlayTimeSec"}) store->data[key] = SaveValue(7);
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(layer().isWorking());
        // Launches once more so that the value is read from disk, not from the memory of the run
        // that wrote it.
        launch("b");
        EXPECT_EQ(store->get("System.MigrationNo").toText(), "7");
        // This device's marker again, as the next case expects it.
        launch("b");
        store->data["marker"] = SaveValue(std::string("from B"));
        ASSERT_TRUE(store->flush());
    }
}
