// Reads whole log records from a FIFO under the test's root: the other end of
// what the send paths write. Opens the FIFO read-write and non-blocking, so it
// never sees end-of-file and never blocks; every read waits with poll and a
// time-out instead of sleeping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zr_syslog_record.h"

namespace zr::test {

struct WireRecord {
    zr_log_hdr_t hdr{};
    std::string priv;           // the private part: private_len bytes
    std::string text;           // the message text after the private part, without the final NUL
    uint32_t wire_len = 0;      // bytes the record took on the FIFO (padded length)
    std::vector<uint8_t> bytes; // the whole record as read
};

class FifoReader {
public:
    // Opens an existing FIFO at `path` (a full path; use TempRoot::at). With `create`
    // the FIFO is made first (mode 0600) when it does not exist.
    explicit FifoReader(const std::string &path, bool create = false);
    ~FifoReader();
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Next whole record, waiting at most timeout_ms for its bytes. Empty on time-out
    // or on a malformed header (bad magic or text_len); error() then says which.
    std::optional<WireRecord> next(int timeout_ms = 5000);
    // Exactly `length` raw bytes, for writers of other layouts.
    std::optional<std::vector<uint8_t>> read_bytes(size_t length, int timeout_ms = 5000);
    // Bytes waiting in the FIFO and in this reader, without waiting: a send is
    // synchronous, so 0 right after it means it wrote nothing here.
    size_t pending() const;
    const std::string &error() const { return error_; }

private:
    bool fill(size_t want, int timeout_ms);

    int fd_ = -1;
    std::vector<uint8_t> buf_;  // bytes read but not yet returned
    std::string error_;
};

}  // namespace zr::test
