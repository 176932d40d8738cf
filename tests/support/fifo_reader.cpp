/*
 * Collects bytes from the FIFO in a buffer and cuts log records or raw runs of bytes from its
 * front. Both kinds of read go through fill, which waits until the buffer holds enough; surplus
 * bytes stay for the next call. For a record, next checks the header while it is still buffered,
 * then removes the whole record through read_bytes.
 */
#include "support/fifo_reader.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zr::test {

FifoReader::FifoReader(const std::string &path, bool create)
{
    if (create && mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        error_ = "mkfifo " + path + ": " + std::strerror(errno);
        return;
    }
    fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) error_ = "open " + path + ": " + std::strerror(errno);
}

FifoReader::~FifoReader()
{
    if (fd_ >= 0) close(fd_);
}

bool FifoReader::fill(size_t want, int timeout_ms)
{
    using clock = std::chrono::steady_clock;
    // One deadline covers the whole wait, so bytes that trickle in do not extend it.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    uint8_t chunk[65536];
    while (buf_.size() < want) {
        ssize_t r = read(fd_, chunk, sizeof chunk);
        if (r > 0) {
            buf_.insert(buf_.end(), chunk, chunk + r);
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EINTR) {
            error_ = std::string("read: ") + std::strerror(errno);
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) {
            error_ = "time-out";
            return false;
        }
        pollfd p{fd_, POLLIN, 0};
        // The result of poll is not needed: the loop reads again and checks the deadline either
        // way.
        poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

std::optional<std::vector<uint8_t>> FifoReader::read_bytes(size_t length, int timeout_ms)
{
    if (fd_ < 0 || !fill(length, timeout_ms)) return std::nullopt;
    std::vector<uint8_t> out(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(length));
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(length));
    return out;
}

std::optional<WireRecord> FifoReader::next(int timeout_ms)
{
    if (fd_ < 0 || !fill(ZR_LOG_HDR_SIZE, timeout_ms)) return std::nullopt;
    WireRecord rec;
    std::memcpy(&rec.hdr, buf_.data(), sizeof rec.hdr);
    if (rec.hdr.magic != ZR_LOG_MAGIC) {
        error_ = "bad magic";
        return std::nullopt;
    }
    // Keeping private_len below text_len leaves at least one byte after the private part and stops
    // the subtraction below from wrapping.
    if (rec.hdr.text_len == 0 || rec.hdr.text_len > ZR_LOG_TEXT_SIZE || rec.hdr.private_len >= rec.hdr.text_len) {
        error_ = "bad lengths";
        return std::nullopt;
    }
    rec.wire_len = zr_log_record_len(rec.hdr.text_len);
    // The header is still in the buffer, so this returns header and body together. It starts a
    // wait of its own, so one call to next can last about twice timeout_ms.
    auto bytes = read_bytes(rec.wire_len, timeout_ms);
    if (!bytes) return std::nullopt;
    rec.bytes = std::move(*bytes);
    const char *text = reinterpret_cast<const char *>(rec.bytes.data()) + ZR_LOG_HDR_SIZE;
    rec.priv.assign(text, rec.hdr.private_len);
    // text_len normally counts a final NUL (the threat composer's records do not).
    rec.text.assign(text + rec.hdr.private_len, rec.hdr.text_len - rec.hdr.private_len);
    if (!rec.text.empty() && rec.text.back() == '\0') rec.text.pop_back();
    return rec;
}

size_t FifoReader::pending() const
{
    int unread = 0;
    // Without a count from the FIFO, just the buffered bytes are reported.
    if (fd_ < 0 || ioctl(fd_, FIONREAD, &unread) != 0) return buf_.size();
    return buf_.size() + static_cast<size_t>(unread);
}

}  // namespace zr::test
