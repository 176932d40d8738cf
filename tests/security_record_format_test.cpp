// The format callbacks of the data security, NBC, sandbox, EPP and endpoint
// identification logs: records checked byte by byte against offsets written
// out here as the documentation gives them (so a wrong table cannot pass by
// testing itself), the size limits, log ids without a layout, cut texts and
// the registrations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/security_records.hpp"

namespace {

using zr::test::Bytes;
using zr::test::call_format;
using zr::test::ExpectedRecord;
using zr::test::expect_same_bytes;

constexpr int kArea = ZR_LOG_TEXT_SIZE;
constexpr int kDsSize = ZR_DATA_SECURITY_RECORD_SIZE;

struct Sent {
    // Filled with a visible letter, so a byte the callback leaves alone differs from one it has
    // cleared. private_len likewise starts at a value no record has.
    std::vector<char> buf = std::vector<char>(kArea, 'x');
    uint32_t private_len = 12345;
    int rc = 0;

    // Usable only after the callback has set private_len; the starting value is no record length.
    Bytes record() const { return Bytes(buf.begin(), buf.begin() + private_len); }
    std::string text() const { return buf.data() + private_len; }
};

// The format "logged" has no conversions, so the arguments affect only the record, and the text
// behind it is the same for every id. The number and types of the arguments have to be those the
// layout of log_id reads.
template <typename... Args>
Sent sent(zr_log_format_cb cb, uint32_t log_id, Args... args)
{
    Sent s;
    s.rc = call_format(cb, log_id, s.buf.data(), kArea, &s.private_len, "logged", args...);
    return s;
}

// Handed over where a layout ignores a text argument. Its words are in no expected record, so
// storing it by mistake is seen as a difference.
const void *const kSkipped = "stepped over";

// ---- records at the documented offsets ----

TEST(DataSecurityFormat, FileFilterRecordStepsOverItsFirstThreeAndEleventhArguments)
{
    const Sent s = sent(zr_syslog_data_security_log_format, 0x4684e401, kSkipped, kSkipped, 3, "report.docx",
                        "rule-7", "alice", "pc-17", 1234, "mail.example.com", -56, kSkipped, "block");
    EXPECT_EQ(s.private_len, 3004u);
    // The return value counts the record and the text behind it, without the NUL: 3004 + 6 for
    // "logged". private_len counts the record alone and so is also the offset of the text.
    EXPECT_EQ(s.rc, 3004 + 6);
    EXPECT_EQ(s.text(), "logged");
    // The fields are listed in argument order from the fourth argument on. The int 3 in third
    // place is stepped over like the two texts before it, and the 0 at the start is the record's
    // kind. The numbers 1234 and -56 are stored as decimal text, not in binary.
    expect_same_bytes(s.buf.data(), ExpectedRecord(3004)
                                        .u32(0, 0)
                                        .text(4, 256, "report.docx")
                                        .text(260, 16, "rule-7")
                                        .text(276, 32, "alice")
                                        .text(308, 64, "pc-17")
                                        .text(372, 8, "1234")
                                        .text(380, 64, "mail.example.com")
                                        .text(444, 8, "-56")
                                        .text(452, 16, "block")
                                        .bytes());
}

TEST(DataSecurityFormat, DecimalFieldsHoldAtMostSevenDigits)
{
    // An 8-byte field holds seven characters and a NUL, so 123456789 keeps its leading digits as
    // "1234567". A minus sign takes one of the seven places.
    const Sent s = sent(zr_syslog_data_security_log_format, 0x464ce627, "src-a", 80, "src-b", 123456789, "c", 443,
                        "d", -7, "user32", "t340", "host16", "t148", "t180", "t308", "t372");
    // Listed in argument order, which is not the order of the offsets: the tenth argument lands at
    // 340 and the eleventh back at 4, ahead of all the others.
    expect_same_bytes(s.buf.data(), ExpectedRecord(3004)
                                        .u32(0, 8)
                                        .text(20, 16, "src-a")
                                        .text(36, 8, "80")
                                        .text(44, 16, "src-b")
                                        .text(60, 8, "1234567")
                                        .text(68, 16, "c")
                                        .text(84, 8, "443")
                                        .text(92, 16, "d")
                                        .text(108, 8, "-7")
                                        .text(116, 32, "user32")
                                        .text(340, 32, "t340")
                                        .text(4, 16, "host16")
                                        .text(148, 32, "t148")
                                        .text(180, 128, "t180")
                                        .text(308, 32, "t308")
                                        .text(372, 16, "t372")
                                        .bytes());
}

TEST(DataSecurityFormat, NetworkBehaviourPairsPutTheSecondPairAfterTheThird)
{
    const std::string long_name(80, 'n');  // cut to 63, its NUL right before the u16 at 68
    // Most texts are named after the offset they belong at, so a misplaced field can be recognised
    // from its content. The pair given second goes to 136 and 200, the one given third to 70 and
    // 134.
    const Sent s = sent(zr_syslog_data_security_log_format, 0x4438e60f, long_name.c_str(), 1068, "a136", 1200,
                        "a70", 1134, "a202", 70000, "t268", "t300", "t332", "t588", "t620", "t636", "t652", "t781",
                        "t813");
    // The u16 fields keep the low 16 bits: 70000 - 65536 = 4464. The text at 652 ends at 780, and
    // that byte stays out of every field because the next text starts at 781.
    expect_same_bytes(s.buf.data(), ExpectedRecord(3004)
                                        .u32(0, 7)
                                        .text(4, 64, long_name)
                                        .u16(68, 1068)
                                        .text(136, 64, "a136")
                                        .u16(200, 1200)
                                        .text(70, 64, "a70")
                                        .u16(134, 1134)
                                        .text(202, 64, "a202")
                                        .u16(266, static_cast<uint16_t>(70000))
                                        .text(268, 32, "t268")
                                        .text(300, 32, "t300")
                                        .text(332, 256, "t332")
                                        .text(588, 32, "t588")
                                        .text(620, 16, "t620")
                                        .text(636, 16, "t636")
                                        .text(652, 128, "t652")
                                        .text(781, 32, "t781")
                                        .text(813, 16, "t813")
                                        .bytes());
}

TEST(DataSecurityFormat, KindTwoStartsOneByteLaterAndCutsALongTextToItsField)
{
    const std::string body(2000, 'b');  // bound for t1500: 1499 characters kept
    const char *const args[] = {"t21", "t85", "t5", "t1905", "t149", "t2417", "t2425", "t2937", "t117"};
    const Sent s = sent(zr_syslog_data_security_log_format, 0x464ce61d, args[0], args[1], args[2], args[3], args[4],
                        args[5], args[6], args[7], args[8], body.c_str(), "t277");
    // The first field starts at 5, right behind the kind word and one more byte. The long text has
    // 405 to 1904, directly before the field at 1905, so an uncut copy would run into "t1905".
    const Bytes want = ExpectedRecord(3004)
                           .u32(0, 2)
                           .text(21, 64, "t21")
                           .text(85, 32, "t85")
                           .text(5, 16, "t5")
                           .text(1905, 512, "t1905")
                           .text(149, 128, "t149")
                           .text(2417, 8, "t2417")
                           .text(2425, 512, "t2425")
                           .text(2937, 64, "t2937")
                           .text(117, 32, "t117")
                           .text(405, 1500, body)
                           .text(277, 128, "t277")
                           .bytes();
    expect_same_bytes(s.buf.data(), want);
    // Measured in the record itself, up to its first NUL: 1500 bytes less one for the terminator.
    // This does not depend on how ExpectedRecord cuts its texts.
    EXPECT_EQ(std::string(s.buf.data() + 405).size(), 1499u);

    // The third argument of kind 1 lands one byte earlier.
    const Sent kind1 = sent(zr_syslog_data_security_log_format, 0x464ce629, "a", "b", "third", "d", "e", "f", "g",
                            "h");
    EXPECT_STREQ(kind1.buf.data() + 4, "third");

    // NBC kind 1 is the same layout: the same record but for its kind.
    const Sent nbc = sent(zr_syslog_nbc_log_format, 0x464c7625, args[0], args[1], args[2], args[3], args[4], args[5],
                          args[6], args[7], args[8], body.c_str(), "t277");
    Bytes nbc_want = want;
    // The kind is a 32-bit word with its low byte first, so for kinds below 256 changing byte 0 is
    // enough to turn one kind into another.
    nbc_want[0] = 1;
    expect_same_bytes(nbc.buf.data(), nbc_want);
}

TEST(NbcFormat, KindEightTakesFiveTexts)
{
    const std::string fifth(200, 'v');
    const Sent s = sent(zr_syslog_nbc_log_format, 0x464c761f, "t20", "t36", "t4", "t68", fifth.c_str());
    EXPECT_EQ(s.private_len, 3004u);
    // The expected record is given the full 200 characters and has to cut them as the callback
    // does; the length check below then pins the cut at 127.
    expect_same_bytes(s.buf.data(), ExpectedRecord(3004)
                                        .u32(0, 8)
                                        .text(20, 16, "t20")
                                        .text(36, 32, "t36")
                                        .text(4, 16, "t4")
                                        .text(68, 128, "t68")
                                        .text(196, 128, fifth)
                                        .bytes());
    EXPECT_EQ(std::string(s.buf.data() + 196).size(), 127u);
}

TEST(NbcFormat, LayoutsSharedWithDataSecurityDifferOnlyInTheKind)
{
    // Kind 7 is data security kind 8 without its 10th and 15th arguments.
    const Sent nbc = sent(zr_syslog_nbc_log_format, 0x464c7619, "a", 1, "b", 22, "c", 333, "d", 4444, "e", "f", "g",
                          "h", "i");
    // The two extra arguments are passed as empty texts, so their fields hold no characters and
    // the records can be equal apart from the kind. The other values stand in the same order in
    // both calls, and all of them differ, so swapped fields would show.
    const Sent ds = sent(zr_syslog_data_security_log_format, 0x464ce627, "a", 1, "b", 22, "c", 333, "d", 4444, "e",
                         "", "f", "g", "h", "i", "");
    Bytes want = ds.record();
    want[0] = 7;
    expect_same_bytes(nbc.buf.data(), want);

    // Kind 10 is data security kind 6.
    const char *const t[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"};
    const Sent nbc10 = sent(zr_syslog_nbc_log_format, 0x464c7624, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7],
                            t[8], t[9], t[10], t[11], t[12], t[13]);
    const Sent ds6 = sent(zr_syslog_data_security_log_format, 0x464ce628, t[0], t[1], t[2], t[3], t[4], t[5], t[6],
                          t[7], t[8], t[9], t[10], t[11], t[12], t[13]);
    want = ds6.record();
    // Makes sure byte 0 really held the kind 6 before it is overwritten, since the patch would
    // otherwise hide a wrong kind.
    EXPECT_EQ(want[0], 6);
    want[0] = 10;
    expect_same_bytes(nbc10.buf.data(), want);
}

TEST(SandboxFormat, RecordHoldsTextsAndTwoPorts)
{
    // This record has no kind word: its first text starts at 0. The 13 characters of the eighth
    // argument go into a field of 10 bytes at 820, which leaves nine and a NUL, and the port 70001
    // keeps its low 16 bits, 4465.
    const Sent s = sent(zr_syslog_sandbox_log_format, 0x4688a401, "t0", "t32", "t288", 8080, "t354", 70001, "t788",
                        "0123456789abc", "t532", "t420", "t516", "t830", "t894");
    EXPECT_EQ(s.private_len, 926u);
    EXPECT_EQ(s.rc, 926 + 6);
    expect_same_bytes(s.buf.data(), ExpectedRecord(926)
                                        .text(0, 32, "t0")
                                        .text(32, 256, "t32")
                                        .text(288, 64, "t288")
                                        .u16(352, 8080)
                                        .text(354, 64, "t354")
                                        .u16(418, static_cast<uint16_t>(70001))
                                        .text(788, 32, "t788")
                                        .text(820, 10, "012345678")
                                        .text(532, 256, "t532")
                                        .text(420, 96, "t420")
                                        .text(516, 16, "t516")
                                        .text(830, 64, "t830")
                                        .text(894, 32, "t894")
                                        .bytes());
}

TEST(EppFormat, RecordHoldsTwoWords)
{
    // The negative int is stored with its bits unchanged: 4294967296 - 559038737 is 0xdeadbeef.
    // "t80-too-long" has exactly 12 characters, as many as its field has bytes, so the last one
    // gives way to the NUL.
    const Sent s = sent(zr_syslog_epp_log_format, 0x44b53401, "t0", "t20", "t40", "t80-too-long", "t92", -559038737,
                        "t108", 7, "t144");
    EXPECT_EQ(s.private_len, 176u);
    expect_same_bytes(s.buf.data(), ExpectedRecord(176)
                                        .text(0, 20, "t0")
                                        .text(20, 20, "t20")
                                        .text(40, 40, "t40")
                                        .text(80, 12, "t80-too-lon")
                                        .text(92, 12, "t92")
                                        .u32(104, 0xdeadbeef)
                                        .text(108, 32, "t108")
                                        .u32(140, 7)
                                        .text(144, 32, "t144")
                                        .bytes());
}

TEST(EndpointIdentifyFormat, FifthArgumentIsOneByteAndTheSixthFollowsIt)
{
    const Sent s = sent(zr_syslog_endpoint_identify_log_format, 0x46ad4401, "t0", "t32", "t96", "t128", 300, "t169",
                        "t201", "t217");
    EXPECT_EQ(s.private_len, 729u);
    // Only the low byte of the fifth argument is kept: 300 - 256 = 44. It sits at 168, so the
    // texts behind it start at odd offsets, and the last one ends the record at 217 + 512 = 729.
    expect_same_bytes(s.buf.data(), ExpectedRecord(729)
                                        .text(0, 32, "t0")
                                        .text(32, 64, "t32")
                                        .text(96, 32, "t96")
                                        .text(128, 40, "t128")
                                        .u8(168, 44)
                                        .text(169, 32, "t169")
                                        .text(201, 16, "t201")
                                        .text(217, 512, "t217")
                                        .bytes());
}

// ---- limits, ids without a layout, cut texts ----

// Each family's log id of the tests above, sent with empty arguments (ints 0)
// and a format that passes over them ("%.0s", "%.0d") and ends in text.
struct Family {
    const char *name;
    zr_log_format_cb cb;
    // Written as a number here, not taken from the library's constants, so that a changed record
    // size is noticed.
    int record_size;
    uint32_t log_id;
    bool clears_text_room;  // the room behind the record is cleared before the text
    // The families take different numbers and types of arguments, so each brings its own call; a
    // lambda without captures converts to this plain function pointer. text is passed last, for
    // the closing "%s".
    int (*send)(char *buf, int size, uint32_t *private_len, const char *text);
};

// The text format reads the same arguments as the record, from the first one on. Each conversion
// with precision 0 consumes one and prints nothing, so the output is exactly text. There has to be
// one such conversion for every argument of the layout, or "%s" would pick up the wrong one.
const Family kFamilies[] = {
    {"data security", zr_syslog_data_security_log_format, 3004, 0x464ce61d, false,
     [](char *buf, int size, uint32_t *private_len, const char *text) {
         return call_format(zr_syslog_data_security_log_format, 0x464ce61d, buf, size, private_len,
                            "%.0s%.0s%.0s%.0s%.0s%.0s%.0s%.0s%.0s%.0s%.0s%s", "", "", "", "", "", "", "", "", "", "",
                            "", text);
     }},
    {"NBC", zr_syslog_nbc_log_format, 3004, 0x464c761f, true,
     [](char *buf, int size, uint32_t *private_len, const char *text) {
         return call_format(zr_syslog_nbc_log_format, 0x464c761f, buf, size, private_len, "%.0s%.0s%.0s%.0s%.0s%s",
                            "", "", "", "", "", text);
     }},
    {"sandbox", zr_syslog_sandbox_log_format, 926, 0x4688a401, true,
     [](char *buf, int size, uint32_t *private_len, const char *text) {
         // "%.0d" prints nothing only for the value 0, so the ints have to stay 0; any other
         // number would appear in front of the text and upset the lengths.
         return call_format(zr_syslog_sandbox_log_format, 0x4688a401, buf, size, private_len,
                            "%.0s%.0s%.0s%.0d%.0s%.0d%.0s%.0s%.0s%.0s%.0s%.0s%.0s%s", "", "", "", 0, "", 0, "", "",
                            "", "", "", "", "", text);
     }},
    {"EPP", zr_syslog_epp_log_format, 176, 0x44b53401, true,
     [](char *buf, int size, uint32_t *private_len, const char *text) {
         return call_format(zr_syslog_epp_log_format, 0x44b53401, buf, size, private_len,
                            "%.0s%.0s%.0s%.0s%.0s%.0d%.0s%.0d%.0s%s", "", "", "", "", "", 0, "", 0, "", text);
     }},
    {"endpoint identification", zr_syslog_endpoint_identify_log_format, 729, 0x46ad4401, false,
     [](char *buf, int size, uint32_t *private_len, const char *text) {
         return call_format(zr_syslog_endpoint_identify_log_format, 0x46ad4401, buf, size, private_len,
                            "%.0s%.0s%.0s%.0s%.0d%.0s%.0s%.0s%s", "", "", "", "", 0, "", "", "", text);
     }},
};

TEST(SecurityRecordFormat, BufferNotLargerThanTheRecordIsRefusedUntouched)
{
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        std::vector<char> buf(kArea, 'x');
        uint32_t private_len = 12345;
        // A size equal to the record is refused too, as it leaves no byte for the NUL of the text;
        // record_size + 1 is the least that works. The real buffer is always kArea bytes, only the
        // stated size changes.
        for (int size : {0, f.record_size - 1, f.record_size}) EXPECT_EQ(f.send(buf.data(), size, &private_len, "x"), -1);
        EXPECT_EQ(private_len, 12345u);
        EXPECT_EQ(buf[0], 'x');
    }
}

TEST(SecurityRecordFormat, TextLongerThanItsRoomIsCutWithAWarning)
{
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        const int room = kArea - f.record_size;
        // At the smallest size one byte of room is left: the text is cut to nothing.
        const struct {
            // With the whole area, a text of room - 1 characters just fits beside its NUL, one of
            // room characters is the shortest that is cut, and room + 100 is well over.
            int size, length;
        } cases[] = {{f.record_size + 1, 4}, {kArea, room - 1}, {kArea, room}, {kArea, room + 100}};
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "size " << c.size << ", text " << c.length);
            std::vector<char> buf(kArea, 'x');
            uint32_t private_len = 0;
            const std::string text(static_cast<size_t>(c.length), 'a');
            // The warning about a cut text goes to standard output, not to standard error.
            testing::internal::CaptureStdout();
            const int rc = f.send(buf.data(), c.size, &private_len, text.c_str());
            const std::string warned = testing::internal::GetCapturedStdout();
            // One byte of the room is kept for the NUL. For data security at size 3005 this is
            // 3005 - 3004 - 1 = 0, so none of the four characters is kept.
            const int fits = c.size - f.record_size - 1;
            EXPECT_EQ(private_len, static_cast<uint32_t>(f.record_size));
            if (c.length <= fits) {
                EXPECT_EQ(rc, f.record_size + c.length);
                EXPECT_EQ(warned, "");
            } else {
                // Unlike snprintf, which returns the length the full text would have had, the
                // callback returns what is really in the buffer: the record and the cut text.
                EXPECT_EQ(rc, c.size - 1);
                EXPECT_EQ(std::string(buf.data() + f.record_size), std::string(static_cast<size_t>(fits), 'a'));
                // The number in the warning is the room with its NUL, one more than the characters
                // kept, and the message is quoted as cut. At the smallest size it says 1 and
                // quotes nothing.
                EXPECT_EQ(warned, "The length of msg is more than " + std::to_string(fits + 1) + ", the msg is:\n" +
                                      std::string(static_cast<size_t>(fits), 'a') + "\n");
            }
        }
    }
}

TEST(SecurityRecordFormat, LogIdWithoutALayoutGetsPlainText)
{
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        std::vector<char> buf(kArea, 'x');
        uint32_t private_len = 12345;
        // The shifted id has no layout in its family. No record is written, so the text starts at
        // offset 0, private_len is 0 and the result is the text length alone, 7 for "plain 7".
        EXPECT_EQ(call_format(f.cb, f.log_id + 0x40, buf.data(), kArea, &private_len, "plain %d", 7), 7);
        EXPECT_EQ(private_len, 0u);
        EXPECT_STREQ(buf.data(), "plain 7");
        EXPECT_EQ(buf[static_cast<size_t>(f.record_size) - 1], '\0');  // the record's bytes are cleared
        // The last byte of the area lies far behind the short text, so it tells whether the family
        // clears the rest of the buffer or leaves it as it was.
        EXPECT_EQ(buf[kArea - 1], f.clears_text_room ? '\0' : 'x');
    }
}

TEST(SecurityRecordFormat, FormattingErrorFailsTheLog)
{
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        std::vector<char> buf(kArea, 'x');
        uint32_t private_len = 0;
        // The width is one more than the largest int, so the printf family cannot return the
        // length and reports an error instead. The id without a layout lets the format take the
        // only argument.
        EXPECT_EQ(call_format(f.cb, f.log_id + 0x40, buf.data(), kArea, &private_len, "%2147483648s", ""), -1);
    }
}

// ---- registrations ----

struct Registration {
    const char *name;
    int (*init)(void);
    zr_log_format_cb cb;
    // Every id the family's init has to register; several ids may share one callback, which then
    // picks the layout by the id it is given.
    std::vector<uint32_t> log_ids;
};

TEST(SecurityRecordFormat, InitRegistersTheDocumentedIds)
{
    const Registration registrations[] = {
        {"data security", zr_syslog_data_security_log_format_init, zr_syslog_data_security_log_format,
         {0x4684e401, 0x464ce61b, 0x464ce61d, 0x464ce629, 0x464ce61e, 0x464ce628, 0x464ce62a, 0x464ce62b, 0x464ce622,
          0x464ce627, 0x4438e60f, 0x4438e60e, 0x46d8e402}},
        {"NBC", zr_syslog_nbc_log_format_init, zr_syslog_nbc_log_format,
         {0x464c761f, 0x464c7620, 0x464c7621, 0x464c7618, 0x464c7619, 0x464c7625, 0x464c7623, 0x464c7624}},
        {"sandbox", zr_syslog_sandbox_log_format_init, zr_syslog_sandbox_log_format, {0x4688a401}},
        {"EPP", zr_syslog_epp_log_format_init, zr_syslog_epp_log_format, {0x44b53401}},
        {"endpoint identification", zr_syslog_endpoint_identify_log_format_init,
         zr_syslog_endpoint_identify_log_format, {0x46ad4401}},
        {"endpoint tag", zr_syslog_endpoint_tag_log_format_init, zr_syslog_endpoint_tag_log_format,
         {0x6509c607, 0x6509c608, 0x6509c609, 0x6509c60a, 0x6509c60b, 0x6509c60c}},
    };
    // The table has to exist before any init runs, and all families register in this same table.
    ASSERT_EQ(zr_syslog_log_format_cb_hashtbl_init(), 0);
    for (const Registration &r : registrations) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.init(), 0);
        // The ids are looked up right after their family's init, and each has to lead to that
        // family's own callback.
        for (uint32_t id : r.log_ids) EXPECT_EQ(zr_syslog_loopup_log_format_cb(id), r.cb) << std::hex << id;
    }
    // 0x464ce61c lies between two registered data security ids, and 0x6509c606 just below the
    // first endpoint tag id. Neither may be found, so ids count one by one and not as a range.
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(0x464ce61c), nullptr);
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(0x6509c606), nullptr);
    // Registering again fails for every id, and init says so.
    testing::internal::CaptureStderr();
    // Relies on the first loop having filled the table: every id is now a duplicate, so each init
    // returns -1.
    for (const Registration &r : registrations) EXPECT_EQ(r.init(), -1) << r.name;
    // The text is dropped, as only the return values matter here. The call is still needed, since
    // it ends the capture and gives standard error back to later tests.
    testing::internal::GetCapturedStderr();
    zr_syslog_log_format_cb_hashtbl_init();
}

}  // namespace
