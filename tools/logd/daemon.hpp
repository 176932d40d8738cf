// logd as a whole: the library initialised as the log daemon, the intake, the
// IPC service and one delivery thread per server, started and stopped in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "logd/config.hpp"
#include "logd/counters.hpp"
#include "logd/delivery.hpp"
#include "logd/inbox.hpp"
#include "logd/intake.hpp"
#include "logd/ipc_service.hpp"
#include "logd/render.hpp"

namespace logd {

class Daemon {
public:
    // Sets the library up as the log daemon (its own logs come to this daemon's
    // store), creates the FIFOs, opens the store and binds the IPC identities.
    // Null with a message in *error. One Daemon per process.
    static std::unique_ptr<Daemon> open(Config cfg, std::string *error);
    ~Daemon();

    void start();
    // Everything read is stored; servers get the time-out to acknowledge.
    void stop();

    Counters &counters() { return counters_; }
    const Config &config() const { return cfg_; }

private:
    Daemon() = default;

    Config cfg_;
    DeviceTexts texts_;
    Counters counters_;
    Inbox inbox_;
    Notifier notifier_;
    int wake_fd_ = -1;  // readable once logd stops: cuts waits for full sockets short
    std::unique_ptr<Intake> intake_;
    std::unique_ptr<IpcService> ipc_;
    std::vector<std::unique_ptr<Delivery>> deliveries_;
    bool started_ = false;
};

}  // namespace logd
