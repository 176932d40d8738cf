// The format callbacks fed with fuzzed argument values, structure-aware: for
// every log id of the family tables (event, session and ACL profile, PBR, web
// surfing, threat, data security, NBC, sandbox, EPP, endpoint identification
// and endpoint tag, and every family added to the log id reference) the
// arguments are read from the input by the C types its list gives, and the
// format string consumes them as the daemon's would. What was composed is then
// stored and rendered as the log daemon renders it.
//
// Covers: every registered format callback (zr_syslog_*_log_format), through
//   - the composer and the process send (zr_vsyslog_va, record taken by the write hook),
//   - a direct call with an output buffer of any size (the callback contract),
//   - the threat composer on a caller buffer (zr_vsyslog_threat; the ids
//     without a callback keep the caller's 3632-byte threat record),
//   - the second-CPU composer (zr_vsyslog_2scpu_va, record and tag taken by the hook),
//   - zr_syslog_acl_profile_log_format into a bare traffic record,
//   - the standard-fill path (zr_vsyslog_directly_va, composed and rendered at once);
// and on every composed record the dispatch (zr_fill_standard_log_2_buff) for
// the server format of the control block, the reformatters of keys 5, 11 and
// 12, get_traffic_log_msg_str for traffic records and get_acl_profile_log_msg_str.
//
// Input: a Control block (pick: the log id's list; record_format: the path;
// lengths: the thread's format type; out_size: buffers of the direct calls),
// the record time (i64, what the timestamp callback reports), the arguments
// (support/argument_lists.hpp), then the caller's threat record (threat path).
#include <cstring>
#include <vector>

#include "support/argument_lists.hpp"
#include "support/composed_records.hpp"
#include "support/fuzz_setup.hpp"
#include "syslog/format/traffic/session_table.hpp"

using namespace zr::fuzz;

namespace {

enum Path : uint8_t { kComposer, kDirect, kThreatComposer, kSecondCpu, kAclProfile, kStandardFill, kPaths };

struct Call {
    uint32_t log_id;
    zr_log_format_cb cb;
    char *buf;
    int size;
    uint32_t private_len;
};

// The standard-fill path: composed and rendered at once for one server.
struct StandardFill {
    uint32_t log_id;
    const Control *control;
};

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
int fill_standard(void *ctx, const char *fmt, va_list ap)
{
    const auto *f = static_cast<const StandardFill *>(ctx);
    const uint32_t server_format = f->control->server_format % (ZR_FORMAT_ZTNA + 1);
    const zr_log_server_cfg_t server = server_from(*f->control, server_format);
    const time_t now = 1734602709;
    std::tm tm{};
    localtime_r(&now, &tm);
    const auto out = output_buffer(ZR_MESSAGE_BUF_SIZE);
    out[0] = '\0';
    const int rc = zr_vsyslog_directly_va(0, f->log_id, fmt, ap, "SN2024A0001", "", "fw-edge-01", "FW-1", out.get(), 0,
                                          &tm, static_cast<uint64_t>(now), f->control->facility % 8,
                                          &server, short_header(*f->control));
    if (rc == 0 && std::memchr(out.get(), '\0', ZR_MESSAGE_BUF_SIZE) == nullptr) {
        std::fprintf(stderr, "standard fill of 0x%x left no terminated message\n", f->log_id);
        std::abort();
    }
    return rc;
}
#pragma clang diagnostic pop

int format_directly(void *ctx, const char *fmt, va_list ap)
{
    auto *c = static_cast<Call *>(ctx);
    return c->cb(c->log_id, c->buf, c->size, &c->private_len, fmt, ap);
}

int acl_profile(void *ctx, const char *, va_list ap)
{
    zr_syslog_acl_profile_log_format(reinterpret_cast<traffic_log_hdr *>(static_cast<Call *>(ctx)->buf), ap);
    return 0;
}

const ArgumentList &list_of(uint32_t log_id)
{
    for (const ArgumentList &l : argument_lists())
        if (l.log_id == log_id) return l;
    std::fprintf(stderr, "fuzz: log id 0x%x has no argument list\n", log_id);
    std::abort();
}

// The text generators of a traffic record at the start of a stored text area
// whose text ends in a NUL (the generators read the stored text of subtype 13
// up to it). The records of the threat composer count no NUL in their length,
// and are no traffic records.
void generate_traffic_text(const StoredRecord &stored, const Control &control)
{
    const zr_log_record_t *rec = stored.get();
    if (rec->hdr.private_len < ZR_TRAFFIC_LOG_HDR_SIZE || stored.size() <= ZR_LOG_HDR_SIZE + ZR_TRAFFIC_LOG_HDR_SIZE)
        return;
    const size_t text_bytes = stored.size() - ZR_LOG_HDR_SIZE - ZR_TRAFFIC_LOG_HDR_SIZE;
    if (std::memchr(rec->text + ZR_TRAFFIC_LOG_HDR_SIZE, '\0', text_bytes) == nullptr) return;
    const size_t size = 1 + control.out_size % ZR_MESSAGE_BUF_SIZE;
    const auto out = output_buffer(size);
    const int n = get_traffic_log_msg_str(rec->hdr.log_id, reinterpret_cast<const traffic_log_hdr *>(rec->text),
                                          out.get(), static_cast<int>(size));
    check_message(n, out.get(), size);
}

void render_taken(const Control &control)
{
    if (taken_record().empty()) return;
    const StoredRecord stored = StoredRecord::copy_of(taken_record());
    render_stored(stored, control, control.server_format);
    generate_traffic_text(stored, control);
}

void check_direct(const Call &c, int n)
{
    if (n < 0) return;
    if (n >= c.size || c.private_len > static_cast<uint32_t>(c.size)) {
        std::fprintf(stderr, "format callback of 0x%x returned %d, private part %u, in %d bytes\n", c.log_id, n,
                     c.private_len, c.size);
        std::abort();
    }
}

// The ACL-profile text over a record filled from the verdict's argument list;
// the record stands at the start of a stored text area that ends in a NUL.
void acl_profile_texts(const Arguments &args, const Control &control)
{
    std::unique_ptr<char[]> area(new char[ZR_TRAFFIC_LOG_HDR_SIZE + 1]());
    Call c{zr::kAclProfileLogId, nullptr, area.get(), 0, 0};
    call_with_arguments(args, acl_profile, &c);
    const auto *rec = reinterpret_cast<const traffic_log_hdr *>(area.get());
    const size_t size = 1 + control.out_size % ZR_MESSAGE_BUF_SIZE;
    const auto out = output_buffer(size);
    const int n = get_acl_profile_log_msg_str("TCP", out.get(), static_cast<int>(size), "192.0.2.1", "192.0.2.2",
                                              rec, "deny");
    // The ACL-profile text returns what the formatter reported; the buffer holds its cut.
    if (n >= 0 && std::memchr(out.get(), '\0', size) == nullptr) {
        std::fprintf(stderr, "ACL-profile text of %d not terminated in %zu bytes\n", n, size);
        std::abort();
    }
    const int m = get_traffic_log_msg_str(zr::kAclProfileLogId, rec, out.get(), static_cast<int>(size));
    check_message(m, out.get(), size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    take_composed_records();
    std::fprintf(stderr, "fuzz: %zu argument lists\n", argument_lists().size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<ArgumentList> &lists = argument_lists();
    std::span<const uint8_t> bytes(data, size);
    const std::optional<Control> control = take_control(bytes);
    if (!control || lists.empty()) return 0;
    Input in(bytes);
    set_record_time(in.take<int64_t>());
    const auto path = static_cast<Path>(control->record_format % kPaths);
    const ArgumentList &list = path == kAclProfile ? list_of(zr::kAclProfileLogId) : lists[control->pick % lists.size()];
    const Arguments args(list, in);
    set_languages(*control);
    forget_taken();
    const int format_type = control->lengths % (ZR_FORMAT_ZTNA + 1);

    Call c{list.log_id, nullptr, nullptr, 0, 0};
    switch (path) {
    case kComposer:
        send_process(list.log_id, format_type, args);
        break;
    case kSecondCpu:
        send_second_cpu(list.log_id, format_type, args);
        break;
    case kDirect: {
        c.cb = zr_syslog_loopup_log_format_cb(list.log_id);
        if (!c.cb) return 0;
        c.size = static_cast<int>(1 + control->out_size % ZR_LOG_TEXT_SIZE);
        const auto buf = output_buffer(static_cast<size_t>(c.size));
        c.buf = buf.get();
        check_direct(c, call_with_arguments(args, format_directly, &c));
        return 0;
    }
    case kThreatComposer: {
        std::unique_ptr<char[]> buffer(new char[ZR_THREAT_BUFFER_SIZE]());
        const std::span<const uint8_t> record = in.bytes(ZR_THREAT_RECORD_SIZE);
        if (!record.empty()) std::memcpy(buffer.get() + ZR_LOG_HDR_SIZE, record.data(), record.size());
        if (vsyslog_threat_with(buffer.get(), 0, list.log_id, args) == 0)
            take_record({reinterpret_cast<const uint8_t *>(buffer.get()), ZR_THREAT_BUFFER_SIZE});
        break;
    }
    case kAclProfile:
        acl_profile_texts(args, *control);
        return 0;
    case kStandardFill: {
        const StandardFill fill{list.log_id, &*control};
        call_with_arguments(args, fill_standard, const_cast<StandardFill *>(&fill));
        return 0;
    }
    case kPaths:
        break;
    }
    render_taken(*control);
    return 0;
}
