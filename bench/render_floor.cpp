// What the render rows share.
#include "render_floor.hpp"

#include <mutex>
#include <set>
#include <string>

#include "bench_env.hpp"

namespace zr::bench::render {

// Keeps one captured log with everything a renderer needs, so the dispatch, a direct reformatter
// call and the snprintf floors start from the same record, clock and server. The constructor
// derives severity, log type and local time from the captured header; dispatch(), context() and
// HeaderValues only read them. The server is kept by address and must outlive the object.
// check_floor() compares two rendered texts and leaves a note in the shared environment when they
// differ.
Stored::Stored(int (*send)(), const zr_log_server_cfg_t &server) : cfg(&server)
{
    capture(send, sent);
    sent.rec.hdr.severity = ZR_LOG_ID_SEVERITY(sent.rec.hdr.log_id);  // as the log daemon stores it
    log_type = ZR_LOG_ID_TYPE(sent.rec.hdr.log_id);
    when = static_cast<time_t>(sent.rec.hdr.timestamp);
    localtime_r(&when, &tm);
}

const zr_log_server_cfg_t &Stored::default_server()
{
    static const zr_log_server_cfg_t s = [] {
        zr_log_server_cfg_t c{};
        c.facility = 16;  // local0
        std::strcpy(c.device_ipv4, "192.0.2.1");
        c.format_type = ZR_FORMAT_DEFAULT;
        return c;
    }();
    return s;
}

int Stored::dispatch(char *out) const
{
    return zr_fill_standard_log_2_buff(log_type, &sent.rec, out, kSerial, kTypePrefix, kHostName, kDeviceTag, &tm,
                                       when, cfg, 0);
}

// The context points at this object's record and server, so it must not outlive either.
zr_reformat_ctx_t Stored::context() const
{
    zr_reformat_ctx_t ctx;
    std::memset(&ctx, 0, sizeof ctx);
    ctx.record = &sent.rec;
    ctx.log_type = log_type;
    ctx.record_tm = tm;
    ctx.record_time = when;
    std::strcpy(ctx.device_tag, kDeviceTag);
    std::strcpy(ctx.host_name, kHostName);
    std::strcpy(ctx.serial_number, kSerial);
    std::strcpy(ctx.type_prefix, kTypePrefix);
    ctx.server = cfg;
    return ctx;
}

// The priority is the severity plus eight times the facility: facility 16 and severity 6 give 134.
HeaderValues::HeaderValues(const Stored &s)
    : pri(s.pri()), month(month_str[s.tm.tm_mon]), mday(s.tm.tm_mday), hour(s.tm.tm_hour), min(s.tm.tm_min),
      sec(s.tm.tm_sec), log_id(s.sent.rec.hdr.log_id), type_name(type_int2str(s.log_type)),
      module_name(get_module_name_with_id(s.sent.rec.hdr.sender_app_id, s.sent.rec.hdr.log_id))
{
}

void check_floor(const char *what, int lib_n, const char *lib, int floor_n, const char *floor)
{
    static std::mutex m;
    static std::set<std::string> checked;
    std::lock_guard<std::mutex> lock(m);
    // The name is entered before the texts are compared, so a repeated row is skipped whether or
    // not its first comparison matched.
    if (!checked.insert(what).second) return;
    if (lib_n == floor_n && std::strcmp(lib, floor) == 0) return;
    env().notes.push_back(std::string(what) + ": the snprintf floor writes another text than the library (" +
                          std::to_string(lib_n) + " vs " + std::to_string(floor_n) + " bytes)\n  library: " + lib +
                          "\n  floor:   " + floor);
}

}  // namespace zr::bench::render
