// Accessors of the traffic log header shared by every traffic text.
#include "syslog/format/traffic/traffic_record.hpp"

#include "syslog/transport/log_record.hpp"
#include "zr_syslog_platform.h"

namespace zr {
namespace {

template <size_t N>
std::string_view user_member(const char (&field)[N]) {
    const std::string_view text = field_text(field);
    return text.empty() ? std::string_view("-") : text;
}

// The C accessors hand out NUL-terminated texts: a member that fills its whole
// width without a NUL is copied into a buffer of the calling thread first.
template <size_t N>
const char *user_member_c(const char (&field)[N], char (&spare)[N + 1]) {
    const std::string_view text = user_member(field);
    if (text.data() != field || text.size() < N) return text.data();
    copy_bounded(spare, sizeof spare, text);
    return spare;
}

}  // namespace

TrafficAddressTexts::TrafficAddressTexts(const TrafficRecord &rec, Ipv6Style style)
{
    address_text(rec.src_family, rec.src_addr, Ipv4Order::HostWord, style, src);
    address_text(rec.dst_family, rec.dst_addr, Ipv4Order::HostWord, style, dst);
}

bool traffic_record_given(const TrafficRecord *rec) {
    if (rec != nullptr) return true;
    console_print("LOGD: invalid traffic log header pointer\n");
    return false;
}

std::string_view a3user_text(const TrafficRecord &rec) { return user_member(rec.a3user); }
std::string_view a3server_text(const TrafficRecord &rec) { return user_member(rec.a3server); }
std::string_view host_text(const TrafficRecord &rec) { return user_member(rec.host); }

const TrafficRecord *stored_traffic_record(const zr_reformat_ctx_t *ctx) {
    if (ctx == nullptr || ctx->record == nullptr) return nullptr;
    // The log daemon may call without the dispatch: the lengths are checked here too.
    const zr_log_hdr_t &hdr = ctx->record->hdr;
    if (!stored_lengths_sound(hdr) || hdr.private_len < kTrafficRecordSize) return nullptr;
    return reinterpret_cast<const TrafficRecord *>(ctx->record->text);
}

}  // namespace zr

extern "C" {

const char *get_a3user(const traffic_log_hdr *rec) {
    thread_local char spare[sizeof rec->a3user + 1];
    return rec == nullptr ? "-" : zr::user_member_c(rec->a3user, spare);
}

const char *get_a3server(const traffic_log_hdr *rec) {
    thread_local char spare[sizeof rec->a3server + 1];
    return rec == nullptr ? "-" : zr::user_member_c(rec->a3server, spare);
}

const char *get_host(const traffic_log_hdr *rec) {
    thread_local char spare[sizeof rec->host + 1];
    return rec == nullptr ? "-" : zr::user_member_c(rec->host, spare);
}
}
