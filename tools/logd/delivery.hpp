// Delivery to one server: a thread that reads the records after the server's
// cursor from the store, renders each for the server and sends it. The cursor
// moves (and is stored) only over records the server has had: for TCP, those
// whose bytes the receiver's system acknowledged. After a broken connection the
// records after the cursor are sent again on a new one, reconnecting with a
// back-off. The stored cursor may lag behind (it is written when the store is
// free, and at the latest about once a second): a logd that is killed sends
// again what came after it, so a receiver may get a message twice then, never
// not at all. A receiver that acknowledged bytes and then lost them itself
// (it crashed before reading them) is beyond what TCP tells a sender.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "logd/config.hpp"
#include "logd/counters.hpp"
#include "logd/inbox.hpp"
#include "logd/render.hpp"
#include "logd/store.hpp"

namespace logd {

class Delivery {
public:
    // Opens the server's own connection to the store and makes sure the server
    // has a stored cursor before anything is sent: a server never seen before
    // starts at start_id (the newest record stored at that moment), and a logd
    // that dies before its first acknowledgement starts there again, not past
    // what came in meanwhile. Null with a message in *error.
    static std::unique_ptr<Delivery> open(const Config &cfg, const ServerConfig &server, const DeviceTexts &texts,
                                          ServerCounters &counters, Notifier &notifier, int wake_fd, int64_t start_id,
                                          std::string *error);
    ~Delivery();  // joins; call Notifier::stop first
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;

    void start();  // the thread

private:
    Delivery(const Config &cfg, const ServerConfig &server, const DeviceTexts &texts, ServerCounters &counters,
             Notifier &notifier, int wake_fd);
    void run();

    const Config &cfg_;
    const ServerConfig &server_;
    const DeviceTexts &texts_;
    ServerCounters &counters_;
    Notifier &notifier_;
    int wake_fd_;
    std::unique_ptr<Store> store_;
    int64_t cursor_ = 0;  // as stored when the thread starts
    std::thread thread_;
};

}  // namespace logd
