// The send entries that take a buffer or record from their caller, each with a
// buffer of exactly the size its contract asks for, and the failure accounting
// and forwarding over arbitrary records. Receivers of the IPC messages (the
// log daemon's identity and those of cards 1-4) check each message that
// arrives: a well-formed record whose stated length is the message's.
//
// Covers: zr_vsyslog_2scpu (a prebuilt record, tag appended at its record
// length; the hook reads every byte it is given), zr_vsyslog_2scpu_insert_tag,
// zr_vsyslog_2scpu_reject_tag, zr_syslog_buf_write (whole and partial writes
// into a FIFO that a reader empties), zr_vsyslog_directly_encap_buf,
// zr_syslog_send_failed_log_by_tipc and zr_syslog_write_error_print over runs
// of failed records (the failure window and its summary), zr_syslog_2_remote,
// zr_vsyslog_2_remote, zr_syslog_2_remote_ex, zr_syslog_2_master,
// zr_vsyslog_2_master.
//
// Input: one byte choosing the entry, then its fields (see each case below).
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/fuzz_input.hpp"
#include "support/fuzz_setup.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/transport/failure_report.hpp"

using namespace zr::fuzz;

namespace {

enum Entry : uint8_t { kSecondCpu, kTags, kBufWrite, kEncap, kFailures, kForward, kEntries };

int g_fifo_reader = -1;
int64_t g_now = 0;

[[noreturn]] void fail(const char *what, uint64_t a, uint64_t b)
{
    std::fprintf(stderr, "%s (%llu, %llu)\n", what, static_cast<unsigned long long>(a),
                 static_cast<unsigned long long>(b));
    std::abort();
}

time_t report_clock(time_t *out)
{
    if (out) *out = static_cast<time_t>(g_now);
    return static_cast<time_t>(g_now);
}

int second_cpu_hook(void *record, uint32_t length, uint16_t)
{
    // Every byte handed over belongs to the caller's buffer (ASan checks it).
    std::unique_ptr<uint8_t[]> copy(new uint8_t[length]);
    std::memcpy(copy.get(), record, length);
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, record, sizeof hdr);
    if (length != zr_log_record_len(hdr.text_len) + 4) fail("second-CPU length", length, hdr.text_len);
    return 0;
}

std::vector<std::unique_ptr<zr::ipc::Endpoint>> &receivers()
{
    static std::vector<std::unique_ptr<zr::ipc::Endpoint>> all;
    return all;
}

// Whatever reached a receiver ends in a NUL; failure summaries and forwarded
// texts are records whose stated text ends the message (a record forwarded
// whole, zr_syslog_2_remote_ex, is the caller's own and has no such length).
bool g_caller_record = false;

void check_received()
{
    for (auto &ep : receivers())
        while (std::optional<zr::ipc::Message> m = ep->receive(0)) {
            const std::vector<uint8_t> &b = m->body;
            if (b.empty() || b.back() != '\0') fail("message does not end in a NUL", m->type, b.size());
            if (m->type == ZR_FORWARD_TEXT_MSG_TYPE && g_caller_record) continue;
            zr_log_hdr_t h;
            if (b.size() < sizeof h) fail("message shorter than a record header", m->type, b.size());
            std::memcpy(&h, b.data(), sizeof h);
            if (h.magic != ZR_LOG_MAGIC || ZR_LOG_HDR_SIZE + h.text_len != b.size())
                fail("record length is not the message length", h.text_len, b.size());
        }
}

// A caller's record: the header from the input, the text bytes repeated to fill
// what the header states (within the text area), in a block of `room` bytes
// beyond the record length.
std::unique_ptr<uint8_t[]> caller_record(Input &in, size_t extra, size_t &size)
{
    zr_log_hdr_t hdr = in.take<zr_log_hdr_t>();
    const std::span<const uint8_t> text = in.rest();
    const size_t text_bytes = hdr.text_len <= ZR_LOG_TEXT_SIZE ? hdr.text_len : text.size();
    size = hdr.text_len <= ZR_LOG_TEXT_SIZE ? zr_log_record_len(hdr.text_len) + extra : ZR_LOG_HDR_SIZE + text_bytes;
    std::unique_ptr<uint8_t[]> block(new uint8_t[size]());
    std::memcpy(block.get(), &hdr, sizeof hdr);
    for (size_t i = 0; i < text_bytes && !text.empty(); ++i) block[sizeof hdr + i] = text[i % text.size()];
    return block;
}

void second_cpu(Input &in)
{
    const uint32_t log_id = in.take<uint32_t>();
    const uint16_t destination = in.take<uint16_t>();
    const uint32_t tag = in.take<uint32_t>();
    size_t size;
    // The caller's buffer holds the record and the tag behind it.
    std::unique_ptr<uint8_t[]> record = caller_record(in, 4, size);
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, record.get(), sizeof hdr);
    if (!(log_id & 1)) {
        hdr.log_id = log_id;
        std::memcpy(record.get(), &hdr, sizeof hdr);
    }
    zr_vsyslog_2scpu(record.get(), 0, hdr.log_id, destination, tag);
}

void tags(Input &in)
{
    const int offset = in.take<int32_t>();
    const int length = in.take<int32_t>() % 40000;
    const uint32_t tag = in.take<uint32_t>();
    std::unique_ptr<uint8_t[]> record(new uint8_t[ZR_LOG_RECORD_MAX]());
    if (zr_vsyslog_2scpu_insert_tag(record.get(), &tag, offset) == 0 &&
        std::memcmp(record.get() + offset, &tag, sizeof tag) != 0)
        fail("tag not stored at its offset", static_cast<uint64_t>(offset), tag);
    if (length < 0) return;
    std::unique_ptr<uint8_t[]> tagged(new uint8_t[length > 0 ? length : 1]());
    if (void *at = zr_vsyslog_2scpu_reject_tag(tagged.get(), length)) {
        uint32_t read_back;
        std::memcpy(&read_back, at, sizeof read_back);  // inside the record of `length` bytes
    }
}

// A FIFO whose free room the input sets (bytes written first), so a record can
// arrive whole or in part; the reader empties it afterwards.
void buf_write(Input &in)
{
    const uint32_t leave = in.take<uint16_t>();
    const uint32_t length = in.take<uint16_t>();
    g_now = in.take<int64_t>();
    const std::span<const uint8_t> bytes = in.rest();
    std::unique_ptr<uint8_t[]> record(new uint8_t[length ? length : 1]());
    for (uint32_t i = 0; i < length && !bytes.empty(); ++i) record[i] = bytes[i % bytes.size()];
    if (leave != 0) {
        static const std::vector<uint8_t> filler(4096, 0);
        const int writer = log_fifo;
        const int room = fcntl(writer, F_GETPIPE_SZ);
        for (int left = room - static_cast<int>(leave % static_cast<uint32_t>(room)); left > 0;) {
            const ssize_t n = write(writer, filler.data(), std::min<size_t>(filler.size(), static_cast<size_t>(left)));
            if (n <= 0) break;
            left -= static_cast<int>(n);
        }
    }
    const int r = zr_syslog_buf_write(record.get(), length);
    if (r > static_cast<int>(length)) fail("buf_write wrote more than the record", static_cast<uint64_t>(r), length);
    drain(g_fifo_reader);
}

void encap(Input &in)
{
    std::span<const uint8_t> rest = in.rest();
    const std::optional<Control> control = take_control(rest);
    if (!control) return;
    const StoredRecord stored = StoredRecord::build(rest, *control, std::nullopt, control->server_format % 6);
    const zr_log_record_t *rec = stored.get();
    const zr_log_server_cfg_t server = server_from(*control, control->server_format % 6);
    const std::tm tm = record_tm(*rec);
    const auto out = output_buffer(ZR_MESSAGE_BUF_SIZE);
    const int n = zr_vsyslog_directly_encap_buf(rec, 0, out.get(), "SN2024A0001", "", "fw-edge-01", "FW-1", 0, &tm,
                                                static_cast<uint64_t>(rec->hdr.timestamp), &server,
                                                short_header(*control));
    check_message(n, out.get(), ZR_MESSAGE_BUF_SIZE);
}

// Runs of failed records: a header, then steps of (time offset, repeat count,
// partial-write figures), each sending 1 + repeat failures at base + offset.
void failures(Input &in)
{
    if (in.take<uint8_t>() & 1) zr::reset_failure_accounting();
    zr_log_hdr_t hdr = in.take<zr_log_hdr_t>();
    const int64_t base = hdr.timestamp;
    while (!in.empty()) {
        const int32_t offset = in.take<int32_t>();
        const unsigned repeat = in.take<uint8_t>();
        const uint32_t expected = in.take<uint32_t>(), written = in.take<uint32_t>();
        hdr.timestamp = static_cast<int64_t>(static_cast<uint64_t>(base) + static_cast<uint64_t>(offset));
        g_now = hdr.timestamp;
        // The accounting reads only the header: a block of exactly that.
        std::unique_ptr<uint8_t[]> record(new uint8_t[sizeof hdr]);
        std::memcpy(record.get(), &hdr, sizeof hdr);
        for (unsigned i = 0; i <= repeat; ++i) zr_syslog_send_failed_log_by_tipc(record.get());
        zr_syslog_write_error_print(record.get(), expected, written, static_cast<int>(expected & 3));
        if (zr_get_log_fail_count() < 0) fail("negative failure count", 0, 0);
        check_received();
    }
}

// A text in a buffer of exactly text_size bytes (not necessarily terminated).
void forward(Input &in)
{
    const uint8_t which = in.take<uint8_t>();
    const int slot = static_cast<int8_t>(in.take<uint8_t>()) % 6;
    const uint16_t vsys_id = in.take<uint16_t>();
    const uint32_t log_id = in.take<uint32_t>();
    const uint16_t sender = in.take<uint16_t>();
    const std::span<const uint8_t> bytes = in.rest();
    const int text_size = static_cast<int>(bytes.size());
    std::unique_ptr<char[]> text(new char[bytes.size() ? bytes.size() : 1]());
    if (!bytes.empty()) std::memcpy(text.get(), bytes.data(), bytes.size());
    g_caller_record = which % 5 == 2;
    switch (which % 5) {
    case 0: zr_syslog_2_remote(slot, vsys_id, log_id, sender, text.get(), text_size); break;
    case 1: zr_vsyslog_2_remote(vsys_id, slot, log_id, text.get(), text_size); break;
    case 2: zr_syslog_2_remote_ex(slot, text.get(), text_size); break;
    case 3:
    case 4: {
        const std::string terminated(text.get(), strnlen(text.get(), bytes.size()));
        if (which % 5 == 3)
            zr_syslog_2_master(vsys_id, log_id, "%s", terminated.c_str());
        else
            zr_vsyslog_2_master(vsys_id, log_id, "%s", terminated.c_str());
        break;
    }
    }
    check_received();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    g_fifo_reader = open_log_fifo_reader();
    zr_syslog_test(ZR_DEBUG_LOG_ID, "opens log_fifo");  // zr_syslog_buf_write never opens it
    drain(g_fifo_reader);
    log_writetossm_func_set(second_cpu_hook);
    zr::set_report_clock(report_clock);
    // The log daemon of this card and of cards 1-4 (slots 0-3).
    for (int card : {0, 1, 2, 3, 4}) {
        auto ep = zr::ipc::Endpoint::bind(mktipcid(card, 0, 4));
        if (!ep) {
            std::perror("bind");
            std::abort();
        }
        receivers().push_back(std::move(ep));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    g_caller_record = false;
    switch (static_cast<Entry>(in.take<uint8_t>() % kEntries)) {
    case kSecondCpu: second_cpu(in); break;
    case kTags: tags(in); break;
    case kBufWrite: buf_write(in); break;
    case kEncap: encap(in); break;
    case kFailures: failures(in); break;
    case kForward: forward(in); break;
    case kEntries: break;
    }
    check_received();
    return 0;
}
