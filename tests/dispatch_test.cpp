// The server-format dispatch: which records reach which servers, through a
// reformat callback or in the standard form, and what a malformed record gets.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "zr_syslog_header.h"

namespace {

constexpr uint32_t kRenderedId = 0x421c0418;  // reformat callbacks for format types 0, 3 and 5
constexpr uint32_t kPlainId = 0x421c0419;     // no reformat callback at all
constexpr uint32_t kFailingId = 0x421c041a;   // its callback fails
constexpr uint32_t kSilentId = 0x421c041b;    // its callback renders nothing

// What the last callback saw. It has to be a global because the callback signature has no user
// argument, and it must be reset wherever calls are counted.
struct SeenCall {
    int calls = 0;
    zr_reformat_ctx_t ctx{};
    int size = 0;
    uint32_t dest = 0;
    uint16_t format_type = 0;
};
SeenCall seen;

int test_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest, uint16_t format_type)
{
    ++seen.calls;
    // Copies the context so that the test can inspect it after the dispatch has returned. The
    // record and server pointers inside are copied as pointers and can be compared by address.
    seen.ctx = *ctx;
    seen.size = size;
    seen.dest = dest;
    seen.format_type = format_type;
    // Returns the length written, 3 for "CB3", which the dispatch passes on as its own result.
    return std::snprintf(out, static_cast<size_t>(size), "CB%u", format_type);
}
// Neither this callback nor the next touches the output buffer, so what the buffer holds
// afterwards is the work of the dispatch.
int failing_reformat(zr_reformat_ctx_t *, char *, int, uint32_t, uint16_t) { return -7; }
int silent_reformat(zr_reformat_ctx_t *, char *, int, uint32_t, uint16_t) { return 0; }

class Dispatch : public testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty callback table, so only the registrations below count. Format type
        // 4 is left without a callback on purpose and serves as the server that needs
        // standard_form.
        ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);
        for (int ft : {0, 3, 5}) ASSERT_EQ(zr_syslog_register_log_reformat_cb(kRenderedId, 4, ft, test_reformat), 0);
        ASSERT_EQ(zr_syslog_register_log_reformat_cb(kFailingId, 4, 0, failing_reformat), 0);
        ASSERT_EQ(zr_syslog_register_log_reformat_cb(kSilentId, 4, 0, silent_reformat), 0);
        seen = SeenCall{};
        tm_ = std::tm{};
        // These fields are 19 December 2024, 10:05:09, the same moment in UTC as the time
        // 1734602709 passed by fill; tm_year counts from 1900 and tm_mon from 0.
        tm_.tm_year = 124;
        tm_.tm_mon = 11;
        tm_.tm_mday = 19;
        tm_.tm_hour = 10;
        tm_.tm_min = 5;
        tm_.tm_sec = 9;
        server_ = zr_log_server_cfg_t{};
        // With severity 6 this gives the syslog priority 23 * 8 + 6 = 190 seen in the expected
        // header.
        server_.facility = 23;
    }
    // The table outlives the fixture, so the test callbacks are removed from it again.
    void TearDown() override { zr_syslog_log_cb_hashtbl_init(); }

    // A stored record: private part of private_len bytes, then text, then NUL.
    std::unique_ptr<zr_log_record_t> record(uint32_t log_id, uint32_t format_type, const std::string &text,
                                            uint32_t private_len = 0)
    {
        auto rec = std::make_unique<zr_log_record_t>();
        std::memset(rec.get(), 0, sizeof *rec);
        rec->hdr.magic = ZR_LOG_MAGIC;
        rec->hdr.log_id = log_id;
        rec->hdr.severity = 6;
        rec->hdr.format_type = format_type;
        rec->hdr.private_len = private_len;
        // If the private part leaked into the output, a run of P would appear in the message.
        std::memset(rec->text, 'P', private_len);  // binary fields, never printed
        std::memcpy(rec->text + private_len, text.data(), text.size());
        // The text length covers the private part, the text and the NUL: "hello" after 40 private
        // bytes gives 40 + 5 + 1 = 46.
        rec->hdr.text_len = private_len + static_cast<uint32_t>(text.size()) + 1;
        return rec;
    }

    int fill(const zr_log_record_t &rec, const char *serial = "SN0123")
    {
        // Filling the buffer with a non-zero byte makes a missing terminator visible.
        out_.assign(ZR_MESSAGE_BUF_SIZE, '\x7f');
        const int n = zr_fill_standard_log_2_buff(0, &rec, out_.data(), serial, "Norvik#", "fw-host", "fw-tag", &tm_,
                                                  1734602709, &server_, 0);
        // A refused record leaves message_ as it was, so callers expecting -1 must look at the
        // return value and not at the message.
        if (n >= 0) message_ = std::string(out_.data(), static_cast<size_t>(n));
        return n;
    }

    std::tm tm_{};
    zr_log_server_cfg_t server_{};
    std::string out_;
    std::string message_;
};

constexpr const char *kStandardHeader = "<190>Dec 19 10:05:09 SN0123(fw-tag) 421c0418 Norvik#Event@MGMT: ";

// A record with its own format type goes only to a server of the same type. A matching server uses
// its callback or else the standard form. A default record sent to a customer server uses that
// server's callback, and without one it is sent in the standard form only if standard_form is set.
TEST_F(Dispatch, CaseTable)
{
    enum Result { kRefused, kCallback, kStandard };
    struct Case {
        const char *name;
        uint32_t log_id;
        uint32_t record_format;
        uint16_t server_format;
        uint16_t standard_form;
        Result result;
    };
    const Case cases[] = {
        {"record format differs from the server's", kRenderedId, 2, 0, 1, kRefused},
        {"record format differs, server has a callback", kRenderedId, 5, 3, 1, kRefused},
        {"both default, callback", kRenderedId, 0, 0, 0, kCallback},
        {"same customer format, callback", kRenderedId, 3, 3, 0, kCallback},
        {"both default, no callback", kPlainId, 0, 0, 0, kStandard},
        {"same customer format, no callback: standard whatever standard_form says", kPlainId, 3, 3, 0, kStandard},
        {"default record, customer server with callback", kRenderedId, 0, 5, 0, kCallback},
        {"default record, server without callbacks, standard_form", kRenderedId, 0, 4, 1, kStandard},
        {"default record, server without callbacks, no standard_form", kRenderedId, 0, 4, 0, kRefused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seen = SeenCall{};
        server_.format_type = c.server_format;
        server_.standard_form = c.standard_form;
        const auto rec = record(c.log_id, c.record_format, "hello");
        const int n = fill(*rec);
        switch (c.result) {
        case kRefused:
            EXPECT_EQ(n, -1);
            // The refusal has to come before the callback, not from its result.
            EXPECT_EQ(seen.calls, 0);
            break;
        case kCallback:
            EXPECT_EQ(message_, "CB" + std::to_string(c.server_format));
            EXPECT_EQ(seen.calls, 1);
            break;
        case kStandard:
            EXPECT_EQ(seen.calls, 0);
            // The first colon followed by a space is the one that ends the header, since the
            // colons in the time are followed by digits. What remains is the body.
            EXPECT_EQ(message_.substr(message_.find(": ") + 2), "hello\n");
            break;
        }
    }
}

TEST_F(Dispatch, CallbackSeesAFreshContext)
{
    server_.format_type = 3;
    const auto rec = record(kRenderedId, 3, "hello", 40);
    // Longer than the serial number field of the context, to test the cut: 31 characters are kept
    // and the NUL takes the 32nd byte.
    const std::string long_serial(100, 'S');
    ASSERT_EQ(fill(*rec, long_serial.c_str()), 3);
    EXPECT_EQ(seen.size, static_cast<int>(ZR_MESSAGE_BUF_SIZE));
    EXPECT_EQ(seen.dest, 4u);
    EXPECT_EQ(seen.format_type, 3);
    const zr_reformat_ctx_t &ctx = seen.ctx;
    // The callback gets the caller's own record and server, not copies, so the addresses must
    // match.
    EXPECT_EQ(ctx.record, rec.get());
    EXPECT_EQ(ctx.server, &server_);
    EXPECT_EQ(ctx.record_time, 1734602709);
    EXPECT_EQ(ctx.record_tm.tm_mday, 19);
    EXPECT_EQ(std::string(ctx.serial_number), std::string(31, 'S'));  // bounded copy
    EXPECT_STREQ(ctx.host_name, "fw-host");
    EXPECT_STREQ(ctx.device_tag, "fw-tag");
    EXPECT_STREQ(ctx.type_prefix, "Norvik#");
    EXPECT_STREQ(ctx.src_city, "");
    EXPECT_STREQ(ctx.dst_country, "");
}

TEST_F(Dispatch, CallbackResults)
{
    // Whatever negative value a callback returns, here -7, the dispatch reports -1.
    EXPECT_EQ(fill(*record(kFailingId, 0, "x")), -1);
    // A result of 0 is no error, but the buffer must still be terminated at its start, because the
    // caller may use it as a string.
    EXPECT_EQ(fill(*record(kSilentId, 0, "x")), 0);
    EXPECT_EQ(out_[0], '\0') << "an unrendered log leaves an empty message, not stale bytes";
}

TEST_F(Dispatch, StandardFormEndsInExactlyOneNewline)
{
    struct Case {
        const char *name;
        std::string text;
        uint32_t private_len;
        const char *body;
    };
    const Case cases[] = {
        {"text without newline", "hello", 0, "hello\n"},
        {"text with newline", "hello\n", 0, "hello\n"},
        {"empty text", "", 0, "\n"},
        {"private part skipped", "after the fields", 64, "after the fields\n"},
        {"inner newline kept", "a\nb", 8, "a\nb\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto rec = record(kRenderedId, 0, c.text, c.private_len);
        // This log id has callbacks for the format types 0, 3 and 5, so a type 4 server with
        // standard_form set forces the standard form.
        server_.format_type = 4;  // no callbacks there
        server_.standard_form = 1;
        const int n = fill(*rec);
        ASSERT_GT(n, 0);
        // Only a missing final newline is added: "hello" and "hello\n" give the same body, and a
        // newline inside the text stays.
        EXPECT_EQ(message_, std::string(kStandardHeader) + c.body);
        EXPECT_EQ(out_[static_cast<size_t>(n)], '\0');
    }
}

TEST_F(Dispatch, StandardFormLongTextIsCutToTheBuffer)
{
    // The longest text a record can hold: with its NUL it fills the text area exactly. The header
    // in front of it makes the message too long for the output buffer.
    const auto rec = record(kPlainId, 0, std::string(ZR_LOG_TEXT_SIZE - 1, 'a'));
    ASSERT_EQ(rec->hdr.text_len, ZR_LOG_TEXT_SIZE);
    // The last byte of the buffer is the NUL and the one before it the newline, so the text is cut
    // early enough to leave room for both.
    EXPECT_EQ(fill(*rec), static_cast<int>(ZR_MESSAGE_BUF_SIZE - 1));
    EXPECT_EQ(message_.back(), '\n');
    EXPECT_EQ(message_[message_.size() - 2], 'a');
    EXPECT_EQ(out_[ZR_MESSAGE_BUF_SIZE - 1], '\0');
}

TEST_F(Dispatch, MalformedRecordsRenderNothing)
{
    auto only_private = record(kPlainId, 0, "", 16);
    // The helper counted 16 private bytes and a NUL, 17 in all. With 16 not even the NUL is left
    // after the private part, so equal lengths are already refused.
    only_private->hdr.text_len = 16;  // the text area holds nothing but the private part
    EXPECT_EQ(fill(*only_private), -1);

    auto private_too_long = record(kPlainId, 0, "hello", 16);
    // One more than the whole text length. Subtracting these unsigned lengths would wrap to a huge
    // value, so they must be compared first.
    private_too_long->hdr.private_len = private_too_long->hdr.text_len + 1;
    EXPECT_EQ(fill(*private_too_long), -1);

    auto text_too_long = record(kPlainId, 0, "hello");
    // One byte beyond the text area, so reading that far would leave the record.
    text_too_long->hdr.text_len = ZR_LOG_TEXT_SIZE + 1;
    EXPECT_EQ(fill(*text_too_long), -1);

    // Even a registered callback never sees such a record.
    auto to_callback = record(kRenderedId, 0, "hello");
    // The lengths are checked before the callback is chosen, so callbacks may rely on private_len
    // staying within text_len.
    to_callback->hdr.private_len = to_callback->hdr.text_len + 1;
    EXPECT_EQ(fill(*to_callback), -1);
    EXPECT_EQ(seen.calls, 0);

    const auto rec = record(kPlainId, 0, "hello");
    char out[ZR_MESSAGE_BUF_SIZE];
    // The record, the server and the broken-down time are each required; the three calls pass null
    // for one of them at a time.
    EXPECT_EQ(zr_fill_standard_log_2_buff(0, nullptr, out, "", "", "", "", &tm_, 0, &server_, 0), -1);
    EXPECT_EQ(zr_fill_standard_log_2_buff(0, rec.get(), out, "", "", "", "", &tm_, 0, nullptr, 0), -1);
    EXPECT_EQ(zr_fill_standard_log_2_buff(0, rec.get(), out, "", "", "", "", nullptr, 0, &server_, 0), -1);
}

TEST_F(Dispatch, TextIsReadOnlyUpToTheStatedLength)
{
    // No NUL inside the stated length: the text ends where the record says.
    auto rec = record(kPlainId, 0, "abcdefgh");
    // The buffer holds "abcdefgh", but only three bytes are declared and no NUL lies among them. A
    // search for the NUL alone would print all eight letters.
    rec->hdr.text_len = 3;
    ASSERT_GT(fill(*rec), 0);
    EXPECT_EQ(message_.substr(message_.find(": ") + 2), "abc\n");
}

}  // namespace
