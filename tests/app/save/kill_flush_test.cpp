// A process killed at any moment of a flush leaves a save that opens and holds either
// all of that flush or none of it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "save_env.h"

using namespace savetest;

namespace {

constexpr int kKeys = 120;
const std::string kPad(300, 'p');

std::string keyName(int i) { return "k" + std::to_string(1000 + i); }

// The generation every row of the table holds, or -1 when the rows disagree (a torn flush).
int generationOf(const std::map<std::string, Row>& rows) {
    auto gen = rows.find("gen");
    if (gen == rows.end()) return rows.empty() ? 0 : -1;
    for (int i = 0; i < kKeys; ++i) {
        auto r = rows.find(keyName(i));
        if (r == rows.end() || r->second.type != "A") return -1;
        if (r->second.value != gen->second.value + "\n" + kPad + "\n") return -1;
    }
    return std::stoi(gen->second.value);
}

// The child: opens the store (after the fork, so no connection crosses it), reports what
// it found, then flushes new generations of every key until it is killed.
[[noreturn]] void flushUntilKilled(int reportFd) {
    auto store = MySqlLite::getLocal("zarvik5");
    char status = 'R';
    if (OneSQL::current()->openErrFlg != 0) status = 'E';
    int gen = store->data.count("gen") ? store->data["gen"].toInt() : 0;
    for (int i = 0; i < kKeys && status == 'R' && gen > 0; ++i) {
        const SaveValue& v = store->data[keyName(i)];
        if (v.at(0).toInt() != gen || v.at(1).toText() != kPad) status = 'X';
    }
    int32_t report[2] = {status, gen};
    if (::write(reportFd, report, sizeof report) != sizeof report) ::_exit(4);
    if (status != 'R') ::_exit(3);
    for (;;) {
        ++gen;
        for (int i = 0; i < kKeys; ++i) store->data[keyName(i)] = SaveValue::array({gen, SaveValue(kPad)});
        store->data["gen"] = gen;
        if (!store->flush()) ::_exit(2);
    }
}

class SaveKill : public SaveEnv {};

// 60 kills in the suite; the long-test label runs 1,000 (ZV_KILL_ROUNDS).
int rounds() {
    const char* n = std::getenv("ZV_KILL_ROUNDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 60;
}

}  // namespace

TEST_F(SaveKill, KilledMidFlushLeavesOldOrNewValuesNeverAMix) {
    startRuntime();  // the test process itself never opens the store
    std::mt19937 rng(20270101);
    std::uniform_int_distribution<int> delayUs(0, 25000);
    int lastSeen = 0;
    int killedInTransaction = 0;
    const fs::path journal = savePath().string() + "-journal";

    const int kills = rounds();
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            flushUntilKilled(fds[1]);
        }
        ::close(fds[1]);
        int32_t report[2] = {0, 0};
        ssize_t got = ::read(fds[0], report, sizeof report);
        ::close(fds[0]);
        if (got == sizeof report) ::usleep(useconds_t(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        // What the store found on opening the file the previous child left.
        ASSERT_EQ(got, ssize_t(sizeof report));
        ASSERT_EQ(char(report[0]), 'R') << "the store opened a torn or unusable save";
        EXPECT_GE(report[1], lastSeen) << "a committed flush was lost";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        if (fs::exists(journal)) ++killedInTransaction;

        // Every other round the test reads the file itself (rolling back a journal left by
        // the kill); in between, the next child's store meets that journal at its open.
        if (round % 2 == 0) {
            RawDb raw(savePath(), SQLITE_OPEN_READWRITE);
            ASSERT_TRUE(raw.ok());
            ASSERT_EQ(raw.one("PRAGMA quick_check"), "ok");
            int gen = generationOf(tableRows(savePath()));
            ASSERT_GE(gen, 0) << "a flush was left half written";
            EXPECT_GE(gen, report[1]);
            lastSeen = gen;
        } else {
            lastSeen = report[1];
        }
    }
    // The kills did land inside transactions, so the test saw the case it is about.
    EXPECT_GT(killedInTransaction, 0);
    std::cout << kills << " kills, " << killedInTransaction << " inside a transaction, every save whole\n";
    EXPECT_GT(lastSeen, 0);
}
