// What reaches the intake thread besides the FIFOs: logd's own logs and the
// records that came over IPC. Any thread may push; the intake thread is woken
// through an eventfd and takes everything at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace logd {

struct Incoming {
    std::vector<uint8_t> record;
    std::string source;
    bool sender_sets_severity = false;
};

class Inbox {
public:
    Inbox();
    ~Inbox();
    Inbox(const Inbox &) = delete;
    Inbox &operator=(const Inbox &) = delete;

    int fd() const { return event_; }  // readable while something waits
    void push(Incoming item);
    std::deque<Incoming> take_all();

private:
    int event_;
    std::mutex lock_;
    std::deque<Incoming> items_;
};

// Tells the delivery threads that records were stored, or that they are to stop.
class Notifier {
public:
    void stored()
    {
        {
            std::lock_guard<std::mutex> g(lock_);
            generation_++;
        }
        cv_.notify_all();
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> g(lock_);
            stopping_ = true;
        }
        cv_.notify_all();
    }
    bool stopping()
    {
        std::lock_guard<std::mutex> g(lock_);
        return stopping_;
    }
    uint64_t generation()
    {
        std::lock_guard<std::mutex> g(lock_);
        return generation_;
    }
    // Waits for the time-out or a stop, whichever comes first.
    template <typename Duration>
    void rest(Duration timeout)
    {
        std::unique_lock<std::mutex> g(lock_);
        cv_.wait_for(g, timeout, [&] { return stopping_; });
    }
    // Waits until a store after `seen`, a stop, or the time-out (negative: none).
    template <typename Duration>
    void wait(uint64_t seen, Duration timeout)
    {
        std::unique_lock<std::mutex> g(lock_);
        cv_.wait_for(g, timeout, [&] { return stopping_ || generation_ != seen; });
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    uint64_t generation_ = 0;
    bool stopping_ = false;
};

}  // namespace logd
