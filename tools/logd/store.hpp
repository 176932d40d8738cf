// The record store: one SQLite database under the root, in WAL mode. Each
// accepted record is one row, its header fields as columns and the whole record
// as a blob; row ids only grow, so a server's cursor is the id of the last
// record it has had. Local-database messages have a table of their own.
//
// One Store is one connection: the intake thread writes through its own, every
// delivery thread and every reader has another.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace logd {

struct StoredRecord {
    int64_t id = 0;
    int64_t received = 0;   // when logd stored it (seconds since the epoch)
    std::string source;     // the FIFO path, "self", or "ipc:<type>"
    uint32_t severity = 0;  // the severity logd reports it with
    std::vector<uint8_t> record;  // as read: header and text area
};

// Filters of a query; unset members do not filter.
struct Query {
    std::optional<int64_t> since, until;  // record timestamp, inclusive
    std::optional<uint32_t> log_id;
    std::optional<uint32_t> log_type;
    std::optional<uint32_t> max_severity;  // severity at most (0 is the most severe)
    int64_t after_id = 0;
    uint32_t limit = 1000;
};

// What was taken from a FIFO in a transaction: its length and a hash of its bytes,
// so that a restart after the commit and before the FIFO gave them up can tell
// them from new ones.
struct IntakeMark {
    std::string fifo;
    uint64_t length = 0;
    uint64_t hash = 0;
};

uint64_t hash_bytes(std::span<const uint8_t> bytes);

class Store {
public:
    // Opens (creating the file, mode 0600, and its directory, mode 0700) or fails
    // with a message in *error. read_only opens an existing store only.
    static std::unique_ptr<Store> open(const std::string &path, bool read_only, std::string *error);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // ---- writing: one transaction per batch ----
    bool begin();
    bool add_record(std::span<const uint8_t> record, uint32_t severity, const std::string &source, int64_t received);
    bool add_localdb(std::span<const uint8_t> message, const std::string &source, int64_t received);
    bool set_mark(const IntakeMark &mark);
    bool commit();
    void rollback();

    std::optional<IntakeMark> mark(const std::string &fifo);

    // ---- cursors ----
    std::optional<int64_t> cursor(const std::string &server);
    // wait: on a store busy with another writer, waits its turn (up to the busy
    // time-out); else fails at once and leaves the stored cursor as it was.
    bool set_cursor(const std::string &server, int64_t id, bool wait);

    // ---- reading ----
    std::vector<StoredRecord> after(int64_t id, uint32_t limit);
    std::vector<StoredRecord> query(const Query &q);
    std::optional<StoredRecord> get(int64_t id);
    int64_t last_id();
    int64_t count();
    int64_t localdb_count();

    const std::string &error() const { return error_; }

private:
    explicit Store(sqlite3 *db) : db_(db) {}
    bool exec(const char *sql);
    sqlite3_stmt *prepare(sqlite3_stmt *&slot, const char *sql);
    bool fail(const char *what);
    std::vector<StoredRecord> rows(sqlite3_stmt *st, uint32_t limit);

    sqlite3 *db_;
    sqlite3_stmt *insert_ = nullptr, *insert_localdb_ = nullptr, *set_mark_ = nullptr, *get_mark_ = nullptr;
    sqlite3_stmt *get_cursor_ = nullptr, *set_cursor_ = nullptr, *after_ = nullptr, *get_ = nullptr;
    std::string error_;
};

}  // namespace logd
