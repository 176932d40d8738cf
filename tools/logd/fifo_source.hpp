// One FIFO that logd reads, looked at without being consumed: its unread bytes
// are copied out (tee into a private pipe), stored, and only then taken from
// the FIFO. A logd that dies in between finds them still there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logd/framer.hpp"

namespace logd {

class FifoSource {
public:
    // Creates the FIFO at the fixed path (under $ZR_SYSLOG_ROOT; mode 0600,
    // directories made as needed), opens it for reading and writing without
    // blocking (so it never reports end of file), and asks for a pipe buffer of
    // pipe_size bytes. Null with a message in *error.
    static std::unique_ptr<FifoSource> open(const std::string &fixed_path, const Framing &framing, uint32_t pipe_size,
                                            std::string *error);
    ~FifoSource();
    FifoSource(const FifoSource &) = delete;
    FifoSource &operator=(const FifoSource &) = delete;

    int fd() const { return fifo_; }
    const std::string &name() const { return name_; }  // the fixed path
    const Framing &framing() const { return framing_; }
    size_t capacity() const { return capacity_; }

    // Copies every unread byte into data (from the first unread one). false on an error.
    bool peek(std::vector<uint8_t> &data);
    // Takes the first n unread bytes out of the FIFO (they have been stored).
    bool consume(size_t n);

private:
    FifoSource(const Framing &f) : framing_(f) {}
    const Framing &framing_;
    std::string name_;
    int fifo_ = -1;
    int copy_r_ = -1, copy_w_ = -1;
    size_t capacity_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace logd
