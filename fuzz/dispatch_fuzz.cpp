// The dispatch over an arbitrary stored record: every (log id, server format
// type) that a module registered a standard-destination reformatter for, plus
// log ids and format types that none did (the standard form). Input: a Control
// block, the 112-byte record header, the text area; mutations mostly keep the
// Control block and the header and change what follows.
//
// Covers: zr_fill_standard_log_2_buff and, behind it, every reformatter
// registered for key 4 (session default, ZTNA, SGCC S5000 and S6000 forms; NAT,
// DS-Lite, NAT444/NAT664 default and CUCC forms; PBR; the event S5000 and S6000
// forms; the threat S5000 form), the common, S5000, S6000 and cloudbank
// headers, and the standard form of the ids without a reformatter.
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
    static const std::vector<Registration> standard = registrations_for(ZR_DEST_STANDARD);
    std::span<const uint8_t> in(data, size);
    const std::optional<Control> control = take_control(in);
    if (!control) return 0;

    std::optional<uint32_t> log_id;
    uint32_t server_format = control->server_format;
    if (!(control->pick & 0x8000) && !standard.empty()) {
        const Registration &r = standard[control->pick % standard.size()];
        log_id = r.log_id;
        if (server_format > ZR_FORMAT_ZTNA) server_format = r.format_type;
    }
    server_format %= ZR_FORMAT_ZTNA + 1;

    set_languages(*control);
    const StoredRecord stored = StoredRecord::build(in, *control, log_id, server_format);
    const zr_log_record_t *rec = stored.get();
    const zr_log_server_cfg_t server = server_from(*control, server_format);
    const std::tm tm = record_tm(*rec);
    const auto out = output_buffer(ZR_MESSAGE_BUF_SIZE);

    const int n = zr_fill_standard_log_2_buff(ZR_LOG_ID_TYPE(rec->hdr.log_id), rec, out.get(), "SN2024A0001", "",
                                              "fw-edge-01", "FW-1", &tm, static_cast<time_t>(rec->hdr.timestamp),
                                              &server, short_header(*control));
    check_message(n, out.get(), ZR_MESSAGE_BUF_SIZE);
    return 0;
}
