// The floor of the send rows: a bare write of the very record zr_syslog
// composed for a log, prebuilt, to the same drained FIFO.
#pragma once

#include <unistd.h>

#include "bench_env.hpp"
#include "bench_logs.hpp"

namespace zr::bench {

struct BareWrite {
    const SentRecord *pre;
    int fd = env().fifo_writer;
    explicit BareWrite(int (*send)()) : pre(&record_of(send)) {}
    int operator()() const { return write(fd, &pre->rec, pre->length) == static_cast<ssize_t>(pre->length) ? 0 : -1; }
};

}  // namespace zr::bench
