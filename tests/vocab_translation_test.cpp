// LOG_TR, MSG_TR and MSG_TR_EX with the catalogue on and off, the translated lookups,
// and the library's own (empty) message-number table.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <locale.h>

#include "zr_syslog_platform.h"
#include "zr_syslog_vocab.h"

namespace {

// Checks which language setting decides whether a text is translated. LOG_TR follows
// _system_language; MSG_TR follows _ui_language and falls back to the system language when that is
// 0; MSG_TR_EX takes the UI value as an argument instead. Of the values tried, 2 is the one that
// translates. The fixture binds the catalogue before its first test and saves and restores both
// globals around each test, so a test can set them freely through languages().
constexpr const char *kLocale = "zh_CN.UTF-8";

// Asks the C library for a locale object and frees it again, which leaves the locale of the
// process unchanged.
bool locale_available()
{
    locale_t l = newlocale(LC_ALL_MASK, kLocale, nullptr);
    if (l == nullptr) return false;
    freelocale(l);
    return true;
}

// Binds the catalogue once and gives every test the languages it sets, restored after.
class Translation : public testing::Test {
protected:
    static void SetUpTestSuite() { zr_language_init(kLocale); }

    void SetUp() override
    {
        saved_system_ = _system_language;
        saved_ui_ = _ui_language;
    }
    // gtest also runs this after a failed assertion, so a test that stops early does not pass its
    // languages on to the next one.
    void TearDown() override
    {
        _system_language = saved_system_;
        _ui_language = saved_ui_;
    }

    static void languages(int system, int ui)
    {
        _system_language = system;
        _ui_language = ui;
    }

    static void require_catalogue()
    {
        if (!locale_available()) GTEST_SKIP() << kLocale << " locale is missing";
    }

private:
    int saved_system_ = 1;
    int saved_ui_ = 0;
};

struct LanguageCase {
    int system, ui;
    bool log_translated, msg_translated;
};

// The row {2, 7} shows that falling back to the system language belongs to UI value 0, not to any
// value without a meaning.
constexpr LanguageCase kLanguageCases[] = {
    {1, 0, false, false},  // initial settings: English everywhere
    {0, 0, false, false},
    {1, 1, false, false},
    {2, 1, true, false},   // UI language 1 ignores the system language
    {2, 0, true, true},    // UI language 0 follows the system language
    {1, 2, false, true},
    {2, 7, true, false},
    {-1, 0, false, false},
};

TEST_F(Translation, UntranslatedTextIsTheArgumentItself)
{
    const char *msg = log_type_text[3];  // "Traffic", in the catalogue
    for (const auto &c : kLanguageCases) {
        SCOPED_TRACE(testing::Message() << c.system << "/" << c.ui);
        languages(c.system, c.ui);
        if (!c.log_translated) {
            // Compares pointers, not characters: an untranslated text comes back as the caller's
            // own pointer, not as a copy.
            EXPECT_EQ(LOG_TR(msg), msg);
        }
        if (!c.msg_translated) {
            EXPECT_EQ(MSG_TR(msg), msg);
        }
    }
    const char *absent = "no catalogue entry for this text";
    // Both settings ask for translation here, so the text stays as it is for want of an entry:
    // gettext returns its argument when it finds none.
    languages(2, 2);
    EXPECT_EQ(LOG_TR(absent), absent);
    EXPECT_EQ(MSG_TR(absent), absent);
}

TEST_F(Translation, TranslatedTextComesFromTheCatalogue)
{
    require_catalogue();
    for (const auto &c : kLanguageCases) {
        SCOPED_TRACE(testing::Message() << c.system << "/" << c.ui);
        languages(c.system, c.ui);
        EXPECT_STREQ(LOG_TR("Traffic"), c.log_translated ? "流量" : "Traffic");
        EXPECT_STREQ(MSG_TR("Traffic"), c.msg_translated ? "流量" : "Traffic");
        // gettext answers "" with the catalogue header; a translation of nothing is nothing.
        EXPECT_STREQ(LOG_TR(""), "");
        EXPECT_STREQ(MSG_TR(""), "");
        EXPECT_STREQ(MSG_TR_EX(2, ""), "");
    }
}

TEST_F(Translation, ExplicitLanguageOfMsgTrEx)
{
    require_catalogue();
    languages(1, 2);  // the UI setting plays no part in MSG_TR_EX
    // 0 defers to the system language, which is 1, so the text stays English although the UI
    // language is 2.
    EXPECT_STREQ(MSG_TR_EX(0, "Alarm"), "Alarm");
    EXPECT_STREQ(MSG_TR_EX(2, "Alarm"), "告警");
    languages(2, 1);
    EXPECT_STREQ(MSG_TR_EX(0, "Alarm"), "告警");
    EXPECT_STREQ(MSG_TR_EX(1, "Alarm"), "Alarm");
    EXPECT_STREQ(MSG_TR_EX(3, "Alarm"), "Alarm");
}

TEST_F(Translation, LookupsTranslateByTheirLanguage)
{
    require_catalogue();
    languages(1, 2);  // UI translated, system not
    EXPECT_STREQ(type_int2str(3), "流量");
    // The variant ending in 2 goes by the system language, the plain one by the UI language; the
    // second half of the test swaps the settings to show both.
    EXPECT_STREQ(type_int2str2(3), "Traffic");
    EXPECT_STREQ(type_int2str_en(3), "Traffic");
    EXPECT_STREQ(type_int2str(29), "UNKNOWN");
    EXPECT_STREQ(subtype_int2str(3, 0), "流量 会话");
    EXPECT_STREQ(subtype_int2str(14, 2), "数据安全 网络行为记录");
    EXPECT_STREQ(subtype_int2str_en(14, 2), "Data-Security nbr");
    EXPECT_STREQ(get_admind_log_type_name(49), "会话日志");
    EXPECT_STREQ(get_admind_log_type_name(160), "云沙箱日志");
    EXPECT_STREQ(get_admind_log_type_str(49), "session");  // keywords stay as they are

    languages(2, 1);  // system translated, UI not
    EXPECT_STREQ(type_int2str2(9), "威胁");
    EXPECT_STREQ(type_int2str(9), "Threat");
    EXPECT_STREQ(get_admind_log_type_name(9 * 16), "Threat Log");
}

TEST_F(Translation, CatalogueCoversEveryTypeAndSubtypeName)
{
    require_catalogue();
    // A different pointer proves that the catalogue has an entry, even one spelled like the
    // original, because a missing entry gives back the argument itself.
    auto covered = [](const char *const *table, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_NE(MSG_TR_EX(2, table[i]), table[i]) << "no translation for " << table[i];
    };
    covered(log_type_text, ZR_LOG_TYPE_COUNT);
    covered(log_type_text_for_admind_desc, ZR_LOG_TYPE_COUNT);
    covered(log_subtype_text, ZR_LOG_SUBTYPE_COUNT);
    covered(log_subtype_text_for_admind_desc, ZR_LOG_SUBTYPE_COUNT);
}

TEST_F(Translation, EmptyMessageTableLeavesTheErrorNumber)
{
    EXPECT_EQ(msg_errno_num, 0);
    // The marker is not zero, so a call that stored zero would be noticed too.
    global_mgi_errno = 4242;
    for (int language : {0, 1, 2}) {
        languages(2, language);
        for (const char *msg : {"", "Traffic", "Event Log", "anything"}) {
            MSG_TR(msg);
            MSG_TR_EX(language, msg);
        }
        type_int2str(1);
        get_admind_log_type_name(0);
    }
    EXPECT_EQ(global_mgi_errno, 4242);
    global_mgi_errno = 0;
}

}  // namespace
