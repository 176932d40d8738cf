// MSG_TR_EX with a message-number table supplied by the program: this executable's
// definitions take the place of the library's empty ones.
#include <gtest/gtest.h>

#include <thread>

#include "zr_syslog_platform.h"
#include "zr_syslog_vocab.h"

extern "C" {
// Sorted by strcmp, as the program's table must be.
zr_msg_errno_t message_errno_array[] = {
    {"Address in use", 101}, {"Bad name", 102}, {"Interface down", 103},
    {"No route", 104},       {"Timeout", 105},  {"Traffic", 106},
    {"Zone full", 107},
};
int msg_errno_num = sizeof message_errno_array / sizeof message_errno_array[0];
}

namespace {

class MessageNumber : public testing::Test {
protected:
    void SetUp() override { global_mgi_errno = kUntouched; }
    void TearDown() override { global_mgi_errno = 0; }
    static constexpr int kUntouched = -77;
};

TEST_F(MessageNumber, EveryListedTextSetsItsNumber)
{
    for (const auto &entry : message_errno_array) {
        SCOPED_TRACE(entry.msg);
        global_mgi_errno = kUntouched;
        EXPECT_EQ(MSG_TR_EX(1, entry.msg), entry.msg);  // translation itself is unchanged
        EXPECT_EQ(global_mgi_errno, entry.num);
    }
}

TEST_F(MessageNumber, UnlistedTextsLeaveIt)
{
    for (const char *msg : {"", "A", "Bad", "Bad name ", "Capacity", "Traffi", "Zzz", "address in use"}) {
        SCOPED_TRACE(msg);
        MSG_TR_EX(1, msg);
        EXPECT_EQ(global_mgi_errno, kUntouched);
    }
}

TEST_F(MessageNumber, SetThroughMsgTrAndTheTranslatedLookups)
{
    MSG_TR("Timeout");
    EXPECT_EQ(global_mgi_errno, 105);
    type_int2str(3);  // "Traffic" passes through MSG_TR
    EXPECT_EQ(global_mgi_errno, 106);
}

TEST_F(MessageNumber, BelongsToTheCallingThread)
{
    int other = 0;
    std::thread([&other] {
        global_mgi_errno = 0;
        MSG_TR_EX(1, "No route");
        other = global_mgi_errno;
    }).join();
    EXPECT_EQ(other, 104);
    EXPECT_EQ(global_mgi_errno, kUntouched);
}

}  // namespace
