// The input of the logd intake harness: a byte stream as senders write it to a
// FIFO, described as a sequence of writes. Most writes are records (or
// local-database messages) whose header the harness makes sound: magic,
// lengths that agree, padding; the fuzzer's bytes are the header's other
// fields, the private part and the text. The rest are garbage, records cut
// short and records whose stated length lies, so both the framer's refusals and
// its acceptance are reached from every input.
//
// Input: an IntakeControl, then pieces: u8 kind, u16 length, that many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "support/fuzz_input.hpp"

namespace zr::fuzz {

struct IntakeControl {
    uint8_t framing;      // bit 0: local-database messages, else log records
    uint8_t capacity;     // the pipe of the bounded run holds 4096 << (capacity % 5) bytes
    uint8_t batch_max;    // records kept per scan of the chunked run (0: all)
    uint8_t passes;       // bounded run: bits 0-1 reader passes after each write, bit 2 idle ones
    uint32_t split_seed;  // chunk lengths of the chunked run
};
static_assert(sizeof(IntakeControl) == 8);

enum class PieceKind : uint8_t {
    sound,        // header (zero-padded) and body: magic, lengths and padding made right
    raw,          // the bytes as given
    cut,          // a sound one, then cut: the first u16 of the bytes is where (modulo its length)
    wrong_length, // a sound one whose length field is then replaced by the first u32 of the bytes
};
constexpr uint8_t kPieceKinds = 4;

// A stream stops growing past this many bytes (a whole piece more at most) or
// writes: several of the largest records, and scans of it stay quick.
constexpr size_t kStreamLimit = 256u << 10;
constexpr size_t kMaxWrites = 512;

struct IntakeInput {
    IntakeControl control{};
    bool localdb = false;
    std::vector<std::vector<uint8_t>> writes;  // what each sender wrote, in order
};

IntakeInput read_intake_input(std::span<const uint8_t> data);

// One piece of the input, as the seed writer composes them.
void put_piece(InputWriter &w, PieceKind kind, std::span<const uint8_t> bytes);

// The structure-aware mutation: one piece's bytes mutated in place, a piece
// repeated, dropped or of another kind, the control changed; now and then the
// whole input mutated as bytes.
size_t mutate_intake_input(uint8_t *data, size_t size, size_t max_size, unsigned seed);

}  // namespace zr::fuzz
