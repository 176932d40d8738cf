// The three initialisation entries, the FIFOs they make, release, and the
// device identity record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/send_env.hpp"
#include "syslog/transport/fifo_endpoints.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::SendEnv;

// False covers a missing path as well as a wrong type or mode, because a failed stat ends the
// chain first. The mask keeps only the nine permission bits.
bool is_fifo_0600(const std::string &path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) && (st.st_mode & 0777) == 0600;
}

// The access mode is a field rather than a single flag, so it is masked out before the comparison.
// A closed descriptor gives false too: fcntl then returns -1, whose masked bits are not O_RDWR.
bool open_rdwr(int fd) { return fd >= 0 && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

TEST(Init, OrdinaryDaemonMakesAndOpensItsFifos)
{
    SendEnv env(false);
    // Creation failures are printed on stdout, so an empty capture shows that the FIFO was made
    // without complaint.
    testing::internal::CaptureStdout();
    zr_syslog_init(SendEnv::kModule);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The global holds the path without the test root; the file itself is looked up below
    // env.root.
    EXPECT_STREQ(log_fifo_path, "/etc/logfifo");
    EXPECT_STREQ(log_localdb_fifo_path, "/etc/logfifo_localdb");
    EXPECT_TRUE(is_fifo_0600(env.root.at("/etc/logfifo")));
    EXPECT_TRUE(is_fifo_0600(env.root.at("/etc/logfifo_localdb")));
    EXPECT_TRUE(open_rdwr(log_fifo));
    EXPECT_TRUE(open_rdwr(log_localdb_fifo));
    EXPECT_NE(zr_syslog_log_format_cb_hashtbl, nullptr);
    EXPECT_NE(zr_syslog_log_total_counter, nullptr);

    // Again, over the existing FIFOs: no message, the old descriptor is replaced.
    testing::internal::CaptureStdout();
    zr_syslog_init(SendEnv::kModule);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(open_rdwr(log_fifo));
}

// A null new action makes sigaction report the current disposition without changing it.
struct sigaction sigpipe_disposition()
{
    struct sigaction sa{};
    sigaction(SIGPIPE, nullptr, &sa);
    return sa;
}

// Of the process-wide settings a program has, initialisation changes only SIGPIPE
// (ignored, so a FIFO without reader fails the write instead of killing the program).
// The library's own texts are translated all the same.
TEST(Init, ChangesOnlyTheSigpipeDisposition)
{
    SendEnv env(false);
    struct sigaction saved{};
    struct sigaction deflt{};
    deflt.sa_handler = SIG_DFL;
    // The disposition belongs to the whole process, and an earlier initialisation may have left it
    // ignored. Starting from the default makes the SIG_IGN check below prove that this call set
    // it.
    ASSERT_EQ(sigaction(SIGPIPE, &deflt, &saved), 0);
    std::setlocale(LC_ALL, "C");
    // Copied into a string because a later setlocale may overwrite the storage its result points
    // to.
    const std::string locale_before = std::setlocale(LC_ALL, nullptr);
    const std::string domain_before = textdomain("the_daemon");

    zr_syslog_init(SendEnv::kModule);

    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale_before);
    EXPECT_STREQ(textdomain(nullptr), "the_daemon");
    EXPECT_STREQ(std::strerror(EAGAIN), "Resource temporarily unavailable");
    EXPECT_EQ(sigpipe_disposition().sa_handler, SIG_IGN);
    // Opened only to learn whether the locale is installed, then freed at once; without it the
    // translation check is skipped.
    if (locale_t zh = newlocale(LC_ALL_MASK, "zh_CN.UTF-8", nullptr)) {
        freelocale(zh);
        // The language is a global, so it is put back afterwards. EXPECT, unlike ASSERT, continues
        // after a mismatch and lets the restore run.
        const int language = _system_language;
        _system_language = 2;
        EXPECT_STREQ(LOG_TR("Event"), "事件");
        _system_language = language;
    }

    sigaction(SIGPIPE, &saved, nullptr);
    textdomain(domain_before.c_str());
}

TEST(Init, LogDaemonBuildsRegistriesButNoFifo)
{
    SendEnv env(false);
    zr_syslog_init(4);
    EXPECT_NE(zr_syslog_log_format_cb_hashtbl, nullptr);
    EXPECT_NE(zr_syslog_log_reformat_cb_hashtbl, nullptr);
    EXPECT_EQ(log_fifo, -1);
    EXPECT_STREQ(log_localdb_fifo_path, "/etc/logfifo_localdb");
    EXPECT_FALSE(std::filesystem::exists(env.root.at("/etc/logfifo")));
    EXPECT_FALSE(std::filesystem::exists(env.root.at("/etc/logfifo_localdb")));
    // The per-thread entry refuses module 4 as well, returning -1.
    EXPECT_EQ(zr_syslog_thread_fifo_init(4, "/etc/logfifo_thread"), -1);
}

// The path follows the entry and its instance argument: dp_syslog_init(99, 3) gives
// /etc/logfifo_3, with 99 playing no part in the name. Each case gets its own environment, so a
// FIFO from one cannot satisfy the next.
TEST(Init, FifoPathsOfEveryKindOfProcess)
{
    struct Case {
        const char *name;
        void (*init)();
        const char *path;
    };
    const Case cases[] = {
        {"wafd", [] { zr_syslog_init(58); }, "/etc/logfifo_wafd"},
        {"dp instance 3", [] { dp_syslog_init(99, 3); }, "/etc/logfifo_3"},
        {"waftapd instance 2", [] { waftapd_syslog_init(-1, 2); }, "/etc/logfifo_waftapd2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SendEnv env(false);
        c.init();
        EXPECT_STREQ(log_fifo_path, c.path);
        EXPECT_TRUE(is_fifo_0600(env.root.at(c.path)));
        EXPECT_TRUE(open_rdwr(log_fifo));
        EXPECT_FALSE(std::filesystem::exists(env.root.at("/etc/logfifo")));
    }
}

// The callback captures nothing, so it reports through this global. The initial -1 differs from
// instance 3 and shows whether it ran.
int g_counter_instance = -1;

TEST(Init, DataPlaneInstanceCallsItsCounterInitialiser)
{
    SendEnv env(false);
    // Emptied first, since an earlier initialisation in this process may have set it; still being
    // empty afterwards then means this entry chose no path.
    log_localdb_fifo_path[0] = '\0';
    dp_syslog_counter_init_func_register([](int instance) {
        g_counter_instance = instance;
        return 0;
    });
    dp_syslog_init(7, 3);
    // Unregistered before the checks, so a failing ASSERT cannot leave the callback in place for
    // later tests.
    dp_syslog_counter_init_func_register(nullptr);
    EXPECT_EQ(g_counter_instance, 3);
    EXPECT_STREQ(log_localdb_fifo_path, "") << "no local database FIFO";
    EXPECT_NE(log_device_info, nullptr);

    // A record sent by the instance arrives on its own FIFO.
    zr::test::FifoReader reader(env.root.at("/etc/logfifo_3"));
    EXPECT_GT(zr_syslog(0x421c0420, "instance"), 0);
    auto rec = reader.next();
    ASSERT_TRUE(rec) << reader.error();
    // The record's text ends in a newline that the format did not contain.
    EXPECT_EQ(rec->text, "instance\n");
}

TEST(Init, CreateFailureIsPrintedAndLeavesTheFifoClosed)
{
    SendEnv env(false);
    // Without its parent directory the FIFO cannot be created, which gives errno 2, ENOENT.
    std::filesystem::remove_all(env.root.at("/etc"));
    testing::internal::CaptureStdout();
    zr_syslog_init(SendEnv::kModule);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "SYSLOG: cannot create fifo, errno: 2\n");
    EXPECT_EQ(log_fifo, -1);
}

// The local-database FIFO set up before any entry chose its path: nothing to create.
TEST(Init, LocalDatabaseFifoWithoutPathIsMissing)
{
    SendEnv env(false);
    ASSERT_TRUE(zr::set_localdb_fifo_path(""));
    testing::internal::CaptureStderr();
    zr_syslog_localdb_init();
    // This message goes to stderr, whereas the one for the main FIFO goes to stdout.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SYSLOG: cannot create localdb fifo, errno: 2\n");
    EXPECT_EQ(log_localdb_fifo, -1);
}

TEST(Init, ReleaseClosesOnce)
{
    SendEnv env;
    // Release resets the global to -1, so the number is kept to ask the kernel whether that
    // descriptor was really closed.
    int fd = log_fifo;
    ASSERT_GE(fd, 0);
    EXPECT_EQ(zr_syslog_release(), 0);
    EXPECT_EQ(log_fifo, -1);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(zr_syslog_release(), -1);
}

struct DeviceCase {
    const char *profile;
    uint32_t device_type;
    const char *s5000_name;
};

TEST(DeviceInfo, DeviceTypeAndTexts)
{
    // The name is NIPS exactly in the rows with nips=1, while the type also depends on other keys:
    // ids=1 alone gives 4, and together with nips=1 gives 3.
    const DeviceCase cases[] = {
        {"", 0, "FW"},
        {"platform_type=0x1070200,nips=1", 1, "NIPS"},
        {"platform_type=0x1060600", 1, "FW"},
        {"vfw=1,nips=1", 1, "NIPS"},
        {"nips=1,ids=1", 3, "NIPS"},
        {"ids=1", 4, "FW"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile);
        // Configuration comes first, because the record is filled from the profile in force at the
        // time of the call.
        ASSERT_EQ(zr_platform_configure(c.profile), 0);
        ASSERT_EQ(zr_syslog_device_info_init(), 0);
        ASSERT_NE(log_device_info, nullptr);
        EXPECT_EQ(log_device_info->device_type, c.device_type);
        EXPECT_STREQ(zr_syslog_device_name_sgcc_s5000, c.s5000_name);
        EXPECT_EQ(log_device_info->header_kind, 0u);
    }

    // The company name has 36 characters and keeps 31, the capitals plus abcde; the version has 18
    // and keeps 15.
    ASSERT_EQ(zr_platform_configure("company=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij,software_version=5.6.7-build-123456"),
              0);
    ASSERT_EQ(zr_syslog_device_info_init(), 0);
    EXPECT_STREQ(log_device_info->company_short_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde") << "cut to 31";
    EXPECT_STREQ(log_device_info->software_version, "5.6.7-build-123") << "cut to 15";
    ASSERT_EQ(zr_platform_configure(""), 0);

    // Every call fills the one record anew: nothing of the previous fill stays.
    zr_log_device_info_t *record = log_device_info;
    // A value no fill above produced, so finding 0 afterwards proves the field was rewritten.
    record->header_kind = 7;
    ASSERT_EQ(zr_syslog_device_info_init(), 0);
    EXPECT_EQ(log_device_info, record);
    EXPECT_EQ(log_device_info->header_kind, 0u);
    EXPECT_STREQ(log_device_info->company_short_name, zr_get_company_name_short());
}

}  // namespace
