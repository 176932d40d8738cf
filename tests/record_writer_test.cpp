// The record writer's pieces of the family toolkit: the offset notation of the
// layouts, the checks a table must pass, and decimal destinations.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstring>

#include "syslog/format/offset_layout.hpp"
#include "syslog/format/record_writer.hpp"

namespace {

using zr::ArgKind;
using zr::ArgStep;
using zr::RecordRow;
using zr::RecordTable;

// Checks the layout notation and the table rules at compile time, so a regression there stops the
// build, and decimal output at run time. Layout strings become arrays of ArgStep, these go into
// rows, and rows into tables that are accepted, rejected or compared with an expected summary. The
// run-time test sends real variadic arguments through walk into a byte buffer and inspects it.
constexpr bool same(const ArgStep &s, ArgKind kind, uint16_t offset, uint16_t width)
{
    return s.kind == kind && s.offset == offset && s.width == width;
}

// Every kind of destination, the dash in both spellings, commas and spaces.
constexpr auto kEveryKind = ZR_OFFSET_LAYOUT("—8, -i t256/4,d8/372  u8/1, u16/68, u32/70");
// The number after t or d is a width in bytes, but after u it counts bits: u16/68 becomes offset
// 68, width 2.
static_assert(kEveryKind.size() == 7);
static_assert(kEveryKind[0].kind == ArgKind::SkipWide && kEveryKind[1].kind == ArgKind::SkipInt);
static_assert(same(kEveryKind[2], ArgKind::Text, 4, 256));
static_assert(same(kEveryKind[3], ArgKind::Decimal, 372, 8));
static_assert(same(kEveryKind[4], ArgKind::Int, 1, 1));
static_assert(same(kEveryKind[5], ArgKind::Int, 68, 2));
static_assert(same(kEveryKind[6], ArgKind::Int, 70, 4));

// t8/4 fills bytes 4 to 11 and t8/12 starts right behind it, so fields may touch; a start at 11
// makes them overlap.
constexpr auto kTwoTexts = ZR_OFFSET_LAYOUT("t8/4, t8/12");
constexpr auto kOverlapping = ZR_OFFSET_LAYOUT("t8/4, t8/11");
constexpr auto kOnStamp = ZR_OFFSET_LAYOUT("t8/2");
constexpr auto kPastTheEnd = ZR_OFFSET_LAYOUT("t8/4, u32/62");
// Offset 8 and width 8 fit the 64-byte table and miss the stamp, which leaves the kind as the only
// ground for rejection.
constexpr ArgStep kWide[] = {{ArgKind::U64, 8, 8}};

constexpr RecordRow kRows[] = {{zr::one_id(1), 0, kTwoTexts}};
constexpr RecordRow kOverlappingRows[] = {{zr::one_id(1), 0, kOverlapping}};
constexpr RecordRow kOnStampRows[] = {{zr::one_id(1), 0, kOnStamp}};
constexpr RecordRow kPastTheEndRows[] = {{zr::one_id(1), 0, kPastTheEnd}};
constexpr RecordRow kWideRows[] = {{zr::one_id(1), 0, kWide}};
constexpr RecordRow kDescendingRows[] = {{zr::one_id(2), 0, kTwoTexts}, {zr::one_id(1), 0, kTwoTexts}};

static_assert(zr::record_table_sound(RecordTable{64, 0, false, kRows}));
static_assert(!zr::record_table_sound(RecordTable{64, 0, false, kOverlappingRows}), "two fields share byte 11");
static_assert(!zr::record_table_sound(RecordTable{64, 0, false, kOnStampRows}), "a field over the stamp");
static_assert(zr::record_table_sound(RecordTable{64, zr::kNoStamp, false, kOnStampRows}));
static_assert(!zr::record_table_sound(RecordTable{64, 0, false, kPastTheEndRows}), "u32 at 62 of 64 bytes");
static_assert(!zr::record_table_sound(RecordTable{64, 0, false, kWideRows}), "daemons pass texts and ints");
static_assert(!zr::record_table_sound(RecordTable{64, 0, false, kDescendingRows}));
static_assert(!zr::record_table_sound(RecordTable{64, 62, false, kRows}), "the stamp past the end");

static_assert(zr::record_rows_are(RecordTable{64, 0, false, kRows}, {zr::RecordRowCheck{1, 0, 2}}));
static_assert(!zr::record_rows_are(RecordTable{64, 0, false, kRows}, {zr::RecordRowCheck{1, 1, 2}}), "stamp");
static_assert(!zr::record_rows_are(RecordTable{64, 0, false, kRows}, {zr::RecordRowCheck{1, 0, 3}}), "arguments");

// Builds the va_list that walk_arguments needs, which takes a variadic function. The arguments
// must match the steps in order and type.
void walk(std::span<const ArgStep> steps, unsigned char *record, ...)
{
    va_list ap;
    va_start(ap, record);
    zr::TakenArg taken[zr::kMaxTakenArgs] = {};
    zr::walk_arguments(steps, record, taken, ap);
    va_end(ap);
}

TEST(RecordWriter, DecimalFieldsPrintTheIntCutToTheirWidth)
{
    constexpr auto kDecimals = ZR_OFFSET_LAYOUT("d12/0, d8/12, d1/20, d4/21");
    unsigned char record[32];
    std::memset(record, 0x55, sizeof record);
    // INT_MIN needs 11 characters plus the NUL, exactly the 12 bytes of d12/0, while d8/12 has
    // room for seven digits of 123456789.
    walk(kDecimals, record, INT_MIN, 123456789, 7, -5);
    EXPECT_STREQ(reinterpret_cast<char *>(record), "-2147483648");
    EXPECT_STREQ(reinterpret_cast<char *>(record + 12), "1234567");
    EXPECT_EQ(record[20], 0);  // room for the NUL only
    EXPECT_STREQ(reinterpret_cast<char *>(record + 21), "-5");
    // The field spans bytes 21 to 24 and "-5" with its NUL ends at 23, so the last byte keeps the
    // fill: the rest is not zero-padded.
    EXPECT_EQ(record[24], 0x55);  // nothing past the field
}

}  // namespace
