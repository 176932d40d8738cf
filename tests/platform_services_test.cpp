// Root paths, output streams, bounded copy, local time, file locks and names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "support/temp_root.hpp"
#include "zr_syslog_platform.h"

namespace {

// Exercises small C services one by one, each against real process state: environment variables,
// standard streams, the time zone and a lock file. Tests that change such state put it back or
// work under a temporary root. The lock test needs a second process and uses two pipes to fix the
// order of its steps, so it doesn't depend on timing.
TEST(PlatformPath, PrefixesTheRootReadAtEachCall)
{
    char out[256];
    {
        zr::test::TempRoot root;
        std::string want = root.at("/etc/logfifo");
        EXPECT_EQ(zr_platform_path(out, sizeof out, "/etc/logfifo"), static_cast<int>(want.size()));
        EXPECT_EQ(out, want);
        // Exactly fitting, and one byte short.
        EXPECT_EQ(zr_platform_path(out, want.size() + 1, "/etc/logfifo"), static_cast<int>(want.size()));
        // A size equal to the text's length has no room for the terminator. The call then returns
        // -1 and leaves an empty string, not a cut path.
        EXPECT_EQ(zr_platform_path(out, want.size(), "/etc/logfifo"), -1);
        EXPECT_STREQ(out, "");
    }
    unsetenv("ZR_SYSLOG_ROOT");
    EXPECT_EQ(zr_platform_path(out, sizeof out, "/etc/logfifo"), 12);
    EXPECT_STREQ(out, "/etc/logfifo");
    EXPECT_EQ(zr_platform_path(out, sizeof out, nullptr), -1);
    EXPECT_EQ(zr_platform_path(out, 0, "/x"), -1);
}

TEST(PlatformOutput, ExactTextOnStandardError)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    console_print("a %d\n", 1);
    // This text has no newline, so the "f:3" of the next call follows "two" directly; an added
    // line end or prefix would break the comparison.
    zr_output(5, "b %s", "two");
    zr_clog("%s:%d: c\n", "f", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a 1\nb twof:3: c\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(PlatformStrlcpy, CopiesBoundedAndTerminates)
{
    struct Case {
        const char *src;
        size_t size;
        const char *want;
    } cases[] = {{"hello", 16, "hello"}, {"hello", 6, "hello"}, {"hello", 5, "hell"}, {"hello", 1, ""}, {"", 4, ""}};
    for (const Case &c : cases) {
        char dst[16];
        std::memset(dst, 'x', sizeof dst);
        // The result is the source length even when the copy is cut: "hello" with size 5 returns 5
        // and stores "hell", so a result not below the size means truncation.
        EXPECT_EQ(strlcpy(dst, c.src, c.size), std::strlen(c.src));
        EXPECT_STREQ(dst, c.want) << c.src << " " << c.size;
    }
    char untouched[2] = {'x', 'y'};
    // With size 0 nothing is written, not even a terminator.
    EXPECT_EQ(strlcpy(untouched, "abc", 0), 3u);
    EXPECT_EQ(untouched[0], 'x');
}

class LocalTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag tells an unset TZ from an empty one, so TearDown can restore either state.
        if (const char *tz = std::getenv("TZ")) saved_ = tz, had_ = true;
        // POSIX zone texts count westward, hence the minus sign for a zone ahead of UTC. The tzset
        // calls make the C library take up the changed variable.
        setenv("TZ", "CST-8", 1);  // UTC+8, no zone files needed
        tzset();
    }
    void TearDown() override
    {
        if (had_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::string saved_;
    bool had_ = false;
};

TEST_F(LocalTime, ConvertsInTheLocalZone)
{
    time_t t = 1706659509;  // 2024-01-31 00:05:09 UTC
    struct tm *tm = zr_localtime(&t);
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->tm_year + 1900, 2024);
    EXPECT_EQ(tm->tm_mon + 1, 1);
    EXPECT_EQ(tm->tm_mday, 31);
    // 00:05:09 UTC plus eight hours is 08:05:09 on the same day, so the hour is what shows the
    // zone was applied.
    EXPECT_EQ(tm->tm_hour, 8);
    EXPECT_EQ(tm->tm_sec, 9);
    struct tm out {};
    EXPECT_EQ(zr_localtime_r(&t, &out), &out);
    EXPECT_EQ(out.tm_hour, 8);
    EXPECT_EQ(zr_localtime(nullptr), nullptr);
    EXPECT_EQ(zr_localtime_r(&t, nullptr), nullptr);

    struct timeval tv {};
    ASSERT_EQ(gettimeofday_zr(&tv, nullptr), 0);
    EXPECT_GT(tv.tv_sec, 1700000000);
    EXPECT_EQ(gettimeofday_zr(nullptr, nullptr), -1);
}

// A lock held through one open file keeps a try from another process out
// until it is released.
TEST(PlatformFileLock, ExcludesAnotherOpenFile)
{
    zr::test::TempRoot root;
    std::string path = root.at("/flash/log/lockfile");
    int fd = open(path.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(file_lock(fd, 1, 0), 0);

    // Each side waits for the other's byte: the child reports its failed try, the parent unlocks
    // and sends "g", and only then does the child try again.
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child opens the file anew because the inherited fd refers to the parent's open file,
        // which already holds the lock.
        int own = open(path.c_str(), O_RDWR);
        // 'b' means refused with EWOULDBLOCK, while 'x' stands for any other outcome, including an
        // unexpected success.
        char r1 = file_lock(own, 1, 0) == -1 && errno == EWOULDBLOCK ? 'b' : 'x';
        (void)!write(from_child[1], &r1, 1);
        char go;
        (void)!read(to_child[0], &go, 1);  // parent has unlocked
        char r2 = file_lock(own, 1, 0) == 0 ? 'l' : 'x';
        (void)!write(from_child[1], &r2, 1);
        // Leaving with _exit skips destructors, so the child doesn't run the cleanup of the
        // parent's temporary root.
        _exit(0);
    }
    char r = 0;
    ASSERT_EQ(read(from_child[0], &r, 1), 1);
    EXPECT_EQ(r, 'b');
    EXPECT_EQ(file_unlock(fd), 0);
    ASSERT_EQ(write(to_child[1], "g", 1), 1);
    ASSERT_EQ(read(from_child[0], &r, 1), 1);
    EXPECT_EQ(r, 'l');
    int status = 0;
    waitpid(pid, &status, 0);
    for (int f : {fd, to_child[0], to_child[1], from_child[0], from_child[1]}) close(f);
}

TEST(PlatformNames, ApplicationsAndDaemons)
{
    zr_app_table_init();
    EXPECT_STREQ(appid2appname(4), "logd");
    // An unlisted id gives a fallback text, not null; it is lower case here but upper case for
    // zr_app_type2name.
    EXPECT_STREQ(appid2appname(60000), "unknown");
    EXPECT_STREQ(zr_app_type2name(1), "HTTP");
    EXPECT_STREQ(zr_app_type2name(4), "DNS");
    EXPECT_STREQ(zr_app_type2name(0), "UNKNOWN");
    EXPECT_STREQ(zr_app_type2name(65535), "UNKNOWN");
}

}  // namespace
