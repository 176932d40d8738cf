// Every layout row of the security record families, driven from their tables:
// arguments made from each row's kinds (texts longer and shorter than their
// fields, ints that overflow decimal fields and binary widths, stepped-over
// values), then the whole record and the text that must come out of them.
// The rows themselves are held to the documentation by the literal cases of
// security_record_format_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/security_records.hpp"
#include "syslog/format/security/data_security_table.hpp"
#include "syslog/format/security/endpoint_identify_table.hpp"
#include "syslog/format/security/endpoint_tag_table.hpp"
#include "syslog/format/security/epp_table.hpp"
#include "syslog/format/security/nbc_table.hpp"
#include "syslog/format/security/sandbox_table.hpp"

namespace {

using zr::ArgKind;
using zr::ArgStep;
using zr::RecordRow;
using zr::RecordTable;
using zr::test::call_format;
using zr::test::format_expected;

constexpr int kArea = ZR_LOG_TEXT_SIZE;

// The argument values of a layout, by position.
struct Arguments {
    std::vector<std::string> texts;   // as passed
    std::vector<std::string> stored;  // as a text field keeps them
    std::vector<int> ints;

    explicit Arguments(std::span<const ArgStep> fields)
    {
        static constexpr int kInts[] = {80, 123456789, -42, 300, 0x12345678, -1, 65542, 5};
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string t = "arg" + std::to_string(i + 1) + ":";
            // Every other text is longer than its field and is cut.
            const size_t length = i % 2 == 0 ? fields[i].width + 3u : fields[i].width / 2u;
            t.resize(std::max(length, t.size()), static_cast<char>('a' + i % 26));
            stored.push_back(t.substr(0, fields[i].width > 0 ? fields[i].width - 1u : 0u));
            texts.push_back(std::move(t));
            ints.push_back(kInts[i % std::size(kInts)]);
        }
    }
};

template <ArgKind K>
auto value_of(const Arguments &a, size_t i)
{
    if constexpr (K == ArgKind::Text)
        return a.texts[i].c_str();
    else if constexpr (K == ArgKind::SkipWide)
        return static_cast<const void *>(a.texts[i].c_str());
    else
        return a.ints[i];
}

// A format string that consumes every argument of the layout.
std::string format_of(std::span<const ArgStep> fields)
{
    std::string fmt;
    for (const ArgStep &f : fields)
        fmt += f.kind == ArgKind::Text ? "[%s]" : f.kind == ArgKind::SkipWide ? "[%p]" : "[%d]";
    return fmt;
}

zr::test::Bytes expected_record(const RecordTable &table, const RecordRow &row, const Arguments &a)
{
    zr::test::ExpectedRecord e(table.record_size);
    if (table.stamp_at != zr::kNoStamp) e.u32(static_cast<size_t>(table.stamp_at), row.stamp);
    for (size_t i = 0; i < row.fields.size(); ++i) {
        const ArgStep &f = row.fields[i];
        const auto v = static_cast<uint32_t>(a.ints[i]);
        switch (f.kind) {
        case ArgKind::Text: e.text(f.offset, f.width, a.texts[i]); break;
        case ArgKind::Decimal: e.text(f.offset, f.width, std::to_string(a.ints[i])); break;
        case ArgKind::Int:
            if (f.width == 1) e.u8(f.offset, static_cast<uint8_t>(v));
            if (f.width == 2) e.u16(f.offset, static_cast<uint16_t>(v));
            if (f.width == 4) e.u32(f.offset, v);
            break;
        default: break;  // stepped over: nothing lands
        }
    }
    return e.bytes();
}

enum class TextFrom { Arguments, StoredFields };

template <const RecordTable &Table, size_t R, TextFrom From>
void expect_row(zr_log_format_cb cb)
{
    const RecordRow &row = Table.rows[R];
    const Arguments a(row.fields);
    const std::string fmt = format_of(row.fields);
    for (uint32_t id = row.ids.first; id <= row.ids.last; ++id) {
        SCOPED_TRACE(testing::Message() << std::hex << "log id 0x" << id);
        std::vector<char> buf(kArea, 'x');
        uint32_t private_len = 99;
        int rc = 0;
        std::string want_text;
        [&]<size_t... I>(std::index_sequence<I...>) {
            rc = call_format(cb, id, buf.data(), kArea, &private_len, fmt.c_str(),
                             value_of<Table.rows[R].fields[I].kind>(a, I)...);
            if constexpr (From == TextFrom::Arguments)
                want_text = format_expected(fmt.c_str(), value_of<Table.rows[R].fields[I].kind>(a, I)...);
            else
                want_text = format_expected(fmt.c_str(), a.stored[I].c_str()...);
        }(std::make_index_sequence<Table.rows[R].fields.size()>{});

        EXPECT_EQ(private_len, Table.record_size);
        zr::test::expect_same_bytes(buf.data(), expected_record(Table, row, a));
        EXPECT_EQ(std::string(buf.data() + Table.record_size), want_text);
        EXPECT_EQ(rc, static_cast<int>(Table.record_size + want_text.size()));
    }
}

template <const RecordTable &Table, TextFrom From = TextFrom::Arguments>
void expect_every_row(zr_log_format_cb cb)
{
    [&]<size_t... R>(std::index_sequence<R...>) {
        (expect_row<Table, R, From>(cb), ...);
    }(std::make_index_sequence<Table.rows.size()>{});
}

TEST(SecurityRecordLayouts, DataSecurityRows) { expect_every_row<zr::kDataSecurityTable>(zr_syslog_data_security_log_format); }
TEST(SecurityRecordLayouts, NbcRows) { expect_every_row<zr::kNbcTable>(zr_syslog_nbc_log_format); }
TEST(SecurityRecordLayouts, SandboxRow) { expect_every_row<zr::kSandboxTable>(zr_syslog_sandbox_log_format); }
TEST(SecurityRecordLayouts, EppRow) { expect_every_row<zr::kEppTable>(zr_syslog_epp_log_format); }
TEST(SecurityRecordLayouts, EndpointIdentifyRow)
{
    expect_every_row<zr::kEndpointIdentifyTable>(zr_syslog_endpoint_identify_log_format);
}
// The endpoint tag text is formatted from the stored fields: the cut values.
TEST(SecurityRecordLayouts, EndpointTagRows)
{
    expect_every_row<zr::kEndpointTagTable, TextFrom::StoredFields>(zr_syslog_endpoint_tag_log_format);
}

}  // namespace
