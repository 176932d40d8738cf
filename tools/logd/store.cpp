// The SQLite store.
#include "logd/store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "logd/record_columns.hpp"

namespace logd {
namespace {

// Keeps records, local-database messages, delivery cursors and intake marks in one SQLite
// database. open() prepares the connection and the tables; the fixed statements are then compiled
// on first use, kept in member slots and reused until the destructor finalizes them. A write
// commits by itself unless the caller brackets several with begin() and commit(), which lets
// records and the intake mark that covers them take effect together. Readers share rows(), which
// turns result rows into StoredRecord values that own their bytes.
constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS records (
  id INTEGER PRIMARY KEY,
  received INTEGER NOT NULL,
  source TEXT NOT NULL,
  log_id INTEGER NOT NULL,
  log_type INTEGER NOT NULL,
  module INTEGER NOT NULL,
  vsys_id INTEGER NOT NULL,
  sender_app_id INTEGER NOT NULL,
  text_len INTEGER NOT NULL,
  timestamp INTEGER NOT NULL,
  private_len INTEGER NOT NULL,
  severity INTEGER NOT NULL,
  format_type INTEGER NOT NULL,
  admin_user TEXT NOT NULL,
  ip_addr TEXT NOT NULL,
  record BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS localdb_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  received INTEGER NOT NULL,
  source TEXT NOT NULL,
  vsys_id INTEGER NOT NULL,
  sender_app_id INTEGER NOT NULL,
  msg_class INTEGER NOT NULL,
  msg_kind INTEGER NOT NULL,
  timestamp INTEGER NOT NULL,
  data BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS cursors (server TEXT PRIMARY KEY, last_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS intake (fifo TEXT PRIMARY KEY, length INTEGER NOT NULL, hash INTEGER NOT NULL);
)sql";

// rows() reads these by position, and after() and get() spell out the same list, so a change of
// order has to be made in all four places.
constexpr const char *kColumns = "id, received, source, severity, record";
constexpr int kBusyTimeoutMs = 10000;  // the longest wait for another writer

}  // namespace

// A fast hash, not a cryptographic one. The length goes into the seed, so inputs of different
// length start from different states.
uint64_t hash_bytes(std::span<const uint8_t> bytes)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
    size_t i = 0;
    // Takes eight bytes at a time in host byte order and leaves the rest to the loop below: 19
    // bytes make two words and three single bytes.
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        // Multiplication carries only towards the high bits; this folds them back into the low
        // half before the next word.
        h ^= h >> 32;
    }
    for (; i < bytes.size(); i++) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h ^ (h >> 29);
}

// With read_only nothing is created, neither directory, file nor tables, so the database must
// already exist.
std::unique_ptr<Store> Store::open(const std::string &path, bool read_only, std::string *error)
{
    auto fail = [&](const std::string &what) {
        if (error) *error = path + ": " + what;
        return nullptr;
    };
    if (!read_only) {
        std::filesystem::path dir = std::filesystem::path(path).parent_path();
        std::error_code ec;
        // An existing directory keeps its mode; the chmod applies to one made here.
        if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
            std::filesystem::create_directories(dir, ec);
            if (ec) return fail("cannot create its directory: " + ec.message());
            ::chmod(dir.c_str(), 0700);
        }
    }
    sqlite3 *db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so a Store may be used by one
    // thread at a time.
    int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open usually still yields a handle that must be closed. The message belongs to
        // that handle, hence the copy before closing; closing null does nothing.
        sqlite3_close(db);
        return fail(msg);
    }
    // From here s owns the connection, and the error return below closes it through the
    // destructor.
    std::unique_ptr<Store> s(new Store(db));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!read_only) {
        // Keep other users out: the database and the WAL files made from its mode.
        ::chmod(path.c_str(), 0600);
        // In WAL mode readers do not block the writer. With synchronous=NORMAL a power failure can
        // lose the latest commits but does not corrupt the database. The schema creates missing
        // tables and leaves existing ones as they are.
        if (!s->exec("PRAGMA journal_mode=WAL") || !s->exec("PRAGMA synchronous=NORMAL") || !s->exec(kSchema))
            return fail(s->error_);
    }
    return s;
}

Store::~Store()
{
    // Statements go first, since sqlite3_close() refuses while one is open. Slots never used are
    // null, which finalize accepts.
    for (sqlite3_stmt *st : {insert_, insert_localdb_, set_mark_, get_mark_, get_cursor_, set_cursor_, after_, get_})
        sqlite3_finalize(st);
    sqlite3_close(db_);
}

// Returns false so that callers can write "step succeeded || fail(...)". Call it right after the
// failing call, because later SQLite calls replace the message.
bool Store::fail(const char *what)
{
    error_ = std::string(what) + ": " + sqlite3_errmsg(db_);
    return false;
}

bool Store::exec(const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error_ = msg ? msg : sqlite3_errmsg(db_);
    sqlite3_free(msg);
    return false;
}

// Compiles into slot on first use and afterwards hands back the same statement, ready for new
// bindings. Null means failure, with the reason in error_.
sqlite3_stmt *Store::prepare(sqlite3_stmt *&slot, const char *sql)
{
    if (!slot && sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr) != SQLITE_OK) {
        fail("prepare");
        slot = nullptr;
        return nullptr;
    }
    // The inserts leave their statement as it was after the step, and SQLite rejects bindings on a
    // statement not yet reset.
    sqlite3_reset(slot);
    // Drops pointers bound as SQLITE_STATIC by the previous call, whose buffers may be gone.
    sqlite3_clear_bindings(slot);
    return slot;
}

// IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at the
// first insert of a batch.
bool Store::begin() { return exec("BEGIN IMMEDIATE"); }
bool Store::commit() { return exec("COMMIT"); }
// exec() touches error_ only when it fails, so the message that led to a successful rollback
// survives it.
void Store::rollback() { exec("ROLLBACK"); }

bool Store::add_record(std::span<const uint8_t> record, uint32_t severity, const std::string &source, int64_t received)
{
    const std::optional<RecordColumns> c = record_columns(record);
    // This refusal leaves error_ unchanged: it may still hold an older message.
    if (!c) return false;
    sqlite3_stmt *st = prepare(insert_,
                               "INSERT INTO records (received, source, log_id, log_type, module, vsys_id, "
                               "sender_app_id, text_len, timestamp, private_len, severity, format_type, admin_user, "
                               "ip_addr, record) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!st) return false;
    sqlite3_bind_int64(st, 1, received);
    // SQLITE_STATIC means SQLite keeps the pointer without copying. That holds because source, c
    // and record all outlive the step below.
    sqlite3_bind_text(st, 2, source.data(), static_cast<int>(source.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, c->log_id);
    sqlite3_bind_int64(st, 4, c->log_type);
    sqlite3_bind_int64(st, 5, c->module);
    sqlite3_bind_int64(st, 6, c->vsys_id);
    sqlite3_bind_int64(st, 7, c->sender_app_id);
    sqlite3_bind_int64(st, 8, c->text_len);
    sqlite3_bind_int64(st, 9, c->timestamp);
    sqlite3_bind_int64(st, 10, c->private_len);
    sqlite3_bind_int64(st, 11, severity);
    sqlite3_bind_int64(st, 12, c->format_type);
    sqlite3_bind_text(st, 13, c->admin_user.data(), static_cast<int>(c->admin_user.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 14, c->ip_addr.data(), static_cast<int>(c->ip_addr.size()), SQLITE_STATIC);
    sqlite3_bind_blob(st, 15, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    return sqlite3_step(st) == SQLITE_DONE || fail("insert record");
}

bool Store::add_localdb(std::span<const uint8_t> message, const std::string &source, int64_t received)
{
    const std::optional<LocaldbColumns> c = localdb_columns(message);
    if (!c) return false;
    sqlite3_stmt *st = prepare(insert_localdb_,
                               "INSERT INTO localdb_messages (received, source, vsys_id, sender_app_id, msg_class, "
                               "msg_kind, timestamp, data) VALUES (?,?,?,?,?,?,?,?)");
    if (!st) return false;
    sqlite3_bind_int64(st, 1, received);
    sqlite3_bind_text(st, 2, source.data(), static_cast<int>(source.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, c->vsys_id);
    sqlite3_bind_int64(st, 4, c->sender_app_id);
    sqlite3_bind_int64(st, 5, c->msg_class);
    sqlite3_bind_int64(st, 6, c->msg_kind);
    sqlite3_bind_int64(st, 7, c->timestamp);
    // Stores the payload without its header, whose fields are in the columns; add_record() keeps
    // the whole record instead.
    sqlite3_bind_blob(st, 8, c->data.data(), static_cast<int>(c->data.size()), SQLITE_STATIC);
    return sqlite3_step(st) == SQLITE_DONE || fail("insert local-database message");
}

// The fifo name is the primary key, so a new mark replaces the old one and there is one row per
// FIFO.
bool Store::set_mark(const IntakeMark &m)
{
    sqlite3_stmt *st = prepare(set_mark_, "INSERT OR REPLACE INTO intake (fifo, length, hash) VALUES (?,?,?)");
    if (!st) return false;
    sqlite3_bind_text(st, 1, m.fifo.data(), static_cast<int>(m.fifo.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, static_cast<int64_t>(m.length));
    // SQLite integers are signed: a hash with all bits set is stored as -1, and mark() casts it
    // back to the same 64 bits.
    sqlite3_bind_int64(st, 3, static_cast<int64_t>(m.hash));
    return sqlite3_step(st) == SQLITE_DONE || fail("intake mark");
}

// A FIFO without a mark and a failed read both give nullopt.
std::optional<IntakeMark> Store::mark(const std::string &fifo)
{
    sqlite3_stmt *st = prepare(get_mark_, "SELECT length, hash FROM intake WHERE fifo = ?");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st, 1, fifo.data(), static_cast<int>(fifo.size()), SQLITE_STATIC);
    std::optional<IntakeMark> m;
    if (sqlite3_step(st) == SQLITE_ROW)
        m = IntakeMark{fifo, static_cast<uint64_t>(sqlite3_column_int64(st, 0)),
                       static_cast<uint64_t>(sqlite3_column_int64(st, 1))};
    sqlite3_reset(st);  // a statement left on its row would keep its read transaction open
    return m;
}

std::optional<int64_t> Store::cursor(const std::string &server)
{
    sqlite3_stmt *st = prepare(get_cursor_, "SELECT last_id FROM cursors WHERE server = ?");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st, 1, server.data(), static_cast<int>(server.size()), SQLITE_STATIC);
    std::optional<int64_t> id;
    if (sqlite3_step(st) == SQLITE_ROW) id = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);  // a statement left on its row would keep its read transaction open
    return id;
}

// Without wait, a lock held by another writer makes this return false at once instead of after the
// busy timeout; the cursor then stays where it was.
bool Store::set_cursor(const std::string &server, int64_t id, bool wait)
{
    sqlite3_stmt *st = prepare(set_cursor_, "INSERT OR REPLACE INTO cursors (server, last_id) VALUES (?,?)");
    if (!st) return false;
    sqlite3_bind_text(st, 1, server.data(), static_cast<int>(server.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, id);
    if (!wait) sqlite3_busy_timeout(db_, 0);
    const bool done = sqlite3_step(st) == SQLITE_DONE || fail("cursor");
    // The timeout belongs to the connection, so it is restored after a failure as well; otherwise
    // later writes would stop waiting too.
    if (!wait) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_reset(st);
    return done;
}

// Expects the columns in the order of kColumns. A step error ends the loop like the end of the
// data, so the caller gets the rows read so far.
std::vector<StoredRecord> Store::rows(sqlite3_stmt *st, uint32_t limit)
{
    std::vector<StoredRecord> out;
    // The size is tested first, so a full result takes no further step.
    while (out.size() < limit && sqlite3_step(st) == SQLITE_ROW) {
        StoredRecord r;
        r.id = sqlite3_column_int64(st, 0);
        r.received = sqlite3_column_int64(st, 1);
        if (const unsigned char *t = sqlite3_column_text(st, 2)) r.source = reinterpret_cast<const char *>(t);
        r.severity = static_cast<uint32_t>(sqlite3_column_int64(st, 3));
        const auto *b = static_cast<const uint8_t *>(sqlite3_column_blob(st, 4));
        // The size is asked for after the blob, the order SQLite advises. An empty blob gives null
        // and 0, hence an empty range.
        r.record.assign(b, b + sqlite3_column_bytes(st, 4));
        out.push_back(std::move(r));
    }
    // Needed because the loop can stop on a row, which would keep the read transaction open.
    sqlite3_reset(st);
    return out;
}

// The bound is exclusive: passing the last id received continues with the next record, and gaps
// between ids do no harm.
std::vector<StoredRecord> Store::after(int64_t id, uint32_t limit)
{
    sqlite3_stmt *st = prepare(after_, "SELECT id, received, source, severity, record FROM records WHERE id > ? "
                                       "ORDER BY id LIMIT ?");
    if (!st) return {};
    sqlite3_bind_int64(st, 1, id);
    sqlite3_bind_int64(st, 2, limit);
    return rows(st, limit);
}

std::optional<StoredRecord> Store::get(int64_t id)
{
    sqlite3_stmt *st = prepare(get_, "SELECT id, received, source, severity, record FROM records WHERE id = ?");
    if (!st) return std::nullopt;
    sqlite3_bind_int64(st, 1, id);
    auto r = rows(st, 1);
    if (r.empty()) return std::nullopt;
    return std::move(r.front());
}

std::vector<StoredRecord> Store::query(const Query &q)
{
    // Only bound values reach the statement; the filters choose fixed clauses.
    std::string sql = std::string("SELECT ") + kColumns + " FROM records WHERE id > ?1";
    // Numbered parameters keep their place whichever clauses are present: with until alone the
    // text holds ?1, ?3 and ?7, and the bindings below still match.
    if (q.since) sql += " AND timestamp >= ?2";
    if (q.until) sql += " AND timestamp <= ?3";
    if (q.log_id) sql += " AND log_id = ?4";
    if (q.log_type) sql += " AND log_type = ?5";
    // Lower numbers are more severe, so a limit of 3 selects severities 0 to 3.
    if (q.max_severity) sql += " AND severity <= ?6";
    sql += " ORDER BY id LIMIT ?7";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        fail("query");
        return {};
    }
    sqlite3_bind_int64(st, 1, q.after_id);
    if (q.since) sqlite3_bind_int64(st, 2, *q.since);
    if (q.until) sqlite3_bind_int64(st, 3, *q.until);
    if (q.log_id) sqlite3_bind_int64(st, 4, *q.log_id);
    if (q.log_type) sqlite3_bind_int64(st, 5, *q.log_type);
    if (q.max_severity) sqlite3_bind_int64(st, 6, *q.max_severity);
    sqlite3_bind_int64(st, 7, q.limit);
    auto out = rows(st, q.limit);
    // The text varies with the filters, so this statement has no slot and is finalized here.
    sqlite3_finalize(st);
    return out;
}

namespace {
// For queries that yield one number. A failure also gives 0 and does not set error_.
int64_t single_value(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    int64_t v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}
}  // namespace

// An empty table gives 0, which is below the ids SQLite assigns, so after(0) begins with the first
// record.
int64_t Store::last_id() { return single_value(db_, "SELECT COALESCE(MAX(id), 0) FROM records"); }
int64_t Store::count() { return single_value(db_, "SELECT COUNT(*) FROM records"); }
int64_t Store::localdb_count() { return single_value(db_, "SELECT COUNT(*) FROM localdb_messages"); }

}  // namespace logd
