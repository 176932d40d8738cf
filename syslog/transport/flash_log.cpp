// The flash log file: one text line per call, appended under a file lock that
// serialises the writers of every process. No state is kept between calls.
#include "syslog/transport/flash_log.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "syslog/format/message_format.hpp"
#include "zr_syslog_flash.h"
#include "zr_syslog_platform.h"

namespace zr {
namespace {

constexpr int kLockAttempts = 3;
constexpr size_t kLineRoom = ZR_FLASH_LOG_LINE_MAX + 1;  // the line and a NUL
constexpr int kOutputLevel = 5;

void sleep_a_second(int /*fd*/)
{
    timespec left{1, 0};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

std::atomic<FlashLockPause> g_lock_pause{sleep_a_second};

bool lock_file(int fd)
{
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (file_lock(fd, 1, 0) == 0) return true;
        g_lock_pause.load(std::memory_order_relaxed)(fd);
    }
    return false;
}

// "<log id> YYYY-MM-DD hh:mm:ss: " into line; its length, or -1 without a local time.
int write_line_head(char *line, uint32_t log_id)
{
    const time_t now = time(nullptr);
    const struct tm *tm = zr_localtime(&now);
    if (!tm) return -1;
    return std::snprintf(line, kLineRoom, "%u %04d-%02d-%02d %02d:%02d:%02d: ", log_id, tm->tm_year + 1900,
                         tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec);
}

// Formats the line into line and writes it on stream in one go; the vsnprintf
// result, 0 without a local time, -1 when the line did not reach the file.
int append_line(FILE *stream, const char *path, uint32_t log_id, const char *fmt, va_list ap)
{
    char line[kLineRoom] = {};
    const int head = write_line_head(line, log_id);
    if (head < 0) {
        zr_output(kOutputLevel, "zr_syslog_to_file: zr_localtime failed\n");
        return 0;
    }
    const size_t room = kLineRoom - static_cast<size_t>(head) - 1;  // one byte kept for the newline
    const int n = format_message(line + head, room, fmt, ap);
    if (n < 0) return n;
    const size_t text = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room - 1;
    const size_t len = static_cast<size_t>(head) + text + 1;
    line[len - 1] = '\n';
    if (std::fwrite(line, 1, len, stream) != len || std::fflush(stream) != 0) {
        zr_output(kOutputLevel, "Write file %s failed\n", path);
        return -1;
    }
    return n;
}

}  // namespace

void set_flash_lock_pause(FlashLockPause pause) { g_lock_pause.store(pause ? pause : sleep_a_second); }

}  // namespace zr

extern "C" int zr_syslog_to_file(uint32_t log_id, const char *fmt, ...)
{
    using namespace zr;
    if (!fmt) return -1;
    char dir[PATH_MAX], path[PATH_MAX];
    if (zr_platform_path(dir, sizeof dir, ZR_FLASH_LOG_DIR) < 0 ||
        zr_platform_path(path, sizeof path, ZR_FLASH_LOG_FILE) < 0) {
        zr_output(kOutputLevel, "Open file %s failed\n", ZR_FLASH_LOG_FILE);
        return 0;
    }
    struct stat st;
    if (stat(dir, &st) != 0) mkdir(dir, 0775);

    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0777);
    if (fd < 0) {
        zr_output(kOutputLevel, "Open file %s failed\n", path);
        return 0;
    }
    if (!lock_file(fd)) {
        zr_output(kOutputLevel, "Lock file %s failed\n", path);
        file_unlock(fd);
        close(fd);
        return -1;
    }
    FILE *stream = fdopen(fd, "a");
    if (!stream) {
        zr_output(kOutputLevel, "Open file %s failed\n", path);
        file_unlock(fd);
        close(fd);
        return -1;
    }
    // Unbuffered: the line goes to the file in its own write, and a failed one
    // leaves nothing behind for the close to write after the lock is gone.
    setvbuf(stream, nullptr, _IONBF, 0);
    va_list ap;
    va_start(ap, fmt);
    const int r = append_line(stream, path, log_id, fmt, ap);
    va_end(ap);
    file_unlock(fd);
    std::fclose(stream);
    return r;
}
