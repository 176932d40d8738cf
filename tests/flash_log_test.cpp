// The flash log file: its directory and file made on first use, the line
// format and cut, the lock attempts, and two processes appending at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_root.hpp"
#include "syslog/transport/flash_log.hpp"
#include "zr_syslog.h"

namespace {

// The log writes the id in decimal, so the expected lines below spell this one as 1109132312.
constexpr uint32_t kEventId = 0x421c0418;  // 1109132312

// Binary mode keeps the bytes as they are, so a size taken from the result is the file's size. A
// file that cannot be opened reads as an empty string.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A newline ends a line and does not start another: "a\n" gives one line, while "a\n\n" gives "a"
// and an empty one.
std::vector<std::string> lines_of(const std::string &content)
{
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The time stamp of the line for a moment, in local time.
std::string stamp(time_t t)
{
    char buf[32];
    struct tm tm;
    localtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Waits until the holder of the exclusive lock on fd's file lets go: the pause
// between lock attempts, waiting on the lock itself instead of a clock.
void wait_for_lock(int fd)
{
    // Opening the file again through /proc gives a separate open file description. flock locks
    // belong to the description, so a lock taken through fd itself would become the caller's own
    // lock instead of a wait on it.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int other = open(path, O_RDONLY | O_CLOEXEC);
    if (other < 0) return;
    // Blocks while another description holds the exclusive lock. The close that follows drops this
    // shared lock at once, so it does not stand in the way of the next attempt.
    flock(other, LOCK_SH);
    close(other);
}

// The pause hook is a plain function pointer and cannot capture, so the count lives in a global
// that SetUp sets back to zero.
int g_pauses = 0;
void count_pause(int) { ++g_pauses; }

class FlashLog : public testing::Test {
protected:
    void SetUp() override
    {
        g_pauses = 0;
        // The umask is fixed because the mode checks depend on it: 0775 and 0777 both become 0755
        // under 022. It belongs to the whole process, so TearDown puts the old one back.
        old_umask = umask(022);
    }
    void TearDown() override
    {
        zr::set_flash_lock_pause(nullptr);
        umask(old_umask);
    }
    // Must stay declared before dir and file, whose initialisers call root.at().
    zr::test::TempRoot root;
    std::string dir = root.at("/flash/log");
    std::string file = root.at("/flash/log/log_buffered.log");
    mode_t old_umask = 0;
};

TEST_F(FlashLog, FirstCallMakesDirectoryAndFileWithOneLine)
{
    std::filesystem::remove_all(dir);
    // The line is stamped somewhere between the two readings. Either second is accepted, so a call
    // that crosses a second boundary still passes.
    const time_t before = time(nullptr);
    // The result is the length of the formatted message alone: "link ge0/1 is 1" has 15
    // characters, without the id, the time or the newline.
    EXPECT_EQ(zr_syslog_to_file(kEventId, "link %s is %d", "ge0/1", 1), 15);
    const time_t after = time(nullptr);

    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "0775 under the umask";
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "0777 under the umask";
    const std::string content = read_file(file);
    EXPECT_TRUE(content == "1109132312 " + stamp(before) + ": link ge0/1 is 1\n" ||
                content == "1109132312 " + stamp(after) + ": link ge0/1 is 1\n")
        << content;
}

TEST_F(FlashLog, CallsAppendInOrder)
{
    // The temporary stream closes at the end of the statement, so its text is in the file before
    // the first call appends.
    std::ofstream(file) << "earlier\n";
    EXPECT_EQ(zr_syslog_to_file(1, "first"), 5);
    // The largest id shows that it is printed unsigned, as 4294967295. The result of 7 counts the
    // message's own newline.
    EXPECT_EQ(zr_syslog_to_file(0xffffffffu, "second\n"), 7);
    const std::vector<std::string> lines = lines_of(read_file(file));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(1 \d{4}-\d\d-\d\d \d\d:\d\d:\d\d: first)"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(4294967295 \d{4}-\d\d-\d\d \d\d:\d\d:\d\d: second)")))
        << lines[2];
    EXPECT_EQ(lines[3], "") << "the message's own newline stays";
}

TEST_F(FlashLog, LongMessageIsCutToTheLongestLine)
{
    const std::string message(40000, 'm');
    EXPECT_EQ(zr_syslog_to_file(kEventId, "%s", message.c_str()), 40000) << "the length before the cut";
    const std::string content = read_file(file);
    // The limit covers the whole line, with id, time and final newline, so fewer message bytes
    // than ZR_FLASH_LOG_LINE_MAX are kept.
    EXPECT_EQ(content.size(), static_cast<size_t>(ZR_FLASH_LOG_LINE_MAX));
    EXPECT_EQ(content.back(), '\n');
    // The first newline found is also the last byte, so the cut leaves one line that is still
    // properly ended.
    EXPECT_EQ(content.find('\n'), content.size() - 1);
}

TEST_F(FlashLog, LockThatStaysTakenFailsAfterThreeAttempts)
{
    std::ofstream(file) << "held\n";
    // flock conflicts between open file descriptions even inside one process, so this descriptor
    // can block the logger without a second process.
    const int holder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    zr::set_flash_lock_pause(count_pause);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_syslog_to_file(kEventId, "blocked"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Lock file " + file + " failed\n");
    EXPECT_EQ(g_pauses, 3) << "a pause after each failed attempt";
    EXPECT_EQ(read_file(file), "held\n");
    // Closing the only descriptor of the description releases the lock, and the next call gets
    // through on the same file.
    close(holder);
    EXPECT_EQ(zr_syslog_to_file(kEventId, "free again"), 10);
}

TEST_F(FlashLog, FailuresAreReportedOnThePlatformOutput)
{
    // /dev/full opens normally but fails writes with ENOSPC, so this reaches the write error and
    // not the open error.
    ASSERT_EQ(symlink("/dev/full", file.c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_syslog_to_file(kEventId, "no room"), -1) << "a line that did not reach the file";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Write file " + file + " failed\n");

    std::filesystem::remove_all(root.at("/flash"));  // the directory cannot be made either
    testing::internal::CaptureStderr();
    // A file that cannot be opened gives 0, unlike the -1 of a failed lock or write.
    EXPECT_EQ(zr_syslog_to_file(kEventId, "nowhere"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Open file " + file + " failed\n");
}

// Two processes append long lines at the same moment; the file holds every line
// that a call reported written, each whole.
TEST_F(FlashLog, TwoProcessesAppendOnlyWholeLines)
{
    constexpr int kLines = 200;  // an exit code carries the count
    const std::string body(20000, 'b');  // far beyond one write of a buffered stream
    zr::set_flash_lock_pause(wait_for_lock);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // The child inherits the write end too. Its read would never see the end of the pipe
            // while its own copy stayed open.
            close(go[1]);
            char c;
            // Nothing is ever written to this pipe: read returns 0 once the parent and both
            // children have closed their write ends.
            if (read(go[0], &c, 1) != 0) _exit(100);  // both start when the pipe closes
            int written = 0;
            // Only calls with a positive result count, so a line given up after failed lock
            // attempts is not expected in the file later.
            for (int i = 0; i < kLines; ++i)
                written += zr_syslog_to_file(static_cast<uint32_t>(w), "w%d i%03d %s", w, i, body.c_str()) > 0;
            // _exit skips destructors and the test framework's own exit work, so the child does
            // not clean up the directory that the parent still uses.
            _exit(written);
        }
    }
    close(go[0]);
    close(go[1]);
    int written[2];
    for (int w = 0; w < 2; ++w) {
        int status = 0;
        ASSERT_EQ(waitpid(writers[w], &status, 0), writers[w]);
        ASSERT_TRUE(WIFEXITED(status));
        written[w] = WEXITSTATUS(status);
        EXPECT_GT(written[w], 0) << "writer " << w;
    }

    const std::regex head(R"(([01]) \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    int seen[2] = {0, 0};
    for (const std::string &line : lines_of(read_file(file))) {
        // The colons inside the time are not followed by " w", so this finds the end of the
        // prefix. If it is missing, the ASSERT below stops before colon + 2 is used.
        const size_t colon = line.find(": w");
        std::smatch m;
        const std::string stamp_part = line.substr(0, colon);
        ASSERT_TRUE(colon != std::string::npos && std::regex_match(stamp_part, m, head))
            << "a broken line of " << line.size() << " bytes";
        const int w = std::stoi(m[1]);
        const std::string rest = line.substr(colon + 2);
        // The 8 bytes before the body are "w0 i000 ", so a line mixed with another or cut short
        // has the wrong length.
        ASSERT_EQ(rest.size(), 8 + body.size()) << "a broken line";
        EXPECT_EQ(rest.substr(0, 2), "w" + std::to_string(w));
        EXPECT_EQ(rest.substr(7), " " + body);
        ++seen[w];
    }
    // Equal counts mean that no line reported as written was lost and none reported as failed
    // turned up.
    EXPECT_EQ(seen[0], written[0]);
    EXPECT_EQ(seen[1], written[1]);
}

}  // namespace
