// The file service: one chunk of a served file per request. Files are opened
// relative to the served directory with the kernel keeping the resolution
// beneath it (openat2 RESOLVE_BENEATH: no "..", absolute link or magic link may
// lead out); kernels without openat2 check the resolved path instead.
#include "syslog/transport/remote_file_service.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "syslog/transport/remote_file_msg.hpp"

namespace zr {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;  // a FIFO must not block the open

// path relative to dir when path lies below dir, else null.
const char *below(std::string_view dir, const char *path)
{
    std::string_view p(path);
    // With the root as directory the prefix becomes empty, so the check below only asks for a
    // leading slash.
    if (dir == "/") dir = "";
    // The slash test keeps a sibling out: for dir "/a/b", "/a/bc" is refused, while "/a/b//x"
    // gives "x". The directory itself is refused by the size test.
    if (p.size() <= dir.size() || p.substr(0, dir.size()) != dir || p[dir.size()] != '/') return nullptr;
    const char *rel = path + dir.size();
    while (*rel == '/') ++rel;
    return rel;
}

int open_beneath(int dir_fd, const char *rel)
{
    // Zeroed because openat2 rejects a non-zero mode when no file is being created.
    open_how how{};
    how.flags = kOpenFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(syscall(SYS_openat2, dir_fd, rel, &how, sizeof how));
}

}  // namespace

std::unique_ptr<RemoteFileService> RemoteFileService::serve(const char *dir)
{
    char canonical[PATH_MAX];
    if (!dir) {
        errno = EINVAL;
        return nullptr;
    }
    // The canonical form is needed because below() compares plain text, in the fallback against
    // another realpath result.
    if (!realpath(dir, canonical)) return nullptr;
    int fd = open(canonical, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<RemoteFileService>(new RemoteFileService(fd, canonical));
}

RemoteFileService::~RemoteFileService() { close(dir_fd_); }

int RemoteFileService::open_served(const char *path) const
{
    const char *rel = path;
    // Only absolute paths are compared here; a relative one goes on unchanged and is held to the
    // directory by the open itself.
    if (path[0] == '/' && !(rel = below(dir_, path))) {
        errno = EXDEV;
        return -1;
    }
    if (rel[0] == '\0') {
        errno = EISDIR;
        return -1;
    }
    int fd = open_beneath(dir_fd_, rel);
    // Only ENOSYS, a kernel without the call, leads to the fallback; every other error is the
    // final answer.
    if (fd >= 0 || errno != ENOSYS) return fd;

    std::string full = dir_ + "/" + rel;
    char resolved[PATH_MAX];
    if (!realpath(full.c_str(), resolved)) return -1;
    if (!below(dir_, resolved)) {
        errno = EXDEV;
        return -1;
    }
    // The resolved path held no links, so if its last component has since become one, the open
    // fails instead of following it.
    return open(resolved, kOpenFlags | O_NOFOLLOW);
}

void RemoteFileService::read_chunk(RemoteFileMsg &msg) const
{
    msg.chunk_len = 0;
    // Without a NUL inside the array the string functions would read on into the chunk data.
    if (!memchr(msg.remote_path, '\0', sizeof msg.remote_path)) {
        msg.fetch_status = kFetchOpenFailed;
        return;
    }
    int fd = open_served(msg.remote_path);
    struct stat st;
    // The check is made on the opened descriptor, not on the name, so it describes the very file
    // that will be read.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        msg.fetch_status = kFetchOpenFailed;
        return;
    }
    // A larger offset would turn negative as off_t. An offset past the end is no error: the read
    // finds nothing and chunk_len stays 0, which the fetching side takes as the end.
    if (msg.file_offset > static_cast<uint64_t>(LLONG_MAX) ||
        lseek(fd, static_cast<off_t>(msg.file_offset), SEEK_SET) < 0) {
        close(fd);
        msg.fetch_status = kFetchSeekFailed;
        return;
    }
    size_t got = 0;
    // Loops over short reads, so a chunk is normally short only at the end of the file: 7000 bytes
    // go out as 3072, 3072, 856 and then 0.
    while (got < kRemoteChunkMax) {
        ssize_t n = read(fd, msg.chunk_data + got, kRemoteChunkMax - got);
        if (n < 0 && errno == EINTR) continue;
        // Bytes already read are discarded, since chunk_len is still 0 from the start.
        if (n < 0) {
            close(fd);
            msg.fetch_status = kFetchReadFailed;
            return;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    msg.chunk_len = static_cast<uint32_t>(got);
    msg.fetch_status = kFetchOk;
}

int RemoteFileService::handle(const void *req, uint32_t req_len, void *reply, uint32_t *reply_len,
                              int32_t *status) const
{
    if (!reply_len || !status) return 0;
    // The room has to be read before the same variable is cleared for the refusal case.
    const uint32_t room = *reply_len;
    *reply_len = 0;
    *status = -1;
    if (!req || req_len != sizeof(RemoteFileMsg) || !reply || room < sizeof(RemoteFileMsg)) return 0;
    // Working on a copy leaves the request untouched and sends its path and offset back in the
    // reply.
    RemoteFileMsg msg;
    std::memcpy(&msg, req, sizeof msg);
    read_chunk(msg);
    std::memcpy(reply, &msg, sizeof msg);
    *reply_len = sizeof msg;
    *status = 0;
    return 0;
}

}  // namespace zr
