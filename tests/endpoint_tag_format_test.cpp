// Endpoint tag logs: the record at its documented offsets, the message text
// built from the stored (cut) fields, the translated field of the unexpected
// logoff, the callback's own results, and the endpoint tag log types.
#include <gtest/gtest.h>

#include <locale.h>

#include <string>
#include <vector>

#include "support/security_records.hpp"

namespace {

using zr::test::call_format;
using zr::test::ExpectedRecord;
using zr::test::expect_same_bytes;

// The buffer of a call holds the record first and the message text straight after it, so kRecord
// is both the offset of the text and the part of every successful result that is not text.
constexpr int kArea = ZR_LOG_TEXT_SIZE;
constexpr int kRecord = ZR_ENDPOINT_TAG_RECORD_SIZE;
constexpr const char *kTenFields = "user=%s ip=%s mac=%s os=%s tags=%s group=%s host=%s a=%s b=%s c=%s";

struct Sent {
    // Filled with 'x' rather than zeros, so a record byte the callback neither writes nor clears
    // shows up in the comparison.
    std::vector<char> buf = std::vector<char>(kArea, 'x');
    // A value no test expects from a successful call, so a stored length can be told from an
    // untouched one.
    uint32_t private_len = 12345;
    int rc = 0;
    // Reads up to the first NUL, which the callback has to write: the initial fill has none, so
    // this is for calls that produced a text.
    std::string text() const { return buf.data() + kRecord; }
};

// The arguments travel on as C varargs, so texts are passed as char pointers that must live until
// the call returns, and their number and order must suit the log id.
template <typename... Args>
Sent sent(uint32_t log_id, const char *fmt, Args... args)
{
    Sent s;
    s.rc = call_format(zr_syslog_endpoint_tag_log_format, log_id, s.buf.data(), kArea, &s.private_len, fmt, args...);
    return s;
}

TEST(EndpointTagFormat, RecordTakesItsArgumentsAtTheDocumentedOffsets)
{
    // 127 characters plus the terminating NUL fill the 128-byte field, so the field after it at
    // 896 stays intact.
    const std::string user(200, 'u');  // the first argument: cut to 127 characters at 768
    const Sent s = sent(0x6509c607, kTenFields, user.c_str(), "10.0.0.7", "00:1c:54:ab:cd:ef", "linux", "vip",
                        "staff", "pc-17", "eighth", "ninth", "tenth");
    EXPECT_EQ(s.private_len, 1348u);
    // Listed in argument order, which is not record order: the first argument lands at 768 and the
    // eighth at 0. Bytes 1216 to 1279 get no text from this log id, and the number at 1344 is its
    // log type, 1 for a login.
    expect_same_bytes(s.buf.data(), ExpectedRecord(1348)
                                        .text(768, 128, user)
                                        .text(1280, 32, "10.0.0.7")
                                        .text(1088, 64, "00:1c:54:ab:cd:ef")
                                        .text(1152, 64, "linux")
                                        .text(896, 128, "vip")
                                        .text(1312, 32, "staff")
                                        .text(1024, 64, "pc-17")
                                        .text(0, 256, "eighth")
                                        .text(256, 256, "ninth")
                                        .text(512, 256, "tenth")
                                        .u32(1344, 1)
                                        .bytes());
    // The text shows the value as stored, cut to its field.
    const std::string want = "user=" + user.substr(0, 127) +
                             " ip=10.0.0.7 mac=00:1c:54:ab:cd:ef os=linux tags=vip group=staff host=pc-17 a=eighth "
                             "b=ninth c=tenth";
    EXPECT_EQ(s.text(), want);
    // The result counts the record and the text but not the terminating NUL.
    EXPECT_EQ(s.rc, kRecord + static_cast<int>(want.size()));
}

TEST(EndpointTagFormat, UnexpectedLogoffTakesAFirstTextAtTwelveSixteen)
{
    // Eleven arguments instead of ten: the additional text comes first and moves the others back
    // by one, while their offsets stay those of the login record. The type at 1344 is 3.
    const Sent s = sent(0x6509c609, "%s: %s %s %s %s %s %s %s %s %s %s", "session timed out", "alice", "10.0.0.7",
                        "mac", "os", "tags", "group", "host", "a", "b", "c");
    expect_same_bytes(s.buf.data(), ExpectedRecord(1348)
                                        .text(1216, 64, "session timed out")
                                        .text(768, 128, "alice")
                                        .text(1280, 32, "10.0.0.7")
                                        .text(1088, 64, "mac")
                                        .text(1152, 64, "os")
                                        .text(896, 128, "tags")
                                        .text(1312, 32, "group")
                                        .text(1024, 64, "host")
                                        .text(0, 256, "a")
                                        .text(256, 256, "b")
                                        .text(512, 256, "c")
                                        .u32(1344, 3)
                                        .bytes());
    EXPECT_EQ(s.text(), "session timed out: alice 10.0.0.7 mac os tags group host a b c");
}

// Binds the catalogue and restores the languages the test changes.
class EndpointTagTranslation : public testing::Test {
protected:
    static void SetUpTestSuite() { zr_language_init("zh_CN.UTF-8"); }
    void SetUp() override
    {
        // Only probes whether the locale is installed. newlocale leaves the locale of the process
        // alone, and the handle is released at once.
        locale_t l = newlocale(LC_ALL_MASK, "zh_CN.UTF-8", nullptr);
        if (l == nullptr) GTEST_SKIP() << "zh_CN.UTF-8 locale is missing";
        freelocale(l);
        saved_system_ = _system_language;
        saved_ui_ = _ui_language;
    }
    void TearDown() override
    {
        _system_language = saved_system_;
        _ui_language = saved_ui_;
    }

private:
    int saved_system_ = 0, saved_ui_ = 0;
};

TEST_F(EndpointTagTranslation, UnexpectedLogoffTranslatesItsFirstField)
{
    _system_language = 2;
    // The format shows two fields, yet all eleven arguments are passed, because the callback takes
    // the row's fields whatever the format names.
    const Sent known = sent(0x6509c609, "%s|%s", "Forced Logoff", "alice", "", "", "", "", "", "", "", "", "");
    EXPECT_EQ(known.text(), "强制注销|alice");
    EXPECT_STREQ(known.buf.data() + 1216, "Forced Logoff");  // the record keeps the text as given
    // A text the catalogue does not have comes through unchanged.
    const Sent unknown = sent(0x6509c609, "%s|%s", "abc", "alice", "", "", "", "", "", "", "", "", "");
    EXPECT_EQ(unknown.text(), "abc|alice");

    _system_language = 1;
    EXPECT_EQ(sent(0x6509c609, "%s", "Forced Logoff", "", "", "", "", "", "", "", "", "", "").text(),
              "Forced Logoff");
    // Only that field: the same text elsewhere stays as it is.
    _system_language = 2;
    EXPECT_EQ(sent(0x6509c607, "%s", "Forced Logoff", "", "", "", "", "", "", "", "", "").text(), "Forced Logoff");
}

TEST_F(EndpointTagTranslation, TypeNamesAreTranslatedForTheUserInterface)
{
    _ui_language = 2;
    EXPECT_STREQ(zr_syslog_get_endpoint_tag_log_type_str(5), "终端标签更新");
    // Types run from 1 to 6, so these are the values just outside at both ends and a negative one.
    for (int type : {0, 7, -1}) EXPECT_STREQ(zr_syslog_get_endpoint_tag_log_type_str(type), "未知") << type;
    _ui_language = 1;
    EXPECT_STREQ(zr_syslog_get_endpoint_tag_log_type_str(5), "Endpoint Tag Update");
    EXPECT_STREQ(zr_syslog_get_endpoint_tag_log_type_str(0), "Unknown");
}

TEST(EndpointTagFormat, OtherLogIdsGetAClearedRecordAndTheirOwnText)
{
    // With no fixed fields for this id, the format consumes the daemon's arguments directly, so an
    // integer conversion works here too.
    const Sent s = sent(0x6509c606, "plain %d %s", 7, "text");
    EXPECT_EQ(s.private_len, 1348u);
    expect_same_bytes(s.buf.data(), ExpectedRecord(1348).bytes());
    EXPECT_EQ(s.text(), "plain 7 text");
    // "plain 7 text" is 12 characters.
    EXPECT_EQ(s.rc, kRecord + 12);
}

TEST(EndpointTagFormat, RefusesMissingPointersAndTooSmallABuffer)
{
    std::vector<char> buf(kArea, 'x');
    uint32_t private_len = 12345;
    const auto call = [&](char *b, int size, uint32_t *len, const char *fmt) {
        return call_format(zr_syslog_endpoint_tag_log_format, 0x6509c607, b, size, len, fmt, "", "", "", "", "", "",
                           "", "", "", "");
    };
    EXPECT_EQ(call(nullptr, kArea, &private_len, "x"), -1);
    EXPECT_EQ(call(buf.data(), kArea, nullptr, "x"), -1);
    EXPECT_EQ(call(buf.data(), kArea, &private_len, nullptr), -1);
    // A size equal to the record leaves no byte for even the terminator. One byte more is accepted
    // and gives an empty text, as the cutting test below shows.
    EXPECT_EQ(call(buf.data(), kRecord, &private_len, "x"), -2);
    EXPECT_EQ(call(buf.data(), 0, &private_len, "x"), -2);
    // Refusal comes before any store, so both the length and the buffer keep their initial values.
    EXPECT_EQ(private_len, 12345u);
    EXPECT_EQ(buf[0], 'x');
}

TEST(EndpointTagFormat, FormattingErrorsHaveTheirOwnResults)
{
    // The width is one more than the largest 32-bit int, 2147483647, so formatting fails. The
    // result tells which path failed: -3 for a ten-field row, -4 for the unexpected logoff, -5 for
    // other ids.
    const char *bad = "%2147483648s";
    EXPECT_EQ(sent(0x6509c607, bad, "", "", "", "", "", "", "", "", "", "").rc, -3);
    EXPECT_EQ(sent(0x6509c609, bad, "", "", "", "", "", "", "", "", "", "", "").rc, -4);
    EXPECT_EQ(sent(0x6509c606, bad, "").rc, -5);
}

// The text is formatted over the stored fields, not the daemon's arguments: a
// format naming more conversions than the row has fields reads empty texts, and
// one that may read more than the callback passes is refused.
TEST(EndpointTagFormat, FormatNamingMoreThanTheFieldsReadsEmptyTexts)
{
    // Thirteen conversions over eleven fields: the last two print nothing, and "extra" and "more"
    // never reach the text.
    const Sent s = sent(0x6509c609, "%s|%s|%s %s %s %s %s %s %s %s %s|%s|%s", "why", "alice", "", "", "", "", "",
                        "", "", "", "", "extra", "more");
    EXPECT_EQ(s.text(), "why|alice|        ||");
    std::string many;
    for (int i = 0; i < 33; ++i) many += "%s";
    EXPECT_EQ(sent(0x6509c607, many.c_str(), "", "", "", "", "", "", "", "", "", "").rc, -3);
    // One positional conversion is enough: it asks for a 33rd argument just as the 33 plain ones
    // above do.
    EXPECT_EQ(sent(0x6509c609, "%33$s", "", "", "", "", "", "", "", "", "", "", "").rc, -4);
}

TEST(EndpointTagFormat, TextThatDoesNotFitIsCutWithoutAWarning)
{
    const std::string long_text(40000, 'a');
    // Room for 0 and 9 characters, then the whole area. The long text must exceed the largest
    // room, or the expected size - 1 would not hold.
    for (int size : {kRecord + 1, kRecord + 10, kArea}) {
        Sent s;
        // Each capture has to be collected before the next pass starts another, since only one can
        // be active at a time.
        testing::internal::CaptureStdout();
        s.rc = call_format(zr_syslog_endpoint_tag_log_format, 0x6509c606, s.buf.data(), size, &s.private_len, "%s",
                           long_text.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(s.rc, size - 1) << size;
        EXPECT_EQ(s.text().size(), static_cast<size_t>(size - kRecord - 1));
    }
    // The room never passes the end of a send buffer's text area.
    std::vector<char> big(kArea + 1000, 'x');
    // The size claims 1000 bytes beyond the text area, yet the result stops at kArea - 1 and the
    // byte at kArea keeps its 'x'.
    uint32_t private_len = 0;
    EXPECT_EQ(call_format(zr_syslog_endpoint_tag_log_format, 0x6509c606, big.data(), kArea + 1000, &private_len, "%s",
                          long_text.c_str()),
              kArea - 1);
    EXPECT_EQ(big[kArea], 'x');
}

TEST(EndpointTagType, EachLogIdHasItsTypeAndItsName)
{
    // The last two rows are the ids directly below and above the known range, both of type 0.
    const struct {
        uint32_t log_id;
        uint32_t type;
        const char *name;
    } cases[] = {
        {0x6509c607, 1, "Login"},         {0x6509c608, 2, "Logoff"},
        {0x6509c609, 3, "Unexpected Logoff"}, {0x6509c60a, 4, "Forced Logoff"},
        {0x6509c60b, 5, "Endpoint Tag Update"}, {0x6509c60c, 6, "Application Resource Update"},
        {0x6509c606, 0, "Unknown"},       {0x6509c60d, 0, "Unknown"},
    };
    for (const auto &c : cases) {
        // Preset to a value that is no type, so the 0 of an unknown id is seen to be stored and
        // not merely left over.
        uint32_t type = 99;
        zr_syslog_set_endpoint_tag_log_type(&type, c.log_id);
        EXPECT_EQ(type, c.type) << std::hex << c.log_id;
        EXPECT_STREQ(global_endpoint_tag_log_text[type], c.name);
    }
    zr_syslog_set_endpoint_tag_log_type(nullptr, 0x6509c607);  // nothing to store into
}

}  // namespace
