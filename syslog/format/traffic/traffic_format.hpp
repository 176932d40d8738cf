// What every traffic format callback does once it has built its record: the
// record copied to the start of the text area, the local text behind it.
#pragma once

#include <algorithm>
#include <cstring>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/traffic_record.hpp"
#include "syslog/registry/format_callback.hpp"

namespace zr {

// A traffic text never takes more than this, whatever room the buffer has.
inline constexpr int kTrafficTextMax = 512;

// Copies rec to the start of buf (size bytes, more than the record) and writes
// the local text behind it with render(char *text, size_t room), which returns
// the text's whole length, within min(size - record, 512) bytes. Returns the
// format callback's result.
template <typename Render>
int put_traffic_record_and_text(const TrafficRecord &rec, char *buf, int size, Render &&render)
{
    constexpr int kRecord = static_cast<int>(kTrafficRecordSize);
    std::memcpy(buf, &rec, sizeof rec);
    const int room = std::min(size - kRecord, kTrafficTextMax);
    char *text = buf + kRecord;
    // The text is cut to its room, so it always fits.
    const int n = clamp_text(render(text, static_cast<size_t>(room)), room);
    return format_callback_result(kRecord, n, room, text);
}

}  // namespace zr
