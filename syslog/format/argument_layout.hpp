// Argument layouts: the order and kind of the variadic arguments a daemon
// passes for one log id, with the record member each lands in, and the one
// walker that reads any layout into any family's record.
//
// A step either stores its argument into a member of the record (by offset and
// width), steps over it, or takes it aside into a slot for the family to use
// after the walk (addresses whose form depends on another argument, a pointer
// to a record to copy).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zr {

enum class ArgKind : uint8_t {
    Text,         // const char *: bounded copy into the member (cut to width - 1); null stores ""
    Int,          // int, stored into a member of 1, 2 or 4 bytes
    Decimal,      // int, printed with "%d" into the member (cut to width - 1)
    U32,          // unsigned 32-bit, stored into a member of 4 or 8 bytes
    U64,          // 64-bit count
    Time,         // 64-bit seconds since the epoch
    SkipInt,      // int, read and dropped
    SkipWide,     // 8 bytes (a pointer or a 64-bit integer), read and dropped
    TakeText,     // const char *, taken into slot `offset`
    TakeU32,      // unsigned 32-bit, taken into slot `offset`
    TakePointer,  // const void *, taken into slot `offset`
    Ipv4Address,  // unsigned 32-bit host-order IPv4 address, into the first 4 bytes of a 16-byte address member
    Ipv6Text,     // const char * IPv6 text, converted into a 16-byte address member (zeros when unreadable)
};

struct ArgStep {
    ArgKind kind;
    uint16_t offset = 0;  // member offset, or slot number of the Take kinds
    uint16_t width = 0;   // member width
    std::string_view name{};  // member (or slot) name, for the log id reference
};

// An argument taken aside by a Take step.
union TakenArg {
    const char *text;
    uint32_t u32;
    const void *pointer;
};

inline constexpr size_t kMaxTakenArgs = 4;

// Steps that store into members of Record: ZR_ARG(Record, Int, src_port).
#define ZR_ARG(Record, kind, member)                                                                   \
    ::zr::ArgStep                                                                                      \
    {                                                                                                  \
        ::zr::ArgKind::kind, static_cast<uint16_t>(offsetof(Record, member)),                          \
            static_cast<uint16_t>(sizeof(static_cast<Record *>(nullptr)->member)), #member            \
    }
// A step that takes its argument into a slot.
#define ZR_TAKE(kind, slot, name) ::zr::ArgStep{::zr::ArgKind::kind, (slot), 0, (name)}

// Reads the arguments of steps, in order, from ap into the record bytes and
// the slots. The caller passes its own copy of the list (va_copy).
void walk_arguments(std::span<const ArgStep> steps, unsigned char *record, TakenArg (&taken)[kMaxTakenArgs],
                    va_list &ap);

// True for the kinds that store their argument into the record.
constexpr bool stores_into_record(ArgKind kind)
{
    return kind == ArgKind::Text || kind == ArgKind::Int || kind == ArgKind::Decimal || kind == ArgKind::U32 ||
           kind == ArgKind::U64 || kind == ArgKind::Time || kind == ArgKind::Ipv4Address || kind == ArgKind::Ipv6Text;
}

// True when every step fits: a member inside record_size with a width its
// kind can store, a slot below kMaxTakenArgs.
constexpr bool steps_fit(std::span<const ArgStep> steps, size_t record_size)
{
    for (const ArgStep &s : steps) {
        bool fits = true;
        switch (s.kind) {
        case ArgKind::Int: fits = s.width == 1 || s.width == 2 || s.width == 4; break;
        case ArgKind::U32: fits = s.width == 4 || s.width == 8; break;
        case ArgKind::U64:
        case ArgKind::Time: fits = s.width == 8; break;
        case ArgKind::Text:
        case ArgKind::Decimal: fits = s.width >= 1; break;
        case ArgKind::Ipv4Address:
        case ArgKind::Ipv6Text: fits = s.width == 16; break;
        case ArgKind::SkipInt:
        case ArgKind::SkipWide: break;
        case ArgKind::TakeText:
        case ArgKind::TakeU32:
        case ArgKind::TakePointer: fits = s.offset < kMaxTakenArgs; break;
        }
        if (!fits || (stores_into_record(s.kind) && s.offset + s.width > record_size)) return false;
    }
    return true;
}

// The C type a daemon passes for a step, as the log id reference prints it.
constexpr std::string_view argument_c_type(ArgKind kind)
{
    switch (kind) {
    case ArgKind::Text:
    case ArgKind::TakeText:
    case ArgKind::Ipv6Text: return "const char *";
    case ArgKind::Int:
    case ArgKind::Decimal:
    case ArgKind::SkipInt: return "int";
    case ArgKind::U32:
    case ArgKind::TakeU32:
    case ArgKind::Ipv4Address: return "uint32_t";
    case ArgKind::U64: return "uint64_t";
    case ArgKind::Time: return "int64_t";
    case ArgKind::SkipWide: return "8-byte value";
    case ArgKind::TakePointer: return "const void *";
    }
    return "";
}

}  // namespace zr
