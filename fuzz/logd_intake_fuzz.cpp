// logd's record intake over an arbitrary FIFO stream: the framer, the batch
// limit of a scan and the per-record work before a record is stored (its store
// columns, its reported severity, its named fields for zrlog). The same stream
// is read three ways, each checked:
//   whole: all of it at once, then scans as after an idle wait;
//   chunked: in pieces of the input's chosen lengths (the FIFO delivers any
//     split), at most batch_max records kept per scan; it must frame exactly
//     the records, refusals and undecided end of the whole read;
//   bounded: through a pipe of the chosen capacity, each write whole, cut short
//     or dropped as a non-blocking write to a full pipe is, with reader passes
//     (idle ones too) between the writes.
// In every read the records and refusals tile what arrived from its start,
// in order; every record has the magic and lengths of the record rule and
// exactly the length it states; a scan of a full pipe takes something; what is
// left undecided is a header still arriving or a record not all there.
//
// Covers: logd::scan_stream (both framings), logd::keep_records,
// logd::record_columns, logd::localdb_columns, logd::reported_severity,
// logd::record_fields, logd::fields_text, logd::fields_json.
//
// Input: see support/intake_stream.hpp (a control block, then the writes as
// pieces: sound records with fuzzed fields, garbage, cut and lying records).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "logd/framer.hpp"
#include "logd/record_columns.hpp"
#include "logd/record_fields.hpp"
#include "logd/render.hpp"
#include "support/fuzz_setup.hpp"
#include "support/intake_stream.hpp"
#include "zr_syslog_send_paths.h"

using namespace zr::fuzz;
using Bytes = std::vector<uint8_t>;

namespace {

[[noreturn]] void fail(const char *what, size_t at)
{
    std::fprintf(stderr, "logd intake: %s (at byte %zu)\n", what, at);
    std::abort();
}

// What one read of a stream framed, with offsets in the stream.
struct Framed {
    std::vector<logd::Frame> records;
    std::vector<logd::Refused> refused;
    size_t consumed = 0;

    // Takes a scan of the unread bytes (which start at consumed) and checks that
    // its records and refusals tile what it consumed.
    void take(const logd::Scan &s, std::span<const uint8_t> unread, const logd::Framing &f)
    {
        if (s.consumed > unread.size()) fail("consumed more than there was", consumed);
        size_t at = 0, r = 0, x = 0;
        while (at < s.consumed) {
            if (r < s.records.size() && s.records[r].offset == at) {
                check_record(unread.subspan(at, std::min(s.records[r].length, unread.size() - at)), s.records[r].length,
                             f, consumed + at);
                at += s.records[r++].length;
            } else if (x < s.refused.size() && s.refused[x].offset == at && s.refused[x].length > 0) {
                at += s.refused[x++].length;
            } else {
                fail("a byte neither stored nor refused", consumed + at);
            }
        }
        if (at != s.consumed || r != s.records.size() || x != s.refused.size())
            fail("records or refusals beyond what was consumed", consumed + at);
        for (logd::Frame fr : s.records) records.push_back({consumed + fr.offset, fr.length});
        for (logd::Refused rf : s.refused) {
            // Refusals of one kind that meet count as one range (a split stream refuses in parts).
            if (!refused.empty() && refused.back().kind == rf.kind &&
                refused.back().offset + refused.back().length == consumed + rf.offset)
                refused.back().length += rf.length;
            else
                refused.push_back({rf.kind, consumed + rf.offset, rf.length});
        }
        consumed += s.consumed;
    }

    static uint32_t u32(std::span<const uint8_t> b, size_t off)
    {
        uint32_t v;
        std::memcpy(&v, b.data() + off, sizeof v);
        return v;
    }

    // The record rule: magic, 1 <= text_len <= the text area, private_len <=
    // text_len, length (text_len + 119) & ~7; for local-database messages the
    // magic, the version and the padded length of their data.
    static void check_record(std::span<const uint8_t> rec, size_t length, const logd::Framing &f, size_t at)
    {
        if (rec.size() != length || length < f.header_size) fail("a record past the end of the data", at);
        if (u32(rec, 0) != ZR_LOG_MAGIC) fail("a record without the magic", at);
        if (&f == &logd::kLogRecords) {
            const uint32_t text_len = u32(rec, offsetof(zr_log_hdr_t, text_len));
            const uint32_t private_len = u32(rec, offsetof(zr_log_hdr_t, private_len));
            if (text_len == 0 || text_len > ZR_LOG_TEXT_SIZE || private_len > text_len)
                fail("a record with lengths out of range", at);
            if (length != zr_log_record_len(text_len)) fail("a record of another length than it states", at);
        } else {
            zr_localdb_msg_hdr_t h;
            std::memcpy(&h, rec.data(), sizeof h);
            if (h.msg_version != ZR_LOCALDB_MSG_VERSION || h.data_len > ZR_LOCALDB_MSG_DATA_MAX ||
                length != ((ZR_LOCALDB_MSG_HDR_SIZE + h.data_len + 7u) & ~7u))
                fail("a local-database message of another length than it states", at);
        }
    }

    // What is left must still be able to become a record: a header not all
    // there yet (starting with the magic, or as much of it as there is), or a
    // sound header whose record is not all there.
    void check_undecided(std::span<const uint8_t> rest, const logd::Framing &f) const
    {
        if (rest.empty()) return;
        const size_t n = std::min<size_t>(4, rest.size());
        uint32_t magic = ZR_LOG_MAGIC;
        if (std::memcmp(rest.data(), &magic, n) != 0) fail("left undecided without the magic", consumed);
        if (rest.size() < f.header_size) return;
        const uint32_t len = f.length_of(rest.data());
        if (len == 0 || len <= rest.size()) fail("left undecided what could be decided", consumed);
    }
};

// The per-record work of the intake, on a copy in a block of exactly the
// record's size; with named, zrlog's named fields of it too.
void store_work(std::span<const uint8_t> framed, bool localdb, bool named)
{
    std::unique_ptr<uint8_t[]> block(new uint8_t[framed.size()]);
    std::memcpy(block.get(), framed.data(), framed.size());
    const std::span<const uint8_t> rec(block.get(), framed.size());
    if (localdb) {
        const auto c = logd::localdb_columns(rec);
        if (!c || c->data.data() != rec.data() + ZR_LOCALDB_MSG_HDR_SIZE ||
            c->data.size() > rec.size() - ZR_LOCALDB_MSG_HDR_SIZE)
            fail("a framed local-database message without its columns", 0);
        return;
    }
    const auto c = logd::record_columns(rec);
    zr_log_hdr_t h;
    std::memcpy(&h, rec.data(), sizeof h);
    if (!c || c->log_id != h.log_id || c->text_len != h.text_len || c->private_len != h.private_len ||
        c->timestamp != h.timestamp || c->admin_user.size() > sizeof h.admin_user ||
        c->ip_addr.size() > sizeof h.ip_addr)
        fail("a framed record whose columns are not its header's", 0);
    for (bool sender : {false, true})
        if (logd::reported_severity(rec, sender) > 7) fail("a reported severity above 7", 0);
    if (!named) return;
    const logd::Fields f = logd::record_fields(rec);
    if (f.empty() || f.back().first != "message" || f.back().second.size() > h.text_len - h.private_len)
        fail("a record's message beyond its text", 0);
    const std::string json = logd::fields_json(f);
    for (unsigned char ch : json)
        if (ch < 0x20) fail("a raw control character in the JSON of a record", 0);
    (void)logd::fields_text(f);
}

// Chunk lengths from the control's seed: mostly short, now and then long,
// at most 64 chunks (the last one takes the rest).
std::vector<size_t> chunk_lengths(uint32_t seed, size_t total)
{
    std::vector<size_t> out;
    uint64_t x = seed * 0x9e3779b97f4a7c15ull + 1;
    while (total > 0) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const size_t len = out.size() == 63 ? total : std::min(total, 1 + (x % 8 == 0 ? x % 40000 : x % 600));
        out.push_back(len);
        total -= len;
    }
    return out;
}

// Scans as after an idle wait until nothing more is taken.
void finish(Framed &fr, const Bytes &data, const logd::Framing &f)
{
    for (;;) {
        const std::span<const uint8_t> unread = std::span(data).subspan(fr.consumed);
        const logd::Scan s = logd::scan_stream(f, unread, true, false);
        fr.take(s, unread, f);
        if (s.consumed == 0) break;
    }
    fr.check_undecided(std::span(data).subspan(fr.consumed), f);
}

// With ZR_FUZZ_PRINT=1: what a read framed.
void print(const char *read, const Framed &fr)
{
    static const bool on = std::getenv("ZR_FUZZ_PRINT") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "%s: %zu consumed\n", read, fr.consumed);
    for (logd::Frame r : fr.records) std::fprintf(stderr, "  record  %8zu %6zu\n", r.offset, r.length);
    for (logd::Refused x : fr.refused)
        std::fprintf(stderr, "  refused %8zu %6zu kind %d\n", x.offset, x.length, static_cast<int>(x.kind));
}

void same_framing(const Framed &a, const Framed &b)
{
    print("whole", a);
    print("chunked", b);
    if (a.consumed != b.consumed) fail("a split stream consumed another length", std::min(a.consumed, b.consumed));
    if (a.records.size() != b.records.size()) fail("a split stream framed another number of records", 0);
    for (size_t i = 0; i < a.records.size(); i++)
        if (a.records[i].offset != b.records[i].offset || a.records[i].length != b.records[i].length)
            fail("a split stream framed other records", std::min(a.records[i].offset, b.records[i].offset));
}

// Through a pipe of capacity bytes: a write that does not fit is dropped when
// it is at most PIPE_BUF bytes and written in part otherwise, as a
// non-blocking write is.
void bounded_read(const IntakeInput &in, const logd::Framing &f)
{
    const size_t capacity = size_t{4096} << (in.control.capacity % 5);
    Bytes pipe, arrived;
    Framed fr;
    auto pass = [&](bool idle) {
        const size_t before = pipe.size();
        const logd::Scan s = logd::scan_stream(f, pipe, idle, pipe.size() >= capacity);
        const size_t from = fr.consumed;
        fr.take(s, pipe, f);
        for (logd::Frame r : s.records) store_work(std::span(pipe).subspan(r.offset, r.length), in.localdb, false);
        if (before >= capacity && s.consumed == 0) fail("a full pipe of which nothing is taken", from);
        pipe.erase(pipe.begin(), pipe.begin() + static_cast<std::ptrdiff_t>(s.consumed));
    };
    uint32_t turn = in.control.split_seed;
    for (const Bytes &w : in.writes) {
        const size_t room = capacity - pipe.size();
        const size_t n = w.size() <= room ? w.size() : w.size() <= 4096 ? 0 : room;
        pipe.insert(pipe.end(), w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
        arrived.insert(arrived.end(), w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
        turn = turn * 1103515245u + 12345u;
        for (unsigned p = 0; p < (in.control.passes & 3u); p++) pass((in.control.passes & 4u) && (turn >> 16) % 3 == 0);
        while (pipe.size() >= capacity) pass(false);
    }
    for (size_t before = SIZE_MAX; pipe.size() != before;) {
        before = pipe.size();
        pass(true);
    }
    fr.check_undecided(pipe, f);
    if (fr.consumed + pipe.size() != arrived.size()) fail("bytes lost between the pipe and the scans", fr.consumed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned seed)
{
    return mutate_intake_input(data, size, max_size, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IntakeInput in = read_intake_input({data, size});
    const logd::Framing &f = in.localdb ? logd::kLocaldbMessages : logd::kLogRecords;
    Bytes stream;
    for (const Bytes &w : in.writes) stream.insert(stream.end(), w.begin(), w.end());

    Framed whole;
    {
        const logd::Scan s = logd::scan_stream(f, stream, false, false);
        whole.take(s, stream, f);
        finish(whole, stream, f);
        // zrlog's named fields of the first few (building them is most of the time an input takes).
        for (size_t i = 0; i < whole.records.size(); i++)
            store_work(std::span(stream).subspan(whole.records[i].offset, whole.records[i].length), in.localdb, i < 8);
    }

    Framed chunked;
    Bytes arrived;
    for (size_t len : chunk_lengths(in.control.split_seed, stream.size())) {
        arrived.insert(arrived.end(), stream.begin() + static_cast<std::ptrdiff_t>(arrived.size()),
                       stream.begin() + static_cast<std::ptrdiff_t>(arrived.size() + len));
        for (;;) {
            const std::span<const uint8_t> unread = std::span(arrived).subspan(chunked.consumed);
            logd::Scan s = logd::scan_stream(f, unread, false, false);
            logd::keep_records(s, in.control.batch_max);
            chunked.take(s, unread, f);
            if (s.consumed == 0 || in.control.batch_max == 0) break;
        }
    }
    finish(chunked, arrived, f);
    same_framing(whole, chunked);

    bounded_read(in, f);
    return 0;
}
