// Framing and resynchronisation of record streams.
#include "logd/framer.hpp"

#include <cstring>
#include <optional>

#include "zr_syslog_record.h"
#include "zr_syslog_send_paths.h"

namespace logd {
namespace {

constexpr uint8_t kMagic[4] = {0xcd, 0xcd, 0xab, 0xab};  // 0xababcdcd, little-endian

uint32_t u32_at(const uint8_t *p, size_t off)
{
    uint32_t v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}

uint16_t u16_at(const uint8_t *p, size_t off)
{
    uint16_t v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}

uint32_t log_record_length(const uint8_t *h)
{
    const uint32_t text_len = u32_at(h, offsetof(zr_log_hdr_t, text_len));
    const uint32_t private_len = u32_at(h, offsetof(zr_log_hdr_t, private_len));
    if (u32_at(h, 0) != ZR_LOG_MAGIC || text_len == 0 || text_len > ZR_LOG_TEXT_SIZE || private_len > text_len)
        return 0;
    return zr_log_record_len(text_len);
}

uint32_t localdb_message_length(const uint8_t *h)
{
    const uint32_t data_len = u32_at(h, offsetof(zr_localdb_msg_hdr_t, data_len));
    if (u32_at(h, 0) != ZR_LOG_MAGIC || u16_at(h, offsetof(zr_localdb_msg_hdr_t, msg_version)) != ZR_LOCALDB_MSG_VERSION ||
        data_len > ZR_LOCALDB_MSG_DATA_MAX)
        return 0;
    return (ZR_LOCALDB_MSG_HDR_SIZE + data_len + 7u) & ~7u;
}

class Stream {
public:
    Stream(const Framing &f, std::span<const uint8_t> d) : f_(f), d_(d) {}

    size_t size() const { return d_.size(); }

    // The magic, or as much of it as there is before the end.
    bool magic_at(size_t p) const
    {
        size_t n = std::min<size_t>(4, d_.size() - p);
        return std::memcmp(d_.data() + p, kMagic, n) == 0;
    }

    // Record length at p: 0 unsound; nullopt when the header is not all there yet.
    std::optional<uint32_t> length_at(size_t p) const
    {
        if (d_.size() - p < f_.header_size) return std::nullopt;
        return f_.length_of(d_.data() + p);
    }

    // The first q in [from, to) where a header may start: the magic (or its start
    // at the end of the data) and, when the header is all there and sound_only, a
    // sound one.
    size_t next_header(size_t from, size_t to, bool sound_only = true) const
    {
        for (size_t q = from; q < to; q++) {
            const void *hit = std::memchr(d_.data() + q, kMagic[0], to - q);
            if (!hit) return to;
            q = static_cast<size_t>(static_cast<const uint8_t *>(hit) - d_.data());
            if (!magic_at(q)) continue;
            auto len = length_at(q);
            if (!sound_only || !len || *len != 0) return q;
        }
        return to;
    }

    // Where the chain of records that starts at an inner header goes: broken (a
    // step without the magic), pending (it needs bytes not here yet), tiles (a
    // step ends exactly at `end`) or steps past `end` onto a header's magic.
    enum class Chain { broken, pending, tiles, steps_past };

    // Follows the headers from p in step until the first one at or past end. A
    // header with the magic but unsound lengths is a record in step too (one
    // the writer got wrong), and the chain stops there. Only the bytes up to
    // the magic past end are looked at, so the answer does not depend on how
    // much of the stream has arrived beyond them.
    Chain walk(size_t p, size_t end) const
    {
        while (p < end) {
            if (p >= d_.size()) return Chain::pending;
            if (!magic_at(p)) return Chain::broken;
            if (d_.size() - p < 4) return Chain::pending;
            auto len = length_at(p);
            if (!len) return Chain::pending;
            if (*len == 0) return Chain::steps_past;
            p += *len;
        }
        if (p == end) return Chain::tiles;
        if (d_.size() < p + 4) return Chain::pending;
        return magic_at(p) ? Chain::steps_past : Chain::broken;
    }

private:
    const Framing &f_;
    std::span<const uint8_t> d_;
};

}  // namespace

const Framing kLogRecords{"log records", ZR_LOG_HDR_SIZE, log_record_length};
const Framing kLocaldbMessages{"local-database messages", ZR_LOCALDB_MSG_HDR_SIZE, localdb_message_length};

Scan scan_stream(const Framing &f, std::span<const uint8_t> data, bool idle, bool full)
{
    Scan out;
    Stream s(f, data);
    const size_t n = data.size();
    size_t pos = 0;
    auto refuse = [&](Refusal kind, size_t to) {
        out.refused.push_back({kind, pos, to - pos});
        pos = to;
    };

    while (pos < n) {
        if (!s.magic_at(pos)) {
            refuse(Refusal::bad_magic, s.next_header(pos + 1, n, false));
            continue;
        }
        auto len = s.length_at(pos);
        if (!len) {
            if (full) refuse(Refusal::truncated, n);
            break;  // the rest of the header is still to come
        }
        if (*len == 0) {
            refuse(Refusal::bad_length, s.next_header(pos + 1, n));
            continue;
        }
        const size_t end = pos + *len;
        const size_t inner = s.next_header(pos + 1, std::min(end, n));
        const bool has_inner = inner < std::min(end, n);
        // Decided only once the bytes that decide are here, unless nothing more
        // can come (idle, full): so a stream split anywhere frames the same.
        const bool final = idle || full;

        if (end > n) {
            // Not all there. Cut short at the inner header when nothing more can
            // come and the records from it are in step.
            if (final && has_inner && s.walk(inner, end) != Stream::Chain::broken) {
                refuse(Refusal::truncated, inner);
                continue;
            }
            if (full) refuse(Refusal::truncated, has_inner ? inner : n);
            break;
        }

        if (has_inner) {
            // A sound header inside the record: its content, or the next record
            // after one written in part. The chain from it decides: records that
            // tile the rest of it, or step past its end where no header follows
            // it, mean it was cut short there.
            const Stream::Chain chain = s.walk(inner, end);
            if (chain == Stream::Chain::pending && !final) break;
            bool cut = chain == Stream::Chain::tiles;
            if (chain == Stream::Chain::steps_past || chain == Stream::Chain::pending) {
                if (end + 4 > n && !final) break;  // whether a header follows it is still to come
                cut = !s.magic_at(end);
            }
            if (cut) {
                refuse(Refusal::truncated, inner);
                continue;
            }
        }
        out.records.push_back({pos, *len});
        pos = end;
    }
    out.consumed = pos;
    return out;
}

void keep_records(Scan &scan, size_t max)
{
    if (max == 0 || scan.records.size() <= max) return;
    scan.records.resize(max);
    const Frame &last = scan.records.back();
    scan.consumed = last.offset + last.length;
    std::erase_if(scan.refused, [&](const Refused &x) { return x.offset >= scan.consumed; });
}

}  // namespace logd
