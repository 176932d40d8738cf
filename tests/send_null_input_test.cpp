// A null format or a null record pointer on any send entry: a failed
// composition (-1, a drop where the path counts drops), nothing written, no crash.
#include <gtest/gtest.h>

#include <cstdarg>
#include <ctime>
#include <vector>

#include "support/send_env.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::SendEnv;
using zr::test::total_drops;

constexpr uint32_t kEventId = 0x421c0418;
const char *const kNoFormat = nullptr;

int g_hook_calls = 0;
// Never reads the record, so it can count a call even if the pointer is null.
int counting_hook(const void *, uint32_t)
{
    ++g_hook_calls;
    return -1;  // refuses: a record would go on to the FIFO
}
// Returning 0 means accepted, so a send that wrongly got this far would also miss the -1 the test
// expects.
int counting_2scpu_hook(void *, uint32_t, uint16_t)
{
    ++g_hook_calls;
    return 0;
}

// Calls an entry that takes a va_list, with no arguments in it.
int with_va(int (*entry)(va_list), int dummy, ...)
{
    // va_start needs a named parameter before the dots, which is the sole use of dummy. The list
    // is valid but empty, so an entry must refuse the null format before it fetches any argument.
    va_list ap;
    va_start(ap, dummy);
    // The result is kept in a variable because va_end has to run in this function before it
    // returns.
    const int r = entry(ap);
    va_end(ap);
    return r;
}

// Called through pointers: the compiler cannot check a format it does not see.
auto *const syslog_entry = &zr_syslog;
auto *const vsyslog_entry = &zr_vsyslog;
auto *const with_format_type_entry = &zr_syslog_with_format_type;
auto *const vsyslog_with_format_type_entry = &zr_vsyslog_with_format_type;
auto *const thread_entry = &zr_thread_vsyslog;
auto *const test_entry = &zr_syslog_test;
auto *const threat_entry = &zr_vsyslog_threat;
auto *const syslog_va_entry = &zr_syslog_va;
auto *const vsyslog_va_entry = &zr_vsyslog_va;
auto *const thread_va_entry = &zr_thread_vsyslog_va;

struct Case {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. The buffers
    // and structures they pass therefore live at namespace scope.
    int (*send)();
    uint64_t drops;  // drops the entry counts
};

std::vector<char> g_threat_buffer(ZR_THREAT_BUFFER_SIZE);
std::vector<char> g_out(ZR_LOG_TEXT_SIZE);
zr_log_server_cfg_t g_server{};
struct tm g_tm{};

// Each row spoils one input and keeps the others usable, so the -1 has a single cause: the threat
// row without a buffer passes real text, for example. The local-database row gives a length of 8,
// since null data of length 0 would be a legal header-only message.
const Case kCases[] = {
    {"zr_syslog", [] { return syslog_entry(kEventId, kNoFormat); }, 1},
    {"zr_vsyslog", [] { return vsyslog_entry(1, kEventId, kNoFormat); }, 1},
    {"zr_syslog_with_format_type", [] { return with_format_type_entry(2, kEventId, kNoFormat); }, 1},
    {"zr_vsyslog_with_format_type", [] { return vsyslog_with_format_type_entry(1, 2, kEventId, kNoFormat); }, 1},
    {"zr_syslog_va", [] { return with_va([](va_list ap) { return syslog_va_entry(kEventId, kNoFormat, ap); }, 0); }, 1},
    {"zr_vsyslog_va", [] { return with_va([](va_list ap) { return vsyslog_va_entry(1, kEventId, kNoFormat, ap); }, 0); },
     1},
    {"zr_thread_vsyslog", [] { return thread_entry(1, kEventId, kNoFormat); }, 1},
    {"zr_thread_vsyslog_va",
     [] { return with_va([](va_list ap) { return thread_va_entry(1, kEventId, kNoFormat, ap); }, 0); }, 1},
    {"zr_syslog_test", [] { return test_entry(kEventId, kNoFormat); }, 0},
    {"zr_vsyslog_2scpu_va",
     [] { return with_va([](va_list ap) { return zr_vsyslog_2scpu_va(1, kEventId, kNoFormat, ap, 0, 0); }, 0); }, 1},
    {"zr_vsyslog_2scpu without record", [] { return zr_vsyslog_2scpu(nullptr, 0, kEventId, 0, 0); }, 1},
    {"zr_vsyslog_directly_va",
     [] {
         return with_va(
             [](va_list ap) {
                 // Output buffer, time and server are all real here; only the format is null.
                 return zr_vsyslog_directly_va(1, kEventId, kNoFormat, ap, "", "", "", "", g_out.data(), 0, &g_tm, 0, 4,
                                               &g_server, 0);
             },
             0);
     },
     1},
    {"zr_vsyslog_directly_encap_buf without record",
     [] {
         return zr_vsyslog_directly_encap_buf(nullptr, 0, g_out.data(), "", "", "", "", 0, &g_tm, 0, &g_server, 0);
     },
     0},
    {"zr_vsyslog_threat", [] { return threat_entry(g_threat_buffer.data(), 1, 0x4b0c9402, kNoFormat); }, 0},
    {"zr_vsyslog_threat without buffer", [] { return threat_entry(nullptr, 1, 0x4b0c9402, "text"); }, 0},
    {"zr_syslog_buf_write without record", [] { return zr_syslog_buf_write(nullptr, 120); }, 0},
    {"zr_send_msg_2_localdb without data", [] { return zr_send_msg_2_localdb(1, 2, 3, nullptr, 8); }, 0},
};

TEST(NullInput, EverySendEntryFailsWithoutWritingAnything)
{
    SendEnv env;
    log_write_func_set(counting_hook);
    log_writetossm_func_set(counting_2scpu_hook);
    g_hook_calls = 0;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // The counters keep growing over the loop, so each case is measured as a difference from
        // its own starting value.
        const uint64_t drops = total_drops();
        EXPECT_EQ(c.send(), -1);
        EXPECT_EQ(total_drops(), drops + c.drops);
        // Checked inside the loop, so that stray bytes are blamed on the entry named in the trace
        // and not on a later one.
        EXPECT_EQ(env.reader->pending(), 0u);
    }
    EXPECT_EQ(g_hook_calls, 0);
    // The hook is process-wide, so it is taken out before other tests send to the second CPU.
    log_writetossm_func_set(nullptr);
}

// Inside the log daemon the variadic entries take the self log path, which counts nothing.
TEST(NullInput, SelfLogPathFailsWithoutCallingTheHandler)
{
    SendEnv env;
    zr_ipc_set_self_app_id(4);
    // The handler itself returns -1, so the return values below cannot show whether it ran. The
    // call count can.
    zr_set_self_log_handler(counting_hook);
    g_hook_calls = 0;
    EXPECT_EQ(syslog_entry(kEventId, kNoFormat), -1);
    EXPECT_EQ(vsyslog_with_format_type_entry(0, 1, kEventId, kNoFormat), -1);
    EXPECT_EQ(g_hook_calls, 0);
    // The same two entries count one drop each when they run outside the daemon, as the table
    // above has it.
    EXPECT_EQ(total_drops(), 0u);
}

TEST(NullInput, RecordHelpersRefuseANullRecord)
{
    const uint32_t tag = 1;
    EXPECT_EQ(zr_vsyslog_2scpu_insert_tag(nullptr, &tag, 0), -1);
    // A real record with a null tag, after a real tag with a null record: each pointer is checked
    // on its own.
    zr_log_record_t record{};
    EXPECT_EQ(zr_vsyslog_2scpu_insert_tag(&record, nullptr, 0), -1);
    EXPECT_EQ(zr_vsyslog_2scpu_reject_tag(nullptr, 8), nullptr);
    EXPECT_EQ(vsyslog_hdr_init(nullptr, 0, kEventId, 3), -1);
    EXPECT_EQ(zr_syslog_send_failed_log_by_tipc(nullptr), -1);
    testing::internal::CaptureStderr();
    // This function returns nothing, so silence on stderr is the visible sign that it stopped
    // early.
    zr_syslog_write_error_print(nullptr, 120, 60, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
