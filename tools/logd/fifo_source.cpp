// FIFOs read by copy-then-consume.
#include "logd/fifo_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "zr_platform.h"

namespace logd {

// Reads a FIFO in two steps, so that bytes stay in it until the caller has stored them. Peeking
// duplicates the unread bytes into a private pipe and reads them from there; consuming then reads
// the same bytes out of the FIFO itself. Opening sets up both pipes and makes the private one at
// least as large, so that a full FIFO fits. If a step fails, the destructor closes whatever
// descriptors were already open.
std::unique_ptr<FifoSource> FifoSource::open(const std::string &fixed_path, const Framing &framing, uint32_t pipe_size,
                                             std::string *error)
{
    std::unique_ptr<FifoSource> s(new FifoSource(framing));
    s->name_ = fixed_path;
    char path[4096];
    auto fail = [&](const std::string &what) {
        if (error) *error = fixed_path + ": " + what;
        return nullptr;
    };
    if (zr_platform_path(path, sizeof path, fixed_path.c_str()) < 0) return fail("path too long");
    std::error_code ec;
    // The error is not looked at here: a directory that is still missing makes mkfifo fail, and
    // that is reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (::mkfifo(path, 0600) != 0 && errno != EEXIST) return fail(std::string("cannot create: ") + strerror(errno));
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISFIFO(st.st_mode)) return fail("exists and is not a FIFO");
    // A FIFO that already existed keeps its old mode: 0644 & 077 is 044, so group and others lose
    // their access here.
    if ((st.st_mode & 077) != 0) ::chmod(path, 0600);
    s->fifo_ = ::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (s->fifo_ < 0) return fail(std::string("cannot open: ") + strerror(errno));
    ::fcntl(s->fifo_, F_SETPIPE_SZ, static_cast<int>(pipe_size));  // a smaller buffer still works
    // Asks for the real size, since the kernel may round the request up or refuse it.
    int cap = ::fcntl(s->fifo_, F_GETPIPE_SZ);
    int p[2];
    if (cap <= 0 || ::pipe2(p, O_NONBLOCK | O_CLOEXEC) != 0) return fail(std::string("pipe: ") + strerror(errno));
    s->copy_r_ = p[0];
    s->copy_w_ = p[1];
    // Returns the size actually set, or -1 on failure, so the one comparison below catches both.
    int copy_cap = ::fcntl(s->copy_w_, F_SETPIPE_SZ, cap);
    if (copy_cap < cap) return fail("cannot size the copy pipe to the FIFO's " + std::to_string(cap) + " bytes");
    s->capacity_ = static_cast<size_t>(cap);
    // What a batch took goes out in one read: a logd killed meanwhile leaves the
    // batch either whole in the FIFO (and its mark recognises it) or gone.
    s->scratch_.resize(s->capacity_);
    return s;
}

FifoSource::~FifoSource()
{
    for (int fd : {fifo_, copy_r_, copy_w_})
        if (fd >= 0) ::close(fd);
}

bool FifoSource::peek(std::vector<uint8_t> &data)
{
    data.clear();
    ssize_t n = ::tee(fifo_, copy_w_, capacity_, SPLICE_F_NONBLOCK);
    // An empty FIFO gives EAGAIN, which counts as success with data left empty.
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    data.resize(static_cast<size_t>(n));
    size_t got = 0;
    // The copy pipe has to be emptied completely, or leftover bytes would come before those of the
    // next peek.
    while (got < data.size()) {
        ssize_t r = ::read(copy_r_, data.data() + got, data.size() - got);
        if (r > 0) {
            got += static_cast<size_t>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            return false;  // the copy pipe holds exactly what tee put in
        }
    }
    return true;
}

bool FifoSource::consume(size_t n)
{
    while (n > 0) {
        // Writers only append, so the first n bytes are still the ones peeked as long as nobody
        // else reads this FIFO. Asking for more than is unread ends in EAGAIN and returns false,
        // with the bytes read so far already gone.
        ssize_t r = ::read(fifo_, scratch_.data(), std::min(n, scratch_.size()));
        if (r > 0) {
            n -= static_cast<size_t>(r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace logd
