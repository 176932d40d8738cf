// Argument layouts of records known by positions only (no record view, no
// member names), written in the notation their documentation uses: one
// destination per argument, in the order the daemon passes the arguments,
// separated by commas or spaces.
//
//   t<w>/<o>         text: bounded copy into w bytes at offset o (cut to w - 1)
//   d<w>/<o>         decimal: the int printed with "%d" into w bytes at o (cut to w - 1)
//   u8/<o>, u16/<o>, u32/<o>
//                    binary: the int stored as an integer of that width at o
//   —8, —i           stepped over: an 8-byte value (pointer, 64-bit integer), an int
//                    (an ASCII '-' serves for the dash)
//
//   constexpr auto kSteps = ZR_OFFSET_LAYOUT("—8, —i, t256/4, d8/372, u16/68");
//
// The result is a std::array<ArgStep, N> for walk_arguments; a malformed
// layout does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syslog/format/argument_layout.hpp"

namespace zr {
namespace offset_layout_detail {

inline constexpr std::string_view kDash = "\u2014";

constexpr bool is_separator(char c) { return c == ' ' || c == ',' || c == '\n'; }

// The destinations in text.
constexpr size_t count(std::string_view text)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        if (is_separator(text[i])) {
            ++i;
            continue;
        }
        ++n;
        while (i < text.size() && !is_separator(text[i])) ++i;
    }
    return n;
}

consteval uint16_t number(std::string_view token, size_t &at)
{
    uint32_t value = 0;
    const size_t first = at;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9') {
        value = value * 10 + static_cast<uint32_t>(token[at++] - '0');
        if (value > 0xffff) throw "an offset or width above 65535";
    }
    if (at == first) throw "a number is missing";
    return static_cast<uint16_t>(value);
}

consteval ArgStep step(std::string_view token)
{
    if (token.starts_with(kDash) || token.starts_with('-')) {
        const std::string_view what = token.substr(token.starts_with('-') ? 1 : kDash.size());
        if (what == "8") return ArgStep{ArgKind::SkipWide};
        if (what == "i") return ArgStep{ArgKind::SkipInt};
        throw "a stepped-over argument is -8 or -i";
    }
    size_t at = 1;
    ArgKind kind = ArgKind::Text;
    uint16_t width = 0;
    switch (token[0]) {
    case 't':
    case 'd':
        kind = token[0] == 't' ? ArgKind::Text : ArgKind::Decimal;
        width = number(token, at);
        break;
    case 'u': {
        kind = ArgKind::Int;
        const uint16_t bits = number(token, at);
        if (bits != 8 && bits != 16 && bits != 32) throw "binary destinations are u8, u16 or u32";
        width = bits / 8;
        break;
    }
    default:
        throw "a destination starts with t, d, u or a dash";
    }
    if (at >= token.size() || token[at] != '/') throw "a destination is <kind><width>/<offset>";
    ++at;
    const uint16_t offset = number(token, at);
    if (at != token.size()) throw "trailing characters after an offset";
    if (width == 0) throw "a destination of width 0";
    return ArgStep{kind, offset, width};
}

}  // namespace offset_layout_detail

template <size_t N>
consteval std::array<ArgStep, N> parse_offset_layout(std::string_view text)
{
    std::array<ArgStep, N> steps{};
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        if (offset_layout_detail::is_separator(text[i])) {
            ++i;
            continue;
        }
        const size_t first = i;
        while (i < text.size() && !offset_layout_detail::is_separator(text[i])) ++i;
        steps[n++] = offset_layout_detail::step(text.substr(first, i - first));
    }
    return steps;
}

#define ZR_OFFSET_LAYOUT(text) ::zr::parse_offset_layout<::zr::offset_layout_detail::count(text)>(text)

}  // namespace zr
