// Taking the event record out of a stored log record.
#include "syslog/header/event_record.hpp"

#include "syslog/header/bounded_text.hpp"
#include "syslog/transport/log_record.hpp"

namespace zr {

bool load_event_record(const zr_reformat_ctx_t *ctx, StoredEvent &out)
{
    if (ctx == nullptr || ctx->record == nullptr) return false;
    const zr_log_record_t &rec = *ctx->record;
    // The log daemon may call without the dispatch: the lengths are checked here too.
    if (!stored_lengths_sound(rec.hdr) || rec.hdr.private_len < kEventRecordSize) return false;
    const auto *event = reinterpret_cast<const EventRecord *>(rec.text);
    copy_field(out.field1, field_text(event->field1));
    copy_field(out.field2, field_text(event->field2));
    return true;
}

}  // namespace zr
