// Splits the byte stream of a FIFO into records by their headers. A record is
// accepted when its header is sound (magic, lengths in range) and its stated
// length is there; what is not a record is refused by kind, and reading goes on
// at the next header. A record written only in part is found by the records
// that follow it: the chain of sound headers that starts inside its stated
// length and continues in step past it.
//
// The framer keeps no state: it is given everything unread, from the start,
// each time, and says how much of it may be consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace logd {

// What a stream carries: a fixed header whose sound form gives the record length.
struct Framing {
    const char *name;
    size_t header_size;
    // Bytes the record occupies, from its header (header_size bytes); 0 when the
    // header is not sound.
    uint32_t (*length_of)(const uint8_t *header);
};

extern const Framing kLogRecords;        // 112-byte record headers
extern const Framing kLocaldbMessages;   // 32-byte local-database message headers

enum class Refusal { bad_magic, bad_length, truncated };

struct Frame {
    size_t offset;
    size_t length;
};

struct Refused {
    Refusal kind;
    size_t offset;
    size_t length;
};

struct Scan {
    std::vector<Frame> records;
    std::vector<Refused> refused;
    size_t consumed = 0;  // the records and refused bytes at the start
};

// idle: nothing more has arrived for a while, so an undecided end is decided
// with what is there. full: nothing more can arrive before bytes are consumed
// (the FIFO's buffer is full), so a record that cannot be completed is refused.
Scan scan_stream(const Framing &f, std::span<const uint8_t> data, bool idle, bool full);

// Keeps at most the first max records of a scan (0: all of them): what follows the last
// one kept, refused bytes included, stays unconsumed for a later scan.
void keep_records(Scan &scan, size_t max);

}  // namespace logd
