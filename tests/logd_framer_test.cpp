// logd's framer: a stream frames the same records however the FIFO splits it,
// a record cut short is refused only when what decides it is there, and a
// scan kept to a batch leaves the rest for the next one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "logd/framer.hpp"
#include "zr_syslog.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes record(const std::string &text)
{
    zr_log_record_t rec{};
    rec.hdr.magic = ZR_LOG_MAGIC;
    rec.hdr.log_id = 0x421c0418u;
    std::memcpy(rec.text, text.data(), text.size());
    rec.hdr.text_len = zr_log_text_terminate(rec.text, static_cast<uint32_t>(text.size()));
    const auto *p = reinterpret_cast<const uint8_t *>(&rec);
    return Bytes(p, p + zr_log_record_len(rec.hdr.text_len));
}

struct Framing {
    std::vector<logd::Frame> records;  // offsets in the stream
    size_t consumed = 0;
};

// The stream delivered in two pieces split at `at`: a scan after each piece,
// then scans as after an idle wait until nothing more is taken.
Framing frame(const Bytes &stream, size_t at)
{
    Framing out;
    Bytes arrived;
    auto scan = [&](bool idle) {
        const std::span<const uint8_t> unread = std::span(arrived).subspan(out.consumed);
        const logd::Scan s = logd::scan_stream(logd::kLogRecords, unread, idle, false);
        for (logd::Frame f : s.records) out.records.push_back({out.consumed + f.offset, f.length});
        out.consumed += s.consumed;
        return s.consumed > 0;
    };
    arrived.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(at));
    scan(false);
    arrived = stream;
    scan(false);
    while (scan(true)) {
    }
    return out;
}

TEST(LogdFramerTest, AnySplitFramesTheSameRecords)
{
    // A record, garbage, a record written only in part, a whole one, one whose
    // length lies, a last one: the cut record's stated length reaches into the
    // whole one, and the chain from there runs into the lying header.
    const Bytes first = record("first"), cut = record(std::string(140, 'c')), whole = record(std::string(140, 'w')),
                last = record("last");
    Bytes lying = record(std::string(140, 'l'));
    const uint32_t bad = ZR_LOG_TEXT_SIZE + 1;
    std::memcpy(lying.data() + offsetof(zr_log_hdr_t, text_len), &bad, sizeof bad);
    Bytes stream = first;
    stream.insert(stream.end(), {'n', 'o', 'i', 's', 'e', 0xcd, 0xcd});
    const size_t cut_at = stream.size();
    stream.insert(stream.end(), cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(cut.size() / 2));
    const size_t whole_at = stream.size();
    stream.insert(stream.end(), whole.begin(), whole.end());
    stream.insert(stream.end(), lying.begin(), lying.end());
    const size_t last_at = stream.size();
    stream.insert(stream.end(), last.begin(), last.end());
    ASSERT_GT(cut_at + cut.size(), whole_at + ZR_LOG_HDR_SIZE);  // the cut one's length reaches past a header

    const std::vector<std::pair<size_t, size_t>> expected = {
        {0, first.size()}, {whole_at, whole.size()}, {last_at, last.size()}};
    for (size_t at = 0; at <= stream.size(); at++) {
        const Framing f = frame(stream, at);
        std::vector<std::pair<size_t, size_t>> got;
        for (logd::Frame r : f.records) got.emplace_back(r.offset, r.length);
        ASSERT_EQ(got, expected) << "split at " << at;
        ASSERT_EQ(f.consumed, stream.size()) << "split at " << at;
    }
}

TEST(LogdFramerTest, KeptRecordsLeaveTheRestForTheNextScan)
{
    Bytes stream;
    std::vector<size_t> ends;
    for (const char *t : {"one", "two", "three"}) {
        const Bytes r = record(t);
        stream.insert(stream.end(), r.begin(), r.end());
        ends.push_back(stream.size());
    }
    stream.insert(stream.end(), 40, 'x');  // refused after the records

    struct Case {
        size_t max, records, consumed, refused;
    } cases[] = {
        {0, 3, stream.size(), 1}, {1, 1, ends[0], 0}, {2, 2, ends[1], 0}, {3, 3, stream.size(), 1},
    };
    for (const Case &c : cases) {
        logd::Scan s = logd::scan_stream(logd::kLogRecords, stream, false, false);
        logd::keep_records(s, c.max);
        EXPECT_EQ(s.records.size(), c.records) << c.max;
        EXPECT_EQ(s.consumed, c.consumed) << c.max;
        EXPECT_EQ(s.refused.size(), c.refused) << c.max;
    }
}

}  // namespace
