// The world of a send test: a private root, the library initialised for an
// ordinary daemon (its log FIFO created and open), a reader on that FIFO, the
// manual clock as timestamp source and a fixed IPC identity. Everything the
// transport keeps process-wide is put back when it ends.
#pragma once

#include <memory>
#include <string>

#include "support/fifo_reader.hpp"
#include "support/manual_clock.hpp"
#include "support/temp_root.hpp"

namespace zr::test {

class SendEnv {
public:
    static constexpr int kModule = 25;
    static constexpr uint32_t kAppId = 25;

    // With init false the library is left uninitialised (no FIFO).
    explicit SendEnv(bool init = true);
    ~SendEnv();

    TempRoot root;
    std::unique_ptr<FifoReader> reader;  // on $ROOT/etc/logfifo, when initialised
};

// Puts the transport's process-wide and calling-thread state back to the start:
// FIFOs closed, hooks and callbacks removed, failure accounting and format type reset.
void reset_transport_state();

// Send and drop counts of the total counter (0 when counters are not set up).
uint64_t total_sends();
uint64_t total_drops();

}  // namespace zr::test
