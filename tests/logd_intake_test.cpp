// What logd refuses on its FIFO and how it reads on: bad magic, lengths out of
// range and a record written only in part are counted, and the records after
// them are stored as written; a store that refuses batches loses nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "logd/store.hpp"
#include "logd_support/logd_process.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"

namespace zr::test {
namespace {

std::vector<uint8_t> record(const std::string &text)
{
    zr_log_record_t rec{};
    rec.hdr.magic = ZR_LOG_MAGIC;
    rec.hdr.log_id = 0x421c0418u;
    rec.hdr.timestamp = 1700000000;
    std::memcpy(rec.text, text.data(), text.size());
    rec.hdr.text_len = zr_log_text_terminate(rec.text, static_cast<uint32_t>(text.size()));
    const auto *p = reinterpret_cast<const uint8_t *>(&rec);
    return std::vector<uint8_t>(p, p + zr_log_record_len(rec.hdr.text_len));
}

TEST(LogdIntakeTest, MalformedRecordsAreRefusedAndCountedAndTheNextOnesRead)
{
    TempRoot root;
    LogdProcess logd(root.path(), "servers = []\n[ipc]\nfile_service_dir = \"\"\n");
    // "servers = []" is not a key: the configuration is refused and names it.
    ASSERT_FALSE(logd.start());
    EXPECT_NE(logd.output().find("logd.toml:1: servers: unknown key"), std::string::npos) << logd.output();

    LogdProcess good(root.path(), "[ipc]\nfile_service_dir = \"\"\n");
    ASSERT_TRUE(good.start()) << good.output();
    int fd = ::open(root.at("/etc/logfifo").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    auto put = [&](const std::vector<uint8_t> &b) { ASSERT_EQ(::write(fd, b.data(), b.size()), (ssize_t)b.size()); };

    put(record("first"));
    put(std::vector<uint8_t>(37, 'x'));                 // no magic
    std::vector<uint8_t> too_long = record("too long");  // a length beyond the text area
    uint32_t bad = ZR_LOG_TEXT_SIZE + 1;
    std::memcpy(too_long.data() + offsetof(zr_log_hdr_t, text_len), &bad, 4);
    put(too_long);
    std::vector<uint8_t> cut = record(std::string(900, 'c'));  // written in part
    cut.resize(300);
    put(cut);
    for (const char *t : {"second", "third", "fourth"}) put(record(t));
    ::close(fd);

    ASSERT_TRUE(good.wait_counter("received", 4)) << *good.stats();
    EXPECT_EQ(good.counter("refused.bad_magic"), 1);
    EXPECT_EQ(good.counter("refused.bad_length"), 1);
    EXPECT_EQ(good.counter("refused.truncated"), 1);
    ASSERT_TRUE(good.wait_counter("stored", 5 + 3));  // started, the 4 records, one report per refusal
    EXPECT_EQ(good.stop(), 0);

    std::string error;
    auto store = logd::Store::open(good.db_path(), true, &error);
    ASSERT_TRUE(store) << error;
    std::vector<std::string> fifo_texts, reports;
    for (const auto &r : store->after(0, 100)) {
        const auto *h = reinterpret_cast<const zr_log_hdr_t *>(r.record.data());
        std::string text(reinterpret_cast<const char *>(r.record.data()) + sizeof *h);
        (r.source == "self" ? reports : fifo_texts).push_back(text);
    }
    EXPECT_EQ(fifo_texts, (std::vector<std::string>{"first\n", "second\n", "third\n", "fourth\n"}));
    std::string all;
    for (const auto &r : reports) all += r;
    for (const char *kind : {"bad magic", "length out of range", "truncated"})
        EXPECT_NE(all.find(kind), std::string::npos) << all;
}

// Without a configuration file logd serves from its built-in settings on a
// fresh root: it makes the FIFOs, the store and the served log directory.
TEST(LogdIntakeTest, TheBuiltInSettingsServeOnAFreshRoot)
{
    TempRoot root;
    std::filesystem::remove_all(root.at("/flash"));
    LogdProcess logd(root.path(), "");
    ASSERT_TRUE(logd.start()) << logd.output();
    int fd = ::open(root.at("/etc/logfifo").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> r = record("first");
    ASSERT_EQ(::write(fd, r.data(), r.size()), (ssize_t)r.size());
    ::close(fd);
    ASSERT_TRUE(logd.wait_counter("stored", 2)) << *logd.stats();  // its "started" log and ours
    struct stat st {};
    ASSERT_EQ(::stat(root.at("/flash/log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(logd.stop(), 0);
}

// A store that refuses batches loses nothing and says so: the records wait in the
// FIFO, logd logs the refusal once, and everything is stored when the store
// takes batches again. (A trigger of the test's makes the store refuse inserts.)
TEST(LogdIntakeTest, BatchesTheStoreRefusesAreReportedOnceAndStoredLater)
{
    TempRoot root;
    LogdProcess logd(root.path(), "[ipc]\nfile_service_dir = \"\"\n");
    ASSERT_TRUE(logd.start()) << logd.output();
    ASSERT_TRUE(logd.wait_counter("stored", 1));  // "started"
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(logd.db_path().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 60000);
    auto exec = [&](const char *sql) { EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    exec("CREATE TRIGGER refuse BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'no room for records'); END");

    int fd = ::open(root.at("/etc/logfifo").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    for (const char *t : {"one", "two"}) {
        const std::vector<uint8_t> r = record(t);
        ASSERT_EQ(::write(fd, r.data(), r.size()), static_cast<ssize_t>(r.size()));
    }
    ::close(fd);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (logd.output().find("the store refused a batch") == std::string::npos &&
           std::chrono::steady_clock::now() < guard)
        sched_yield();
    ASSERT_NE(logd.output().find("no room for records"), std::string::npos)
        << logd.output();
    EXPECT_EQ(logd.counter("stored"), 1);
    exec("DROP TRIGGER refuse");
    sqlite3_close(db);

    ASSERT_TRUE(logd.wait_counter("stored", 4)) << *logd.stats();  // the two records and the report
    EXPECT_EQ(logd.counter("received"), 2);
    EXPECT_EQ(logd.stop(), 0);
    std::string error;
    auto store = logd::Store::open(logd.db_path(), true, &error);
    ASSERT_TRUE(store) << error;
    std::vector<std::string> fifo_texts, reports;
    for (const auto &r : store->after(0, 100)) {
        const auto *h = reinterpret_cast<const zr_log_hdr_t *>(r.record.data());
        std::string text(reinterpret_cast<const char *>(r.record.data()) + sizeof *h);
        if (r.source != "self")
            fifo_texts.push_back(text);
        else if (text.find("store refused") != std::string::npos)
            reports.push_back(text);
    }
    EXPECT_EQ(fifo_texts, (std::vector<std::string>{"one\n", "two\n"}));
    ASSERT_EQ(reports.size(), 1u) << "once while the store refuses";
    EXPECT_NE(reports[0].find("no room for records"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace zr::test
