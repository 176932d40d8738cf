// Writes of a FIFO stream from the intake harness's input.
#include "support/intake_stream.hpp"

#include <algorithm>
#include <cstring>

#include "zr_syslog_record.h"
#include "zr_syslog_send_paths.h"

// Turns fuzz bytes into the writes of a FIFO stream, and mutates such inputs without losing their
// piece boundaries. read_intake_input takes the control block, then hands each piece to
// piece_bytes, which builds a well-formed record or message and, for some kinds, spoils it
// afterwards. put_piece writes the same layout, and piece_spans walks it again for
// mutate_intake_input, so a change to the three-byte piece header must reach all of them. The
// mutator is a weak symbol, so programs without libFuzzer still link, but mutate_intake_input
// needs it present.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

namespace zr::fuzz {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies through memcpy because a field in a byte vector has no typed object behind it; the caller
// must keep off + sizeof(T) within b.
template <typename T>
T field_at(const Bytes &b, size_t off)
{
    T v;
    std::memcpy(&v, b.data() + off, sizeof v);
    return v;
}

template <typename T>
void set_field(Bytes &b, size_t off, T v)
{
    std::memcpy(b.data() + off, &v, sizeof v);
}

// The area behind the header: the body repeated to fill it (zeros without one).
void fill(Bytes &out, size_t from, std::span<const uint8_t> body, size_t n)
{
    // Body "abc" with n = 7 gives "abcabca"; a body longer than n loses its end.
    for (size_t i = 0; i < n && !body.empty(); i++) out[from + i] = body[i % body.size()];
}

// A sound log record: text_len the header's when it is within the text area
// and the body, else the body's size (within 1 and the text area).
Bytes sound_record(std::span<const uint8_t> bytes)
{
    Bytes hdr(ZR_LOG_HDR_SIZE, 0);
    const size_t h = std::min<size_t>(bytes.size(), ZR_LOG_HDR_SIZE);
    std::copy_n(bytes.begin(), h, hdr.begin());
    const std::span<const uint8_t> body = bytes.subspan(h);
    uint32_t text_len = field_at<uint32_t>(hdr, offsetof(zr_log_hdr_t, text_len));
    // A stated 10 with a 4-byte body stays 10 and the body repeats; a stated 3 becomes 4. With no
    // body and a stated 0 the length becomes 1, so a record always has text.
    if (text_len == 0 || text_len > ZR_LOG_TEXT_SIZE || text_len < body.size())
        text_len = static_cast<uint32_t>(std::clamp<size_t>(body.size(), 1, ZR_LOG_TEXT_SIZE));
    Bytes out(zr_log_record_len(text_len), 0);
    std::copy(hdr.begin(), hdr.end(), out.begin());
    fill(out, ZR_LOG_HDR_SIZE, body, text_len);
    set_field<uint32_t>(out, offsetof(zr_log_hdr_t, magic), ZR_LOG_MAGIC);
    set_field<uint32_t>(out, offsetof(zr_log_hdr_t, text_len), text_len);
    const uint32_t private_len = field_at<uint32_t>(out, offsetof(zr_log_hdr_t, private_len));
    // Keeps the private part within the text: with text_len 10, a private_len of 25 becomes 25 %
    // 11 = 3.
    set_field<uint32_t>(out, offsetof(zr_log_hdr_t, private_len), private_len % (text_len + 1));
    return out;
}

// A sound local-database message, data_len chosen as text_len above.
Bytes sound_message(std::span<const uint8_t> bytes)
{
    Bytes hdr(ZR_LOCALDB_MSG_HDR_SIZE, 0);
    const size_t h = std::min<size_t>(bytes.size(), ZR_LOCALDB_MSG_HDR_SIZE);
    std::copy_n(bytes.begin(), h, hdr.begin());
    const std::span<const uint8_t> body = bytes.subspan(h);
    uint32_t data_len = field_at<uint32_t>(hdr, offsetof(zr_localdb_msg_hdr_t, data_len));
    // Unlike text_len, a data_len of 0 is kept when there is no body.
    if (data_len > ZR_LOCALDB_MSG_DATA_MAX || data_len < body.size()) data_len = static_cast<uint32_t>(body.size());
    // Rounds the whole message up to a multiple of 8, so 61 bytes become 64; the padding stays
    // zero and data_len does not count it.
    Bytes out((ZR_LOCALDB_MSG_HDR_SIZE + data_len + 7u) & ~7u, 0);
    std::copy(hdr.begin(), hdr.end(), out.begin());
    fill(out, ZR_LOCALDB_MSG_HDR_SIZE, body, data_len);
    set_field<uint32_t>(out, offsetof(zr_localdb_msg_hdr_t, magic), ZR_LOG_MAGIC);
    set_field<uint16_t>(out, offsetof(zr_localdb_msg_hdr_t, msg_version), ZR_LOCALDB_MSG_VERSION);
    set_field<uint32_t>(out, offsetof(zr_localdb_msg_hdr_t, data_len), data_len);
    return out;
}

Bytes piece_bytes(PieceKind kind, std::span<const uint8_t> bytes, bool localdb)
{
    auto sound = [&](std::span<const uint8_t> b) { return localdb ? sound_message(b) : sound_record(b); };
    switch (kind) {
    case PieceKind::sound:
        return sound(bytes);
    case PieceKind::raw:
        return Bytes(bytes.begin(), bytes.end());
    case PieceKind::cut: {
        Input in(bytes);
        const uint16_t at = in.take<uint16_t>();
        Bytes out = sound(in.rest());
        // The modulo always leaves the result shorter than the whole: 250 on a 100-byte record
        // keeps 50 bytes. A cut to 0 gives an empty piece, which read_intake_input skips.
        out.resize(at % out.size());
        return out;
    }
    case PieceKind::wrong_length: {
        Input in(bytes);
        const uint32_t len = in.take<uint32_t>();
        Bytes out = sound(in.rest());
        // Replaced only after building, so the buffer keeps its true size while the header states
        // another.
        set_field(out, localdb ? offsetof(zr_localdb_msg_hdr_t, data_len) : offsetof(zr_log_hdr_t, text_len), len);
        return out;
    }
    }
    return {};
}

// Where each piece starts and ends in an input.
struct PieceSpan {
    size_t start, end;
};

std::vector<PieceSpan> piece_spans(const uint8_t *data, size_t size)
{
    std::vector<PieceSpan> out;
    size_t p = sizeof(IntakeControl);
    // One or two bytes left at the end form no piece, and a length running past the input is
    // clipped to it, as Input::bytes does.
    while (p + 3 <= size) {
        uint16_t len;
        std::memcpy(&len, data + p + 1, 2);
        const size_t end = std::min(size, p + 3 + len);
        out.push_back({p, end});
        p = end;
    }
    return out;
}

}  // namespace

IntakeInput read_intake_input(std::span<const uint8_t> data)
{
    Input in(data);
    IntakeInput out;
    out.control = in.take<IntakeControl>();
    out.localdb = out.control.framing & 1;
    size_t total = 0;
    // Limits are tested before a piece is read, so the last one may pass kStreamLimit. Each round
    // consumes at least the kind byte, so skipped empty pieces cannot stall the loop.
    while (!in.empty() && total < kStreamLimit && out.writes.size() < kMaxWrites) {
        const auto kind = static_cast<PieceKind>(in.take<uint8_t>() % kPieceKinds);
        const std::span<const uint8_t> bytes = in.bytes(in.take<uint16_t>());
        Bytes b = piece_bytes(kind, bytes, out.localdb);
        if (b.empty()) continue;
        total += b.size();
        out.writes.push_back(std::move(b));
    }
    return out;
}

void put_piece(InputWriter &w, PieceKind kind, std::span<const uint8_t> bytes)
{
    // The length field has 16 bits, so longer bytes are cut to 65535 to keep it true.
    const size_t n = std::min<size_t>(bytes.size(), UINT16_MAX);
    w.put(static_cast<uint8_t>(kind)).put(static_cast<uint16_t>(n)).bytes(bytes.first(n));
}

size_t mutate_intake_input(uint8_t *data, size_t size, size_t max_size, unsigned seed)
{
    const std::vector<PieceSpan> pieces = piece_spans(data, size);
    const unsigned op = seed % 8;
    if (pieces.empty() || op == 0) return LLVMFuzzerMutate(data, size, max_size);
    // The low three bits choose the operation and the rest the piece: seed 29 is operation 5 on
    // piece 3 % count.
    const PieceSpan p = pieces[(seed / 8) % pieces.size()];
    const size_t len = p.end - p.start;
    switch (op) {
    case 1: {  // the control block
        // The mutator's returned length is ignored, since the block has a fixed size and the
        // pieces must stay at their offsets.
        LLVMFuzzerMutate(data, sizeof(IntakeControl), sizeof(IntakeControl));
        return size;
    }
    case 2: {  // another kind
        // Adds 1 to 3, never a multiple of kPieceKinds, so the kind read back modulo 4 always
        // differs.
        data[p.start] = static_cast<uint8_t>(data[p.start] + 1 + (seed >> 16) % (kPieceKinds - 1));
        return size;
    }
    case 3: {  // repeated right after itself
        if (size + len > max_size) return size;
        // The tail moves first; copying the piece before that would overwrite it.
        std::memmove(data + p.end + len, data + p.end, size - p.end);
        std::memmove(data + p.end, data + p.start, len);
        return size + len;
    }
    case 4: {  // dropped
        if (pieces.size() < 2) return size;
        std::memmove(data + p.start, data + p.end, size - p.end);
        return size - len;
    }
    default: {  // its bytes mutated, its length following them
        const size_t body = p.start + 3;
        // What max_size leaves once all bytes outside this body are counted: max 100, size 60 and
        // a body of 20 give 60. The 16-bit cap lets the new length fit its field.
        const size_t room = std::min<size_t>(UINT16_MAX, max_size - (size - (p.end - body)));
        if (room == 0) return size;
        // Saved because a grown body would overwrite the pieces behind it.
        std::vector<uint8_t> tail(data + p.end, data + size);
        std::vector<uint8_t> bytes(data + body, data + p.end);
        const size_t had = std::max<size_t>(bytes.size(), 1);  // an empty one gets a byte to mutate
        bytes.resize(std::max(room, had), static_cast<uint8_t>(seed >> 8));
        const size_t n = LLVMFuzzerMutate(bytes.data(), had, room);
        const uint16_t n16 = static_cast<uint16_t>(n);
        std::memcpy(data + p.start + 1, &n16, 2);
        std::copy_n(bytes.begin(), n, data + body);
        std::copy(tail.begin(), tail.end(), data + body + n);
        return body + n + tail.size();
    }
    }
}

}  // namespace zr::fuzz
