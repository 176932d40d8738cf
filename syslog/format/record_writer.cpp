// The record writer.
#include "syslog/format/record_writer.hpp"

#include <cstring>

#include "syslog/registry/format_callback.hpp"

namespace zr {

// Finds the log id's row, lays its record at the start of the buffer and formats the daemon's text
// behind it, so the arguments are read twice, from the first each time.
const RecordRow *find_record_row(const RecordTable &table, uint32_t log_id) { return find_row(table.rows, log_id); }

void fill_record(const RecordTable &table, const RecordRow *row, unsigned char *record, va_list ap)
{
    std::memset(record, 0, table.record_size);
    if (row == nullptr) return;
    if (table.stamp_at != kNoStamp) std::memcpy(record + table.stamp_at, &row->stamp, sizeof row->stamp);
    // Walking a copy leaves ap at the first argument for the text formatted after the record.
    va_list args;
    va_copy(args, ap);
    TakenArg unused[kMaxTakenArgs] = {};  // the layouts take nothing aside
    walk_arguments(row->fields, record, unused, args);
    va_end(args);
}

int write_record_log(const RecordTable &table, uint32_t log_id, char *buf, int size, uint32_t *private_len,
                     const char *fmt, va_list ap)
{
    // The cast keeps the comparison signed, so a negative size is refused too. For a 729-byte
    // record, size 729 gives -1 and 730 leaves one byte for the text.
    if (size <= static_cast<int>(table.record_size)) return -1;
    const RecordRow *row = find_record_row(table, log_id);
    fill_record(table, row, reinterpret_cast<unsigned char *>(buf), ap);
    // A log id without a row has no private part: its text starts at buf.
    *private_len = row != nullptr ? table.record_size : 0;

    const int used = static_cast<int>(*private_len);
    const int room = size - used;
    char *text = buf + used;
    if (table.clears_text_room) std::memset(text, 0, static_cast<size_t>(room));

    return format_daemon_text(used, text, room, fmt, ap);
}

}  // namespace zr
