// The argument-layout walker.
#include "syslog/format/argument_layout.hpp"

#include <charconv>
#include <cstring>

#include "syslog/format/address_member.hpp"
#include "syslog/header/bounded_text.hpp"

namespace zr {
namespace {

// Reads a daemon's variadic arguments in the order a layout lists them and puts each into the
// record, into a slot of taken, or nowhere. walk_arguments spends one va_arg per step and hands
// integers to store_integer and addresses to the address member functions. The layout must satisfy
// steps_fit for the record, and its kinds must match what the caller passed, because a wrong type
// also upsets the reads after it.
void store_integer(unsigned char *at, uint16_t width, uint64_t value)
{
    switch (width) {
    case 1: {
        const auto v = static_cast<uint8_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case 2: {
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case 4: {
        const auto v = static_cast<uint32_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    default:
        // Writes 8 bytes whatever the width says, so only a width of 8 may reach this case.
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

// The 16-byte address member at `at` (steps_fit holds the width to 16).
uint8_t (&address_member(unsigned char *at))[16] { return *reinterpret_cast<uint8_t(*)[16]>(at); }

}  // namespace

void walk_arguments(std::span<const ArgStep> steps, unsigned char *record, TakenArg (&taken)[kMaxTakenArgs],
                    va_list &ap)
{
    for (const ArgStep &s : steps) {
        // Only the storing kinds address the record (a walk that only takes may pass none).
        const auto at = [&] { return record + s.offset; };
        switch (s.kind) {
        case ArgKind::Text: {
            const char *text = va_arg(ap, const char *);
            // One byte is kept for the NUL. A width of 0 would wrap the limit to a huge value,
            // which steps_fit rules out.
            copy_bounded(reinterpret_cast<char *>(at()), s.width, bounded_text(text, s.width - 1u));
            break;
        }
        case ArgKind::Int:
            // Narrowing keeps the low bytes, so -1 in a 2-byte member is stored as 0xFFFF.
            store_integer(at(), s.width, static_cast<uint64_t>(static_cast<unsigned>(va_arg(ap, int))));
            break;
        case ArgKind::Decimal: {
            char digits[16];
            // The longest result, -2147483648, has 11 characters. to_chars adds no NUL, so the
            // length comes from printed.ptr.
            const auto printed = std::to_chars(digits, digits + sizeof digits, va_arg(ap, int));
            copy_bounded(reinterpret_cast<char *>(at()), s.width,
                         std::string_view(digits, static_cast<size_t>(printed.ptr - digits)));
            break;
        }
        case ArgKind::U32:
            // An 8-byte member gets the value zero-extended.
            store_integer(at(), s.width, va_arg(ap, uint32_t));
            break;
        case ArgKind::U64:
            store_integer(at(), s.width, va_arg(ap, uint64_t));
            break;
        case ArgKind::Time:
            store_integer(at(), s.width, static_cast<uint64_t>(va_arg(ap, int64_t)));
            break;
        case ArgKind::SkipInt:
            (void)va_arg(ap, int);
            break;
        case ArgKind::SkipWide:
            (void)va_arg(ap, void *);
            break;
        case ArgKind::TakeText:
            // Here offset is a slot index. Only the pointer is kept, so the text must stay alive
            // until the slot is used.
            taken[s.offset].text = va_arg(ap, const char *);
            break;
        case ArgKind::TakeU32:
            taken[s.offset].u32 = va_arg(ap, uint32_t);
            break;
        case ArgKind::TakePointer:
            taken[s.offset].pointer = va_arg(ap, const void *);
            break;
        case ArgKind::Ipv4Address:
            store_ipv4_value(address_member(at()), va_arg(ap, uint32_t));
            break;
        case ArgKind::Ipv6Text:
            // A null text leaves the member as the caller zeroed it.
            store_ipv6_text(address_member(at()), va_arg(ap, const char *));
            break;
        }
    }
}

}  // namespace zr
