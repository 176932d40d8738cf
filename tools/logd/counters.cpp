// The text form of logd's counters.
#include "logd/counters.hpp"

#include <sstream>

namespace logd {

// Turns the live counters into lines of text and finds a single value in such a text again. Each
// counter is loaded on its own, with no lock over the whole, so one text can mix slightly
// different moments. A name must hold no white space, because the reader splits on it.
std::string format_counters(const Counters &c)
{
    std::ostringstream out;
    auto line = [&](const std::string &name, int64_t v) { out << name << ' ' << v << '\n'; };
    line("received", static_cast<int64_t>(c.received.load()));
    // Sums the three kinds with loads of its own, so while logd is counting the total can differ
    // from the three lines below.
    line("refused", static_cast<int64_t>(c.refused()));
    line("refused.bad_magic", static_cast<int64_t>(c.refused_bad_magic.load()));
    line("refused.bad_length", static_cast<int64_t>(c.refused_bad_length.load()));
    line("refused.truncated", static_cast<int64_t>(c.refused_truncated.load()));
    line("stored", static_cast<int64_t>(c.stored.load()));
    line("self_logs", static_cast<int64_t>(c.self_logs.load()));
    line("forwarded", static_cast<int64_t>(c.forwarded.load()));
    line("failure_summaries", static_cast<int64_t>(c.failure_summaries.load()));
    line("ipc_refused", static_cast<int64_t>(c.ipc_refused.load()));
    line("ipc_denied", static_cast<int64_t>(c.ipc_denied.load()));
    line("localdb_stored", static_cast<int64_t>(c.localdb_stored.load()));
    line("last_id", c.last_id.load());
    for (const auto &[name, s] : c.servers) {
        const std::string p = "server." + name + ".";
        line(p + "sent", static_cast<int64_t>(s.sent.load()));
        line(p + "failed", static_cast<int64_t>(s.failed.load()));
        line(p + "skipped", static_cast<int64_t>(s.skipped.load()));
        line(p + "connects", static_cast<int64_t>(s.connects.load()));
        line(p + "cursor", s.cursor.load());
    }
    return out.str();
}

std::optional<int64_t> counter_value(const std::string &text, const std::string &name)
{
    std::istringstream in(text);
    std::string key;
    int64_t v;
    // Ends with the text or at the first value that is not a number. The whole key must match:
    // "refused" does not find "refused.truncated".
    while (in >> key >> v)
        if (key == name) return v;
    return std::nullopt;
}

}  // namespace logd
