// Taking the threat record out of a stored log record, and the address texts
// that the threat reformatters share.
#include "syslog/format/security/threat_reformat.hpp"

#include <cstring>

#include "syslog/transport/log_record.hpp"

namespace zr {
namespace {

template <size_t N>
void copy_whole(WholeText<N> &to, const char (&from)[N])
{
    const size_t n = strnlen(from, N);
    std::memcpy(to.text, from, n);
    to.text[n] = '\0';
}

}  // namespace

bool load_threat_record(const zr_reformat_ctx_t *ctx, StoredThreat &out)
{
    if (ctx == nullptr || ctx->record == nullptr)
        return false;
    const zr_log_record_t &rec = *ctx->record;
    // The log daemon may call without the dispatch: the lengths are checked here too.
    if (!stored_lengths_sound(rec.hdr) || rec.hdr.private_len < kThreatRecordSize)
        return false;
    ThreatRecord &r = out.record;
    std::memcpy(&r, rec.text, sizeof r);  // the text area need not be aligned for the view
    copy_whole(out.src_zone, r.src_zone);
    copy_whole(out.src_region_name, r.src_region_name);
    copy_whole(out.src_region_id, r.src_region_id);
    copy_whole(out.dst_zone, r.dst_zone);
    copy_whole(out.dst_region_name, r.dst_region_name);
    copy_whole(out.dst_region_id, r.dst_region_id);
    copy_whole(out.app_name, r.app_name);
    copy_whole(out.threat_name, r.threat_name);
    return true;
}

}  // namespace zr
