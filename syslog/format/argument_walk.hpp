// Reading a layout's arguments: one step read from a va_list into the record
// or a slot, and the walker generated for one layout at compile time.
//
// read_step is the one piece both walkers run: walk_arguments calls it for
// each step of a layout given at run time; walk_generated calls it for each
// step of a constexpr layout with the step as a constant, so each argument
// becomes a va_arg of its known type and a store of its known width at its
// known offset, with nothing of the layout interpreted at run time.
#pragma once

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "syslog/format/address_member.hpp"
#include "syslog/format/argument_layout.hpp"
#include "syslog/header/bounded_text.hpp"

namespace zr {
namespace argument_walk {

template <typename T>
[[gnu::always_inline]] inline void store(unsigned char *at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// The value stored in a member of 1, 2, 4 or 8 bytes (steps_fit holds the width).
[[gnu::always_inline]] inline void store_integer(unsigned char *at, uint16_t width, uint64_t value)
{
    switch (width) {
    case 1: store(at, static_cast<uint8_t>(value)); break;
    case 2: store(at, static_cast<uint16_t>(value)); break;
    case 4: store(at, static_cast<uint32_t>(value)); break;
    default: store(at, value); break;
    }
}

// The text cut to width - 1 characters and a NUL (null: ""). Texts of
// arguments are short: copied as they are read, without measuring them first.
[[gnu::always_inline]] inline void copy_text(char *dst, uint16_t width, const char *text)
{
    size_t i = 0;
    if (text != nullptr)
        for (; i + 1 < width && text[i] != '\0'; ++i) dst[i] = text[i];
    dst[i] = '\0';
}

// The 16-byte address member at `at` (steps_fit holds the width to 16).
inline uint8_t (&address_member(unsigned char *at))[16] { return *reinterpret_cast<uint8_t(*)[16]>(at); }

}  // namespace argument_walk

// Reads the argument of step s from ap into the record bytes or a slot.
[[gnu::always_inline]] inline void read_step(const ArgStep &s, unsigned char *record,
                                             TakenArg (&taken)[kMaxTakenArgs], va_list &ap)
{
    using namespace argument_walk;
    // Only the storing kinds address the record (a walk that only takes may pass none).
    const auto at = [&] { return record + s.offset; };
    switch (s.kind) {
    case ArgKind::Text:
        copy_text(reinterpret_cast<char *>(at()), s.width, va_arg(ap, const char *));
        break;
    case ArgKind::Int:
        store_integer(at(), s.width, static_cast<uint64_t>(static_cast<unsigned>(va_arg(ap, int))));
        break;
    case ArgKind::Decimal: {
        char digits[16];
        const auto printed = std::to_chars(digits, digits + sizeof digits, va_arg(ap, int));
        copy_bounded(reinterpret_cast<char *>(at()), s.width,
                     std::string_view(digits, static_cast<size_t>(printed.ptr - digits)));
        break;
    }
    case ArgKind::U32:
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

// The walker generated for one layout: Steps is an empty type whose call
// returns the layout's steps, a span over a constexpr array. Reads what
// walk_arguments reads for those steps.
template <typename Steps>
[[gnu::always_inline]] inline void walk_generated(unsigned char *record, TakenArg (&taken)[kMaxTakenArgs], va_list &ap)
{
    constexpr std::span<const ArgStep> steps = Steps{}();
    [&]<size_t... I>(std::index_sequence<I...>) {
        (..., [&] {
            constexpr ArgStep step = Steps{}()[I];
            read_step(step, record, taken, ap);
        }());
    }(std::make_index_sequence<steps.size()>{});
}

// The steps and the tail of a constexpr layout (any layout type with members
// `steps` and `tail`), as walk_generated takes them.
template <const auto *Layout>
struct LayoutSteps {
    constexpr std::span<const ArgStep> operator()() const { return Layout->steps; }
};
template <const auto *Layout>
struct LayoutTail {
    constexpr std::span<const ArgStep> operator()() const { return Layout->tail; }
};

}  // namespace zr
