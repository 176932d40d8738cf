// The delivery thread of one server.
#include "logd/delivery.hpp"

#include <chrono>
#include <cstdio>
#include <deque>

#include "logd/ipc_protocol.hpp"
#include "logd/link.hpp"
#include "logd/store.hpp"
#include "zr_syslog.h"

namespace logd {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A record written to the link and not yet known to have arrived.
struct InFlight {
    int64_t id;
    uint64_t end;  // stream offset after its message
    bool skipped;  // no message: it has arrived when everything before it has
};

}  // namespace

std::unique_ptr<Delivery> Delivery::open(const Config &cfg, const ServerConfig &server, const DeviceTexts &texts,
                                         ServerCounters &counters, Notifier &notifier, int wake_fd, int64_t start_id,
                                         std::string *error)
{
    std::unique_ptr<Delivery> d(new Delivery(cfg, server, texts, counters, notifier, wake_fd));
    d->store_ = Store::open(cfg.store_file(), false, error);
    if (!d->store_) return nullptr;
    std::optional<int64_t> cursor = d->store_->cursor(server.name);
    if (!cursor && !d->store_->set_cursor(server.name, start_id, true)) {
        if (error) *error = "server " + server.name + ": " + d->store_->error();
        return nullptr;
    }
    d->cursor_ = cursor.value_or(start_id);
    return d;
}

Delivery::Delivery(const Config &cfg, const ServerConfig &server, const DeviceTexts &texts, ServerCounters &counters,
                   Notifier &notifier, int wake_fd)
    : cfg_(cfg), server_(server), texts_(texts), counters_(counters), notifier_(notifier), wake_fd_(wake_fd)
{
}

Delivery::~Delivery()
{
    if (thread_.joinable()) thread_.join();
}

void Delivery::start() { thread_ = std::thread([this] { run(); }); }

void Delivery::run()
{
    std::string error;
    Store *store = store_.get();
    int64_t confirmed = cursor_;
    int64_t stored_cursor = confirmed;
    Clock::time_point stored_at = Clock::now();
    counters_.cursor = confirmed;
    int64_t written = confirmed;  // the last record written to the current link
    std::deque<InFlight> in_flight;
    std::unique_ptr<Link> link = Link::make(server_);
    milliseconds backoff(cfg_.reconnect_min_ms);
    Clock::time_point retry_at{};
    bool reported_down = false;

    // Moves the cursor over what has arrived. It is stored when the store is
    // free; while the intake keeps the store busy, it waits its turn once the
    // stored cursor is a second old (or when `wait`).
    auto settle = [&](bool wait = false) {
        uint64_t acked = link->is_open() ? link->acknowledged() : 0;
        while (!in_flight.empty() && in_flight.front().end <= acked) {
            if (!in_flight.front().skipped) counters_.sent++;
            confirmed = in_flight.front().id;
            in_flight.pop_front();
        }
        counters_.cursor = confirmed;
        if (confirmed == stored_cursor) return;
        const Clock::time_point now = Clock::now();
        if (store->set_cursor(server_.name, confirmed, wait || now - stored_at >= std::chrono::seconds(1))) {
            stored_cursor = confirmed;
            stored_at = now;
        }
    };
    // Waits (bounded) for the receiver to acknowledge everything written.
    auto drain = [&](milliseconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        for (;;) {
            settle();
            if (in_flight.empty() || Clock::now() >= end || !link->is_open()) break;
            notifier_.rest(milliseconds(2));  // acknowledgements come without an event
        }
    };
    auto broken = [&] {  // the link failed: what did not arrive goes again on a new one
        settle();
        if (in_flight.empty())
            link->close();
        else
            link->abort();
        in_flight.clear();
        written = confirmed;
        retry_at = Clock::now() + backoff;
        backoff = std::min(backoff * 2, milliseconds(cfg_.reconnect_max_ms));
    };

    for (;;) {
        const uint64_t generation = notifier_.generation();
        if (notifier_.stopping()) {
            if (link->is_open()) drain(milliseconds(cfg_.stop_timeout_ms));
            settle(true);
            if (!in_flight.empty()) link->abort();  // sent again by the next logd
            break;
        }
        if (!link->is_open()) {
            const Clock::time_point now = Clock::now();
            if (now < retry_at) {
                notifier_.rest(retry_at - now);
                continue;
            }
            if (!link->open(&error)) {
                counters_.failed++;
                if (!reported_down) {
                    zr_syslog(kServerDownLogId, "logd: server %s cannot be reached: %s", server_.name.c_str(),
                              error.c_str());
                    reported_down = true;
                }
                broken();
                continue;
            }
            counters_.connects++;
            reported_down = false;
        }
        if (link->peer_closed()) {  // the receiver is going: let it have what is on the way
            drain(milliseconds(cfg_.stop_timeout_ms));
            broken();
            retry_at = Clock::now();  // it may be back at once; the back-off covers it if not
            continue;
        }

        std::vector<StoredRecord> batch = store->after(written, cfg_.delivery_batch);
        if (batch.empty()) {
            settle();
            if (in_flight.empty())
                // With a connection open, look now and then whether the receiver is going.
                notifier_.wait(generation, link->is_open() ? milliseconds(100) : milliseconds(3600000));
            else
                notifier_.rest(milliseconds(2));
            continue;
        }
        bool ok = true;
        for (const StoredRecord &r : batch) {
            const std::string msg = render_message(r.record, r.severity, server_, texts_);
            uint64_t end = in_flight.empty() ? link->acknowledged() : in_flight.back().end;
            if (msg.empty()) {
                counters_.skipped++;
                in_flight.push_back({r.id, end, true});
                written = r.id;
                continue;
            }
            if (!link->send(msg, wake_fd_, &end)) {
                counters_.failed++;
                ok = false;
                break;
            }
            in_flight.push_back({r.id, end, false});
            written = r.id;
        }
        if (ok && !link->flush(wake_fd_)) {
            counters_.failed++;
            ok = false;
        }
        if (!ok) {
            broken();
            continue;
        }
        backoff = milliseconds(cfg_.reconnect_min_ms);
        settle();
    }
}

}  // namespace logd
