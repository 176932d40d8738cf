// The S5000 and S6000 ("guodian") log classes as tables, and the send decision
// for servers of the customer formats.
#include "syslog/header/customer_log_classes.hpp"

#include <algorithm>
#include <span>

#include "zr_syslog_header.h"

namespace zr {
namespace {

struct LogClassEntry {
    uint32_t log_id;
    int value;
};

// S5000 logs with their level (the number in the S5000 header's angle brackets).
constexpr LogClassEntry kSgccS5000Logs[] = {
    {0x41100242, 5}, {0x41100243, 5}, {0x41100246, 2}, {0x41100a44, 1}, {0x41100a45, 1}, {0x421c0415, 5},
    {0x421c0416, 4}, {0x421c0417, 5}, {0x4304023a, 4}, {0x4304023b, 4}, {0x44040608, 4}, {0x44040609, 4},
    {0x4404060a, 4}, {0x44243645, 2}, {0x460c9414, 1}, {0x4808920c, 0},
};

// S6000 logs with their device log type.
constexpr LogClassEntry kSgccS6000Logs[] = {
    {0x4234060a, 0},
    {0x44040607, 1},
    {0x44243642, 2},
    {0x44243643, 2},
};

std::optional<int> find(std::span<const LogClassEntry> table, uint32_t log_id)
{
    const auto it = std::find_if(table.begin(), table.end(), [log_id](const LogClassEntry &e) { return e.log_id == log_id; });
    if (it == table.end()) return std::nullopt;
    return it->value;
}

}  // namespace

std::optional<int> sgcc_s5000_level(uint32_t log_id) { return find(kSgccS5000Logs, log_id); }

std::optional<int> sgcc_s6000_device_logtype(uint32_t log_id) { return find(kSgccS6000Logs, log_id); }

}  // namespace zr

extern "C" {

ZR_API int zr_syslog_is_sgcc_s5000_log(uint32_t log_id) { return zr::sgcc_s5000_level(log_id).has_value() ? 1 : 0; }

ZR_API int zr_syslog_get_device_logtype(uint32_t log_id) { return zr::sgcc_s6000_device_logtype(log_id).value_or(-1); }

ZR_API int zr_syslog_logtype_is_guodian(uint32_t log_id) { return zr_syslog_get_device_logtype(log_id) != -1 ? 1 : 0; }

ZR_API int zr_syslog_need_ip_and_mac(uint32_t log_id)
{
    const int t = zr_syslog_get_device_logtype(log_id);
    return t == 0 || t == 1 ? 1 : 0;
}

// Customer servers take only their own class of logs; every other server takes
// every log except the customer ones.
ZR_API int zr_syslog_is_send_to_server(uint32_t log_id, uint16_t server_format_type)
{
    if (zr_syslog_logtype_is_guodian(log_id)) return server_format_type == zr::kServerFormatSgccS6000 ? 1 : 0;
    if (zr_syslog_is_sgcc_s5000_log(log_id)) return server_format_type == zr::kServerFormatSgccS5000 ? 1 : 0;
    return server_format_type != zr::kServerFormatSgccS6000 && server_format_type != zr::kServerFormatSgccS5000 ? 1 : 0;
}

}  // extern "C"
