// The message formatter against vsnprintf: every conversion, flag, width,
// precision and length it writes itself, the formats it hands to vsnprintf,
// and cut texts. (fuzz/message_format_fuzz.cpp compares the two at random.)
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "syslog/format/message_format.hpp"

namespace {

// The real size of the buffer in run(); a size passed by a test must not exceed it.
constexpr size_t kArea = 160;

struct Outcome {
    int result;
    std::string bytes;  // the whole buffer, NUL and untouched rest included
};

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// Works on a copy of the argument list, because formatting uses the list up and the caller passes
// the same one for both formatters.
Outcome run(bool ours, size_t size, const char *fmt, va_list ap)
{
    char buf[kArea];
    std::memset(buf, '#', sizeof buf);
    va_list args;
    va_copy(args, ap);
    const int r = ours ? zr::format_message(buf, size, fmt, args) : std::vsnprintf(buf, size, fmt, args);
    va_end(args);
    // Built with an explicit length, so NULs are kept and a write beyond size shows as a changed
    // '#'.
    return {r, std::string(buf, sizeof buf)};
}

// Not format-checked: the cases combine flags on purpose that the compiler
// would call redundant, and some hand vsnprintf formats it rejects.
void expect_as_vsnprintf(size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const Outcome ours = run(true, size, fmt, ap);
    const Outcome libc = run(false, size, fmt, ap);
    va_end(ap);
    // The result is the length of the uncut text, as vsnprintf defines it, so it must agree even
    // when the buffer is too small.
    EXPECT_EQ(ours.result, libc.result) << '"' << fmt << "\" into " << size;
    EXPECT_EQ(ours.bytes, libc.bytes) << '"' << fmt << "\" into " << size;
}

TEST(MessageFormat, IntegersAsVsnprintf)
{
    // The sizes give room for the whole text, a cut one, and the NUL alone. The first format makes
    // 26 characters; size 5 keeps "-42 " and the NUL and still returns 26.
    for (size_t size : {kArea, size_t{5}, size_t{1}}) {
        expect_as_vsnprintf(size, "%d %i %u %x %X", -42, 7, 4000000000u, 0xbeefu, 0xbeefu);
        expect_as_vsnprintf(size, "%d %d %u", INT32_MIN, INT32_MAX, 0u);
        // '-' overrides '0' and '+' overrides the space, so the last conversion gives "+42" and
        // two blanks.
        expect_as_vsnprintf(size, "[%5d][%-5d][%05d][%+d][% d][%+ d][%-+05d]", 42, 42, -42, 42, 42, 42, 42);
        // A precision switches the '0' flag off: %08.3d of 7 gives five blanks and "007". Zero
        // with precision 0 has no digits, which leaves just "+" for %+.0d.
        expect_as_vsnprintf(size, "[%.3d][%.0d][%+.0d][%8.3d][%-8.3d][%08.3d][%.0x]", 7, 0, 0, -7, 7, 7, 0u);
        // '#' puts no prefix before a zero value, and the prefix counts towards the width: %#08x
        // of 0x1f is "0x00001f".
        expect_as_vsnprintf(size, "[%#x][%#X][%#x][%#08x][%#.6x][%-#8x][%+x][% u]", 0x1fu, 0x1fu, 0u, 0x1fu, 0x1fu,
                            0x1fu, 5u, 5u);
        // A negative width argument means left-justified (-6 pads on the right to 6), and a
        // negative precision counts as none given.
        expect_as_vsnprintf(size, "[%*d][%-*d][%*d][%.*d][%.*d][%*.*x]", 6, 1, 6, 1, -6, 1, 4, 1, -4, 1, 8, 5, 0xau);
        // The length modifiers narrow the value first: 300 as hhd is 44, 70000 as hu is 4464.
        expect_as_vsnprintf(size, "[%hhd][%hhu][%hhx][%hd][%hu][%hX]", 300, 300, -1, 70000, 70000, -1);
        expect_as_vsnprintf(size, "[%ld][%lu][%lx][%lld][%llu][%llX]", -5000000000L, 18446744073709551615UL,
                            0xfeedfacecafeUL, static_cast<long long>(INT64_MIN),
                            static_cast<unsigned long long>(UINT64_MAX), 0xabcdefULL);
        expect_as_vsnprintf(size, "[%zd][%zu][%zx][%zi]", static_cast<ssize_t>(-3), SIZE_MAX, size_t{0xff},
                            static_cast<ssize_t>(9));
    }
}

TEST(MessageFormat, TextsCharactersAndPointersAsVsnprintf)
{
    const char *null_text = nullptr;
    void *null_pointer = nullptr;
    void *pointer = reinterpret_cast<void *>(uintptr_t{0x7ffe1234});
    const char unended[4] = {'a', 'b', 'c', 'd'};  // no NUL: read only up to the precision
    // Size 0 allows no write at all, not even the NUL, yet the length is still returned.
    for (size_t size : {kArea, size_t{9}, size_t{1}, size_t{0}}) {
        expect_as_vsnprintf(size, "plain text without conversions, 100%% sure");
        expect_as_vsnprintf(size, "plain text without conversions");
        expect_as_vsnprintf(size, "%s", "one text alone");
        expect_as_vsnprintf(size, "%s", null_text);
        expect_as_vsnprintf(size, "[%s][%8s][%-8s][%.2s][%8.2s][%08s][%*s]", "text", "text", "text", "text", "text",
                            "text", -7, "text");
        // glibc prints "(null)" only when the precision has room for all six characters, so %.5s
        // gives nothing and %.6s the whole word.
        expect_as_vsnprintf(size, "[%s][%.5s][%.6s][%10s]", null_text, null_text, null_text, null_text);
        expect_as_vsnprintf(size, "[%.4s][%.2s]", unended, unended);
        // The last %c writes a NUL inside the text; comparing the whole buffer is what checks the
        // bytes behind it.
        expect_as_vsnprintf(size, "[%c][%3c][%-3c][%03c][%c]", 'x', 'y', 'z', 'w', 0);
        expect_as_vsnprintf(size, "[%p][%+p][% p][%16p][%-16p][%016p][%.10p]", pointer, pointer, pointer, pointer,
                            pointer, pointer, pointer);
        expect_as_vsnprintf(size, "[%p][%8p][%-8p][%.2p][%08p]", null_pointer, null_pointer, null_pointer,
                            null_pointer, null_pointer);
    }
}

// What is not written directly goes whole to vsnprintf, the conversions before
// it included.
TEST(MessageFormat, OtherConversionsGoToVsnprintf)
{
    int count = 0;
    for (size_t size : {kArea, size_t{6}}) {
        expect_as_vsnprintf(size, "%s %.3f %d", "pi", 3.14159, 7);
        expect_as_vsnprintf(size, "%d %o %e %g %a", 1, 8u, 1e10, 0.5, 1.0);
        expect_as_vsnprintf(size, "%s%n %d", "abc", &count, 4);
        expect_as_vsnprintf(size, "%2$s %1$s", "first", "second");
        expect_as_vsnprintf(size, "%*1$d", 5, 3);
        expect_as_vsnprintf(size, "%'d %jd %td %Lf", 1234567, intmax_t{5}, ptrdiff_t{6}, 1.5L);
        expect_as_vsnprintf(size, "%lc %ls", L'w', L"wide");
        expect_as_vsnprintf(size, "[%5%] %m");
        const char *odd[] = {"ends in %", "%y unknown", "%5-d", "%hs %hhs"};
        // The two strings give a conversion that does read an argument, such as %hs, a valid
        // pointer.
        for (const char *fmt : odd) expect_as_vsnprintf(size, fmt, "a", "b");
    }
}

// An upper bound of the arguments a format reads, for callers that pass a fixed
// set of their own.
TEST(MessageFormat, ArgumentsReadAtMost)
{
    const struct {
        const char *fmt;
        size_t most;
    } cases[] = {
        {"", 0},           {"no conversions", 0},     {"100%%", 0},          {"%s", 1},
        {"%s %d %%", 2},   {"%-*.*s", 3},             {"%5.2f %lld", 2},     {"%2$s %1$s", 2},
        {"%*3$d", 3},      {"%12$s", 12},             {"ends in %", 1},      {"%%%s", 1},
        {"%99999999999999999999999$s", 1},  // a position too large to read: vsnprintf refuses it
    };
    for (const auto &c : cases) EXPECT_GE(zr::arguments_read_at_most(c.fmt), c.most) << '"' << c.fmt << '"';
    EXPECT_EQ(zr::arguments_read_at_most("%s %s %s"), 3u);
    EXPECT_EQ(zr::arguments_read_at_most("%*.*d|%%|%x"), 4u);
    EXPECT_EQ(zr::arguments_read_at_most("%3$s %1$s"), 3u);
}

}  // namespace
