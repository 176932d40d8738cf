// The intake's inbox.
#include "logd/inbox.hpp"

#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace logd {

Inbox::Inbox() : event_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Inbox::~Inbox()
{
    if (event_ >= 0) ::close(event_);
}

void Inbox::push(Incoming item)
{
    {
        std::lock_guard<std::mutex> g(lock_);
        items_.push_back(std::move(item));
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(event_, &one, sizeof one);
}

std::deque<Incoming> Inbox::take_all()
{
    // The counter is cleared before the items are taken. A push that lands in between leaves the
    // descriptor readable, at worst one wake-up for nothing; the other way round, an item could
    // wait with its signal already gone.
    uint64_t v;
    [[maybe_unused]] ssize_t r = ::read(event_, &v, sizeof v);
    std::lock_guard<std::mutex> g(lock_);
    return std::exchange(items_, {});
}

}  // namespace logd
