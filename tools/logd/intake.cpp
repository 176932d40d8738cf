// Reading, framing and storing.
#include "logd/intake.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "logd/ipc_protocol.hpp"
#include "logd/render.hpp"
#include "zr_syslog.h"

namespace logd {
namespace {

constexpr int kIdleMs = 100;  // an undecided end is decided after this long without new bytes

const char *refusal_name(Refusal r)
{
    switch (r) {
    case Refusal::bad_magic:
        return "bad magic";
    case Refusal::bad_length:
        return "length out of range";
    case Refusal::truncated:
        return "truncated";
    }
    return "";
}

}  // namespace

std::unique_ptr<Intake> Intake::open(const Config &cfg, Counters &counters, Inbox &inbox, Notifier &notifier,
                                     std::string *error)
{
    std::unique_ptr<Intake> in(new Intake(cfg, counters, inbox, notifier));
    in->store_ = Store::open(cfg.store_file(), false, error);
    if (!in->store_) return nullptr;
    for (const std::string &path : cfg.record_fifos()) {
        auto src = FifoSource::open(path, kLogRecords, cfg.pipe_size, error);
        if (!src) return nullptr;
        in->sources_.push_back(std::move(src));
    }
    if (!cfg.localdb_fifo.empty()) {
        auto src = FifoSource::open(cfg.localdb_fifo, kLocaldbMessages, cfg.pipe_size, error);
        if (!src) return nullptr;
        in->sources_.push_back(std::move(src));
    }
    for (auto &src : in->sources_) in->reconcile(*src);
    in->stop_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    counters.last_id = in->store_->last_id();
    return in;
}

Intake::~Intake()
{
    stop();
    if (stop_fd_ >= 0) ::close(stop_fd_);
}

// A batch stored just before logd ended may still be in its FIFO: it is the
// same bytes, from the start. Those are taken out without storing them again.
void Intake::reconcile(FifoSource &src)
{
    std::optional<IntakeMark> m = store_->mark(src.name());
    if (!m || m->length == 0 || !src.peek(data_) || data_.size() < m->length) return;
    if (hash_bytes(std::span(data_).first(m->length)) == m->hash) src.consume(m->length);
}

void Intake::start() { thread_ = std::thread([this] { run(); }); }

void Intake::stop()
{
    if (!thread_.joinable()) return;
    stopping_ = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(stop_fd_, &one, sizeof one);
    thread_.join();
}

void Intake::run()
{
    std::vector<pollfd> fds;
    for (auto &src : sources_) fds.push_back({src->fd(), POLLIN, 0});
    fds.push_back({inbox_.fd(), POLLIN, 0});
    fds.push_back({stop_fd_, POLLIN, 0});
    std::vector<bool> undecided(sources_.size(), false);
    for (;;) {
        if (store_refusing_) {  // the next try after a pause, not at once
            pollfd pause{stop_fd_, POLLIN, 0};
            ::poll(&pause, 1, kIdleMs);
        }
        // A FIFO whose unread end waits for more stays readable: it is left out of
        // the wait, and looked at again when the wait runs out.
        bool any = false;
        for (size_t i = 0; i < sources_.size(); i++) {
            fds[i].fd = undecided[i] ? -1 : sources_[i]->fd();
            any |= undecided[i];
        }
        int r = ::poll(fds.data(), fds.size(), any ? kIdleMs : -1);
        const bool idle = r == 0;
        if (stopping_) break;
        while (pass(idle, undecided) && !stopping_) {
        }
    }
    // Everything the FIFOs hold now is read and stored before the thread ends.
    while (pass(true, undecided)) {
    }
}

bool Intake::pass(bool idle, std::vector<bool> &undecided)
{
    struct Taken {
        FifoSource *src;
        std::vector<uint8_t> bytes;
        Scan scan;
    };
    std::vector<Taken> taken;
    size_t records = 0;
    for (size_t i = 0; i < sources_.size(); i++) {
        auto &src = sources_[i];
        undecided[i] = false;
        if (records >= cfg_.batch_max) break;
        if (!src->peek(data_) || data_.empty()) continue;
        const bool full = data_.size() >= src->capacity();
        Scan s = scan_stream(src->framing(), data_, idle, full);
        keep_records(s, cfg_.batch_max - records);  // the rest waits for the next transaction
        undecided[i] = s.consumed < data_.size();
        if (s.consumed == 0) continue;
        records += s.records.size();
        taken.push_back({src.get(), std::vector<uint8_t>(data_.begin(), data_.begin() + s.consumed), std::move(s)});
    }
    std::deque<Incoming> inbox = inbox_.take_all();
    if (taken.empty() && inbox.empty()) return false;

    const int64_t now = static_cast<int64_t>(::time(nullptr));
    uint64_t stored = 0, localdb = 0, self = 0, forwarded = 0, summaries = 0;
    bool ok = store_->begin();
    for (const Taken &t : taken) {
        const bool is_localdb = &t.src->framing() == &kLocaldbMessages;
        for (const Frame &f : t.scan.records) {
            std::span<const uint8_t> rec(t.bytes.data() + f.offset, f.length);
            if (is_localdb) {
                ok = ok && store_->add_localdb(rec, t.src->name(), now);
                localdb++;
            } else {
                ok = ok && store_->add_record(rec, reported_severity(rec, false), t.src->name(), now);
                stored++;
            }
        }
    }
    for (const Incoming &in : inbox) {
        ok = ok && store_->add_record(in.record, reported_severity(in.record, in.sender_sets_severity), in.source, now);
        stored++;
        if (in.source == "self")
            self++;
        else if (in.source == "ipc:7")
            summaries++;
        else
            forwarded++;
    }
    // The marks say what this transaction took from every FIFO (nothing, for most).
    for (auto &src : sources_) {
        IntakeMark m{src->name(), 0, 0};
        for (const Taken &t : taken)
            if (t.src == src.get()) m = {src->name(), t.bytes.size(), hash_bytes(t.bytes)};
        ok = ok && store_->set_mark(m);
    }
    if (!ok || !store_->commit()) {
        const std::string why = store_->error();
        const size_t batch = records + inbox.size();
        store_->rollback();
        for (Incoming &in : inbox) inbox_.push(std::move(in));  // tried again with the next batch
        // Said once while the store keeps refusing; the log is stored when it takes batches again.
        if (!store_refusing_) {
            std::fprintf(stderr, "logd: the store refused a batch: %s\n", why.c_str());
            zr_syslog(kStoreFailedLogId, "logd: the store refused a batch of %zu record(s), kept to be stored again: %s",
                      batch, why.c_str());
        }
        store_refusing_ = true;
        return false;  // the FIFO bytes stay where they are
    }
    store_refusing_ = false;
    for (Taken &t : taken) t.src->consume(t.bytes.size());
    // The newest id first: whoever sees the counts below grown finds their records stored.
    counters_.last_id = store_->last_id();

    for (const Taken &t : taken) {
        counters_.received += &t.src->framing() == &kLogRecords ? t.scan.records.size() : 0;
        for (const Refused &x : t.scan.refused) {
            (x.kind == Refusal::bad_magic    ? counters_.refused_bad_magic
             : x.kind == Refusal::bad_length ? counters_.refused_bad_length
                                             : counters_.refused_truncated)++;
        }
    }
    counters_.stored += stored;
    counters_.localdb_stored += localdb;
    counters_.self_logs += self;
    counters_.forwarded += forwarded;
    counters_.failure_summaries += summaries;
    notifier_.stored();
    // Reported as logd's own log, one per kind and FIFO per batch (it is stored with the next one).
    for (const Taken &t : taken) {
        for (Refusal kind : {Refusal::bad_magic, Refusal::bad_length, Refusal::truncated}) {
            size_t n = 0, bytes = 0;
            for (const Refused &x : t.scan.refused)
                if (x.kind == kind) n++, bytes += x.length;
            if (n)
                zr_syslog(kRefusedRecordsLogId, "logd: %s: refused %zu record(s), %zu bytes: %s", t.src->name().c_str(),
                          n, bytes, refusal_name(kind));
        }
    }
    return true;
}

}  // namespace logd
