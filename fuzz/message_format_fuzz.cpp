// zr::format_message against vsnprintf: random formats (literal text and
// conversions built from flags, widths, precisions, lengths and conversion
// letters, the supported ones most often, others and positional ones now and
// then) with arguments of the types they consume, into output buffers of random
// size. Both results and every byte of both buffers must be equal; a
// difference prints the case and stops the run. With ZR_FUZZ_PRINT=1 every
// case is printed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "syslog/format/message_format.hpp"

// The formats are made at run time: that is the point of the harness.
#pragma clang diagnostic ignored "-Wformat-nonliteral"

namespace {

constexpr int kLongSlots = 24;   // integer and pointer arguments
constexpr int kDoubleSlots = 8;  // floating-point arguments (all in registers)
constexpr size_t kMaxOut = 600;

// Storage the pointer arguments point into; rebuilt per input.
struct Arguments {
    long slots[kLongSlots] = {};
    double doubles[kDoubleSlots] = {};
    int used = 0;
    int doubles_used = 0;
    std::vector<std::string> texts;            // NUL-terminated texts for %s
    std::vector<std::vector<char>> unended;    // texts without NUL, read only up to a precision
    std::vector<std::wstring> wide_texts;
    long long written = 0;                     // for %n
    // Room for one more conversion: a width, a precision and a value.
    bool room() const { return used + 3 <= kLongSlots && doubles_used < kDoubleSlots; }
    void add(long v) { slots[used++] = v; }
};

enum class Kind { integer, character, text, pointer, none, floating, count, wide_text, wide_char, unknown };

// The conversion letters: those written directly first, the rest handed to vsnprintf.
constexpr char kConversions[] = "diuxXcsp%";
constexpr char kOtherConversions[] = "oeEfFgGaAnmSCbBy!";

Kind kind_of(char c, const std::string &length)
{
    // Every length but h and hh makes glibc read %c and %s as wide.
    const bool wide = length != "" && length != "h" && length != "hh";
    switch (c) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'b': case 'B': return Kind::integer;
    case 'c': return wide ? Kind::wide_char : Kind::character;
    case 'C': return Kind::wide_char;
    case 's': return wide ? Kind::wide_text : Kind::text;
    case 'S': return Kind::wide_text;
    case 'p': return Kind::pointer;
    case '%': case 'm': return Kind::none;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': return Kind::floating;
    case 'n': return Kind::count;
    default: return Kind::unknown;
    }
}

// An int for a '*': small mostly, negative now and then, now and then beyond
// the widths written directly (vsnprintf pads huge widths slowly, so no more).
long star_value(FuzzedDataProvider &in)
{
    if (in.ConsumeIntegralInRange(0, 15) == 15) return in.ConsumeIntegralInRange(-70000, 70000);
    return in.ConsumeIntegralInRange(-40, 40);
}

std::string digits(FuzzedDataProvider &in)
{
    const int v = in.ConsumeIntegralInRange(0, 7) == 7 ? in.ConsumeIntegralInRange(0, 300)
                                                       : in.ConsumeIntegralInRange(0, 25);
    std::string s = std::to_string(v);
    if (in.ConsumeIntegralInRange(0, 9) == 9) s.insert(0, "0");
    return s;
}

// Appends one conversion and its arguments. Returns false when no more may follow
// (an unknown letter: what vsnprintf makes of the rest is its own).
bool add_conversion(FuzzedDataProvider &in, Arguments &args, std::string &fmt, bool positional, int &next_position)
{
    fmt += '%';
    if (positional) fmt += std::to_string(next_position++) + "$";
    const int nflags = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < nflags; ++i) {
        static constexpr char kFlags[] = "-+ #0-+ #0'I";
        const int pick = in.ConsumeIntegralInRange(0, static_cast<int>(sizeof kFlags) - 2);
        if ((kFlags[pick] == '\'' || kFlags[pick] == 'I') && in.ConsumeIntegralInRange(0, 3) != 3) continue;
        fmt += kFlags[pick];
    }
    int precision = -1;  // what the harness knows of it, for unterminated texts
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: case 1: break;
    case 2:
        if (positional) break;
        fmt += '*';
        args.add(star_value(in));
        break;
    default: fmt += digits(in); break;
    }
    switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0: fmt += '.'; precision = 0; break;
    case 1: {
        if (positional) break;
        fmt += ".*";
        const long v = star_value(in);
        args.add(v);
        precision = static_cast<int>(v);
        break;
    }
    case 2: case 3: {
        const std::string d = digits(in);
        fmt += "." + d;
        precision = std::atoi(d.c_str());
        break;
    }
    default: break;
    }
    static constexpr const char *kLengths[] = {"", "", "", "", "hh", "h", "l", "ll", "z", "j", "t", "L", "q", "Z"};
    std::string length = kLengths[in.ConsumeIntegralInRange<size_t>(0, std::size(kLengths) - 1)];

    char c;
    if (in.ConsumeIntegralInRange(0, 7) != 7)
        c = kConversions[in.ConsumeIntegralInRange<size_t>(0, sizeof kConversions - 2)];
    else
        c = kOtherConversions[in.ConsumeIntegralInRange<size_t>(0, sizeof kOtherConversions - 2)];
    Kind kind = kind_of(c, length);
    // Positional arguments: one argument of a known slot per conversion.
    if (positional && kind != Kind::integer && kind != Kind::character && kind != Kind::text &&
        kind != Kind::pointer) {
        c = 'd';
        kind = kind_of(c, length);
    }
    // Long doubles would take stack slots the integer arguments sit in.
    if (kind == Kind::floating && length != "" && length != "l") length.clear();
    fmt += length;
    fmt += c;

    switch (kind) {
    case Kind::integer:
    case Kind::character:
        args.add(static_cast<long>(in.ConsumeIntegral<uint64_t>()));
        break;
    case Kind::pointer:
        args.add(in.ConsumeBool() ? 0 : static_cast<long>(in.ConsumeIntegral<uint64_t>()));
        break;
    case Kind::text: {
        const int pick = in.ConsumeIntegralInRange(0, 9);
        if (pick == 9) {
            args.add(0);
        } else if (pick == 8 && precision >= 0) {
            // Read only up to the precision: exactly that many bytes, no NUL.
            std::string bytes = in.ConsumeBytesAsString(static_cast<size_t>(precision));
            bytes.resize(static_cast<size_t>(precision), 'u');
            args.unended.emplace_back(bytes.begin(), bytes.end());
            args.add(reinterpret_cast<long>(args.unended.back().data()));
        } else {
            args.texts.push_back(in.ConsumeRandomLengthString(80));
            args.add(reinterpret_cast<long>(args.texts.back().c_str()));
        }
        break;
    }
    case Kind::wide_text:
        args.wide_texts.push_back(in.ConsumeBool() ? L"wide" : L"w\u00e9de");
        args.add(reinterpret_cast<long>(args.wide_texts.back().c_str()));
        break;
    case Kind::wide_char:
        args.add(in.ConsumeBool() ? 'w' : 0xe9);
        break;
    case Kind::floating:
        args.doubles[args.doubles_used++] = in.ConsumeFloatingPoint<double>();
        break;
    case Kind::count:
        args.add(reinterpret_cast<long>(&args.written));
        break;
    case Kind::none:
        break;
    case Kind::unknown:
        return false;
    }
    return true;
}

std::string printable(const char *p, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            s += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            s += esc;
        }
    }
    return s;
}

// Both formatters over the same arguments; any difference stops the run.
void compare(char *a, char *b, size_t size, const char *fmt, ...)
{
    va_list ap, ap_ours, ap_ref;
    va_start(ap, fmt);
    va_copy(ap_ours, ap);
    va_copy(ap_ref, ap);
    errno = 0;  // %m reads it
    const int ours = zr::format_message(a, size, fmt, ap_ours);
    errno = 0;
    const int ref = std::vsnprintf(b, size, fmt, ap_ref);
    va_end(ap_ref);
    va_end(ap_ours);
    va_end(ap);
    static const bool print = std::getenv("ZR_FUZZ_PRINT") != nullptr;
    if (print)
        std::printf("\"%s\" size %zu -> %d \"%s\"\n", printable(fmt, std::strlen(fmt)).c_str(), size, ref,
                    a == nullptr ? "" : printable(a, std::min<size_t>(size, std::max(ref, 0) + 1)).c_str());
    if (ours == ref && (size == 0 || std::memcmp(a, b, kMaxOut) == 0)) return;
    std::fprintf(stderr, "format \"%s\", size %zu: format_message %d, vsnprintf %d\n  ours: \"%s\"\n  libc: \"%s\"\n",
                 printable(fmt, std::strlen(fmt)).c_str(), size, ours, ref, printable(a, size).c_str(),
                 printable(b, size).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Arguments args;
    args.texts.reserve(kLongSlots);
    args.unended.reserve(kLongSlots);
    args.wide_texts.reserve(kLongSlots);

    const bool positional = in.ConsumeIntegralInRange(0, 15) == 15;
    int next_position = 1;
    std::string fmt;
    const int pieces = in.ConsumeIntegralInRange(0, 14);
    for (int i = 0; i < pieces; ++i) {
        if (in.ConsumeIntegralInRange(0, 2) == 0) {
            std::string literal = in.ConsumeRandomLengthString(40);
            for (char &c : literal)
                if (c == '%') c = '_';
            literal.erase(std::find(literal.begin(), literal.end(), '\0'), literal.end());
            fmt += literal;
        } else if (!args.room() || !add_conversion(in, args, fmt, positional, next_position)) {
            break;
        }
    }
    if (in.ConsumeIntegralInRange(0, 31) == 31) fmt += '%';  // a format that ends inside a conversion

    size_t out_size = kMaxOut - in.ConsumeIntegralInRange<size_t>(0, kMaxOut);
    if (in.ConsumeIntegralInRange(0, 3) == 3) out_size = in.ConsumeIntegralInRange<size_t>(0, 8);
    static char a[kMaxOut], b[kMaxOut];
    std::memset(a, 0xa5, sizeof a);
    std::memset(b, 0xa5, sizeof b);
    char *pa = out_size == 0 && in.ConsumeBool() ? nullptr : a;
    char *pb = pa == nullptr ? nullptr : b;

    const long *s = args.slots;
    const double *d = args.doubles;
    compare(pa, pb, out_size, fmt.c_str(), s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11],
            s[12], s[13], s[14], s[15], s[16], s[17], s[18], s[19], s[20], s[21], s[22], s[23], d[0], d[1], d[2],
            d[3], d[4], d[5], d[6], d[7]);
    return 0;
}
