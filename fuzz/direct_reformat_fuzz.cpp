// The reformatters the log daemon calls directly, without the dispatch, for
// destination keys 5, 11 and 12: the threat reformatter and the partner
// session reformatter, with a context the daemon built and an output buffer of
// any size. Input: a Control block, the 112-byte record header, the text area;
// mutations mostly keep the Control block and the header.
//
// Covers: zr_syslog_threat_log_reformat (keys 5, 11 and 12, and any other key),
// the threat label block, the header block with places, the key=value line
// with its base64 payload, and zr_syslog_traffic_session_log_reformat_for_orlan.
#include <cstring>

#include "support/fuzz_setup.hpp"

using namespace zr::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned seed)
{
    return mutate_keeping_header(data, size, max_size, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<Registration> direct = direct_registrations();
    std::span<const uint8_t> in(data, size);
    const std::optional<Control> control = take_control(in);
    if (!control) return 0;

    // A registration, or the threat reformatter itself for the header's log id
    // and any destination key.
    std::optional<uint32_t> log_id;
    zr_log_reformat_cb cb = zr_syslog_threat_log_reformat;
    uint32_t dest = control->server_format;
    if (!(control->pick & 0x8000) && !direct.empty()) {
        const Registration &r = direct[control->pick % direct.size()];
        log_id = r.log_id;
        cb = r.cb;
        dest = r.dest;
    }

    set_languages(*control);
    const StoredRecord stored = StoredRecord::build(in, *control, log_id, ZR_FORMAT_DEFAULT);
    const zr_log_record_t *rec = stored.get();
    const zr_log_server_cfg_t server = server_from(*control, ZR_FORMAT_DEFAULT);
    const std::tm tm = record_tm(*rec);
    zr_reformat_ctx_t ctx = daemon_context(rec, tm, &server, control->pick & 0x4000);

    const size_t out_size = 1 + control->out_size % ZR_MESSAGE_BUF_SIZE;
    const auto out = output_buffer(out_size);
    const int n = cb(&ctx, out.get(), static_cast<int>(out_size), dest, ZR_FORMAT_DEFAULT);
    check_message(n, out.get(), out_size);
    return 0;
}
