// What the harnesses share: the library set up as the log daemon sets it up,
// the reformat registrations its module init functions made, and a stored
// record built from fuzz input in a heap block of exactly the size the record
// states, so AddressSanitizer sees every read past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zr_syslog.h"

namespace zr::fuzz {

// One (log id, destination key, format type) -> callback registration.
struct Registration {
    uint32_t log_id;
    uint32_t dest;
    uint32_t format_type;
    zr_log_reformat_cb cb;
};

// Runs once per process: a private filesystem root, the project's catalogue,
// then zr_syslog_init(4) (language, configuration table, device identity,
// both registries and every module init function; no FIFO for the log daemon).
void init_library();

// Every reformat registration made so far, in registration order.
const std::vector<Registration> &registrations();
// Those of one destination key.
std::vector<Registration> registrations_for(uint32_t dest);

// Leading bytes of every record input: how to read the rest.
struct Control {
    uint16_t pick;          // bit 15 clear: which registration (modulo their number);
                            // set: the header's own log id
    uint8_t server_format;  // 0-5: that server format type; above: the registration's own
    uint8_t record_format;  // 0: the header's; 1: 0; 2: the server's
    uint8_t lengths;        // bit 0: text_len = the text bytes given; bits 1-4: private_len
                            // 0 the header's, 1 traffic (1192), 2 threat (3632), 3 event (128),
                            // 4 data security and NBC (3004), 5 sandbox (926), 6 EPP (176),
                            // 7 endpoint identification (729), 8 endpoint tag (1348), above the header's
    uint8_t header;         // bit 0: compact header; bits 1-2: header_flags; bit 3: short header;
                            // bit 4: standard_form; bits 5-6: _system_language; bit 7: _ui_language
    uint16_t out_size;      // direct callers: size of the output buffer (1 + value)
    uint32_t facility;
    uint32_t compact_id_high;
};
static_assert(sizeof(Control) == 16);

// A stored record as the log daemon hands it over: header, then text_len bytes
// when text_len is within the text area (the text given, repeated to fill
// them), else only the bytes the input had. Owns an exactly sized heap block.
class StoredRecord {
public:
    const zr_log_record_t *get() const { return reinterpret_cast<const zr_log_record_t *>(bytes_.get()); }
    size_t size() const { return size_; }

    // Header and text from data (a short header is padded with zeros). The
    // log id is replaced when one is given; lengths and format type as the
    // control says.
    static StoredRecord build(std::span<const uint8_t> data, const Control &control,
                              std::optional<uint32_t> log_id, uint32_t server_format);

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

// Takes the control block off the front of data; nullopt when data is shorter.
std::optional<Control> take_control(std::span<const uint8_t> &data);

// The server configuration the control block describes.
zr_log_server_cfg_t server_from(const Control &control, uint32_t server_format);

// The short-header switch of the control block.
inline uint8_t short_header(const Control &control) { return (control.header >> 3) & 1; }

// The message invariant of every renderer: a length within the buffer, and a
// NUL after a non-empty message. Aborts (a finding) otherwise.
void check_message(int n, const char *out, size_t size);

// The record's time as the log daemon breaks it down (local time; the epoch
// when the stored time cannot be broken down).
std::tm record_tm(const zr_log_record_t &rec);

// Applies the language bits of the control block.
void set_languages(const Control &control);

// An output buffer of exactly n bytes on the heap.
std::unique_ptr<char[]> output_buffer(size_t n);

}  // namespace zr::fuzz
