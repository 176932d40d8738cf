// Delivery to one server: a thread that reads the records after the server's
// cursor from the store, renders each for the server and sends it. The cursor
// moves (and is stored) only over records the server has had: for TCP, those
// whose bytes the receiver acknowledged. After a broken connection the records
// after the cursor are sent again on a new one, reconnecting with a back-off.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "logd/config.hpp"
#include "logd/counters.hpp"
#include "logd/inbox.hpp"
#include "logd/render.hpp"

namespace logd {

class Delivery {
public:
    // Starts the thread. The cursor of a server never seen before starts at the
    // newest record stored at that moment (start_id).
    Delivery(const Config &cfg, const ServerConfig &server, const DeviceTexts &texts, ServerCounters &counters,
             Notifier &notifier, int wake_fd, int64_t start_id);
    ~Delivery();  // joins; call Notifier::stop first
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;

private:
    void run();

    const Config &cfg_;
    const ServerConfig &server_;
    const DeviceTexts &texts_;
    ServerCounters &counters_;
    Notifier &notifier_;
    int wake_fd_;
    int64_t start_id_;
    std::thread thread_;
};

}  // namespace logd
