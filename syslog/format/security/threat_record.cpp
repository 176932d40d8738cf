// Taking the threat record out of a stored log record.
#include "syslog/format/security/threat_record.hpp"

#include <cstring>

#include "syslog/header/bounded_text.hpp"
#include "syslog/transport/log_record.hpp"

namespace zr {

bool load_threat_record(const zr_reformat_ctx_t *ctx, StoredThreat &out)
{
    if (ctx == nullptr || ctx->record == nullptr)
        return false;
    const zr_log_record_t &rec = *ctx->record;
    // The log daemon may call without the dispatch: the lengths are checked here too.
    if (!stored_lengths_sound(rec.hdr) || rec.hdr.private_len < kThreatRecordSize)
        return false;
    std::memcpy(&out.record, rec.text, sizeof out.record);
    copy_bounded(out.threat_name, sizeof out.threat_name, field_text(out.record.threat_name));
    return true;
}

}  // namespace zr
