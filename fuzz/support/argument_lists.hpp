// Structure-aware argument lists for the format callbacks: for every log id
// the family tables describe (through the log id reference that docs/log-ids.md
// is printed from), the C types a daemon passes in order; and the values of
// one call read from a fuzz input, with a format string that consumes them
// as the daemon's own format string would.
//
// The values reach the callee through a real variadic call. Every type in the
// lists (int, uint32_t, the 64-bit integers, pointers) travels in one 8-byte
// integer slot of the x86-64 System V calling convention, so each argument is
// passed as a 64-bit word holding its value and va_arg of the listed type reads
// exactly that value.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/fuzz_input.hpp"
#include "zr_syslog.h"

#if !defined(__x86_64__) || !defined(__LP64__)
#error "the argument words assume the x86-64 System V variadic convention"
#endif

namespace zr::fuzz {

enum class ArgType : uint8_t {
    Text,          // const char *
    Int,           // int
    U32,           // uint32_t
    U64,           // uint64_t
    I64,           // int64_t
    Wide,          // an 8-byte value: a pointer to a text or a 64-bit integer
    ThreatRecord,  // const zr_threat_log_hdr_t *
};

struct ArgumentList {
    uint32_t log_id;
    std::string family;
    bool family_has_format_callback;
    std::vector<ArgType> types;
    std::vector<std::string> fields;  // the record member each fills ("" when stepped over)
    std::vector<std::string> notes;
};

// Every log id of the reference with its argument list, in reference order.
// Aborts on a C type it does not know, so a new kind in a family table is
// noticed here rather than passed wrongly.
const std::vector<ArgumentList> &argument_lists();

// Text arguments in the input: a length byte L, then
//   L < 250: L bytes;  250-253: a u16 length (at most 4096) and that many bytes;
//   254: a text of 40000 characters;  255: a null pointer.
inline constexpr uint8_t kLongText = 250;
inline constexpr uint8_t kHugeText = 254;
inline constexpr uint8_t kNullText = 255;

// Each argument's value read from the input by its type:
//   Text: as above;  Int, U32: 4 bytes;  U64, I64: 8 bytes;
//   Wide: a byte (even: a text follows, odd: 8 bytes of integer);
//   ThreatRecord: a byte (0: null), then up to 3632 bytes of record (zeros after).
// After the list, one byte: non-zero adds one more text argument for the
// format string alone.
class Arguments {
public:
    static constexpr size_t kMaxWords = 48;

    Arguments(const ArgumentList &list, Input &in);
    Arguments(const Arguments &) = delete;
    Arguments &operator=(const Arguments &) = delete;

    const char *format() const { return format_.c_str(); }
    const std::array<uint64_t, kMaxWords> &words() const { return words_; }

private:
    void add_text(Input &in);
    void add_word(uint64_t w, const char *conversion);

    std::array<uint64_t, kMaxWords> words_{};
    size_t count_ = 0;
    std::string format_;
    std::vector<std::unique_ptr<char[]>> owned_;  // exactly sized texts and records
};

// fn(ctx, fmt, ap) with ap holding the words of args.
using ListCall = int (*)(void *ctx, const char *fmt, va_list ap);
int call_with_arguments(const Arguments &args, ListCall fn, void *ctx);

// zr_vsyslog_threat(buffer, vsys_id, log_id, <the arguments>).
int vsyslog_threat_with(char *buffer, uint16_t vsys_id, uint32_t log_id, const Arguments &args);

}  // namespace zr::fuzz
