// Endpoint tag logs: the format callback that fills the endpoint tag record from
// the daemon's arguments and formats the daemon's format string over the stored
// fields (so the message shows each value as it was cut to its field), and its
// registration for the six endpoint tag log ids.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <utility>

#include "syslog/format/family_registration.hpp"
#include "syslog/format/message_format.hpp"
#include "syslog/format/security/endpoint_tag_table.hpp"
#include "zr_syslog_record.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

constexpr int kRecordSize = static_cast<int>(kEndpointTagRecordSize);
// The text never runs past a send buffer's text area, whatever size says.
constexpr int kMaxTextRoom = static_cast<int>(ZR_LOG_TEXT_SIZE) - kRecordSize;

// The texts the message is formatted over: the row's fields, then empty texts,
// so that a format naming more conversions than the row has fields (a daemon
// that passes arguments of its own after the row's) reads defined arguments.
// A format that may read more than these is refused as a formatting error.
constexpr size_t kPassedTexts = 32;

constexpr bool fields_are_texts()
{
    for (const RecordRow &row : kEndpointTagTable.rows) {
        if (row.fields.size() > kPassedTexts) return false;
        for (const ArgStep &f : row.fields)
            if (f.kind != ArgKind::Text) return false;
    }
    return true;
}
static_assert(fields_are_texts(), "the message takes every field as a text argument");

bool translates_a_field(const RecordRow &row)
{
    return std::ranges::any_of(row.fields, [](const ArgStep &f) { return f.offset == kEndpointTagTranslatedAt; });
}

int format_texts(char *out, size_t room, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int n = format_message(out, room, fmt, ap);
    va_end(ap);
    return n;
}

template <size_t... I>
int format_over(char *out, size_t room, const char *fmt, const std::array<const char *, kPassedTexts> &values,
                std::index_sequence<I...>)
{
    return format_texts(out, room, fmt, values[I]...);
}

// fmt over the row's stored fields, in argument order, then empty texts; -1
// for a format that may read more arguments than are passed.
int text_from_fields(const RecordRow &row, const char *record, char *out, int room, const char *fmt)
{
    if (arguments_read_at_most(fmt) > kPassedTexts) return -1;
    std::array<const char *, kPassedTexts> values;
    values.fill("");
    size_t n = 0;
    for (const ArgStep &f : row.fields) {
        const char *stored = record + f.offset;  // NUL-terminated within its width by the fill
        values[n++] = f.offset == kEndpointTagTranslatedAt ? LOG_TR(stored) : stored;
    }
    return format_over(out, static_cast<size_t>(room), fmt, values, std::make_index_sequence<kPassedTexts>{});
}

int endpoint_tag_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                            va_list ap)
{
    if (buf == nullptr || private_len == nullptr || fmt == nullptr) return -1;
    if (size <= kRecordSize) return -2;

    // A log id without a row gets the cleared record and endpoint tag log type 0.
    const RecordRow *row = find_record_row(kEndpointTagTable, log_id);
    fill_record(kEndpointTagTable, row, reinterpret_cast<unsigned char *>(buf), ap);

    const int room = std::min(size - kRecordSize, kMaxTextRoom);
    char *text = buf + kRecordSize;
    int n = 0;
    if (row != nullptr) {
        n = text_from_fields(*row, buf, text, room, fmt);
        if (n < 0) return translates_a_field(*row) ? -4 : -3;
    } else {
        va_list args;
        va_copy(args, ap);
        n = format_message(text, static_cast<size_t>(room), fmt, args);
        va_end(args);
        if (n < 0) return -5;
    }
    *private_len = kEndpointTagRecordSize;
    // A text that does not fit is sent cut, without a warning.
    return kRecordSize + std::min(n, room - 1);
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_endpoint_tag_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                      const char *fmt, va_list ap)
{
    return zr::endpoint_tag_log_format(log_id, buf, size, private_len, fmt, ap);
}

int zr_syslog_endpoint_tag_log_format_init(void)
{
    return zr::register_format_callback(zr::kEndpointTagTable.rows, zr_syslog_endpoint_tag_log_format).status();
}
}
