// The intake thread: reads every FIFO and the inbox, frames the FIFO bytes into
// records, stores each batch in one transaction and only then takes the stored
// bytes out of the FIFOs. Refused bytes are counted and reported (as logd's own
// log) and reading goes on at the next record.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logd/config.hpp"
#include "logd/counters.hpp"
#include "logd/fifo_source.hpp"
#include "logd/inbox.hpp"
#include "logd/store.hpp"

namespace logd {

class Intake {
public:
    // Opens the store and the FIFOs; null with a message in *error.
    static std::unique_ptr<Intake> open(const Config &cfg, Counters &counters, Inbox &inbox, Notifier &notifier,
                                        std::string *error);
    ~Intake();

    void start();
    // Ends the thread after one last pass over everything the FIFOs hold.
    void stop();

private:
    Intake(const Config &cfg, Counters &counters, Inbox &inbox, Notifier &notifier)
        : cfg_(cfg), counters_(counters), inbox_(inbox), notifier_(notifier)
    {
    }
    void run();
    // One pass: true when it stored or refused anything. undecided[i]: FIFO i ends
    // in bytes that wait for more.
    bool pass(bool idle, std::vector<bool> &undecided);
    void reconcile(FifoSource &src);

    const Config &cfg_;
    Counters &counters_;
    Inbox &inbox_;
    Notifier &notifier_;
    std::unique_ptr<Store> store_;
    std::vector<std::unique_ptr<FifoSource>> sources_;
    std::vector<uint8_t> data_;
    int stop_fd_ = -1;
    std::atomic<bool> stopping_{false};
    bool store_refusing_ = false;  // the last batch was refused (reported once per such run)
    std::thread thread_;
};

}  // namespace logd
