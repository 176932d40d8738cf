// zrlog: send test logs, decode record files and FIFO captures, query, render
// and follow logd's store, and read the counters of running processes.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "ipc_request.hpp"
#include "logd/config.hpp"
#include "logd/framer.hpp"
#include "logd/ipc_protocol.hpp"
#include "logd/record_fields.hpp"
#include "logd/render.hpp"
#include "logd/store.hpp"
#include "progress.hpp"
#include "zr_syslog.h"

namespace {

// Base 0 lets std::stoul pick the base from the prefix: "0x10" gives 16, "010" gives 8 and "10"
// gives 10. Text that does not start with a number makes it throw.
uint32_t parse_u32(const std::string &s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 0)); }

// stored is null for a record that comes from a file and so has no row. rec is a view: the caller
// keeps the bytes alive for the call.
void print_record(const logd::StoredRecord *stored, std::span<const uint8_t> rec, bool json)
{
    logd::Fields f = logd::record_fields(rec);
    if (stored) {
        // Inserted at the front, so what the store adds comes before the fields read from the
        // record itself. The severity logd reports has a key of its own and stands beside whatever
        // the header says.
        f.insert(f.begin(), {{"id", std::to_string(stored->id)},
                             {"source", stored->source},
                             {"reported_severity", std::to_string(stored->severity)}});
    }
    if (json)
        std::cout << logd::fields_json(f) << "\n";
    else
        std::cout << logd::fields_text(f) << "\n";
}

// Prints the failure itself, so a caller that gets null has only to return. The read-only open
// means that a mistyped path ends in a message and not in a new, empty database.
std::unique_ptr<logd::Store> open_store(const std::string &db, std::string &error)
{
    auto s = logd::Store::open(db, true, &error);
    if (!s) std::cerr << "zrlog: " << error << "\n";
    return s;
}

// An empty path means the option was not given and yields the built-in defaults. A load failure is
// already printed when the empty optional comes back.
std::optional<logd::Config> config_for(const std::string &path)
{
    if (path.empty()) return logd::default_config();
    std::string error;
    auto cfg = logd::load_config(path, &error);
    if (!cfg) std::cerr << "zrlog: " << error << "\n";
    return cfg;
}

}  // namespace

// The options are bound to local variables by reference, so these are declared before the parse
// and read after it. Failures found after the parse return 1.
int main(int argc, char **argv)
{
    CLI::App app{"zrlog: test logs, record files, logd's store and counters"};
    app.require_subcommand(1);
    std::string default_db = logd::default_config().store_file();

    // ---- send ----
    auto *send = app.add_subcommand("send", "send logs through the library to the log FIFO");
    std::string send_id, send_text;
    uint32_t send_format = 0, send_module = 25, send_count = 1;
    uint16_t send_vsys = 0;
    send->add_option("--id", send_id, "log id (0x...)")->required();
    send->add_option("--format-type", send_format, "format type stamped into the record");
    send->add_option("--vsys", send_vsys, "virtual system id");
    send->add_option("--module", send_module, "module id the sender initialises with");
    send->add_option("--count", send_count, "how many (the text gets \" #n\" when more than one)");
    send->add_option("text", send_text, "message text")->required();

    // ---- decode ----
    auto *decode = app.add_subcommand("decode", "decode a record file or a FIFO capture into named fields");
    std::string decode_file;
    bool decode_json = false;
    decode->add_option("file", decode_file, "file of records as they travel on the FIFO")->required();
    decode->add_flag("--json", decode_json, "one JSON object per record");

    // ---- query ----
    auto *query = app.add_subcommand("query", "records of logd's store");
    // Shared by query, render and tail, of which one run has just one. It starts from the default
    // configuration, so a file given to render with --config does not move the store; --db does.
    std::string db = default_db;
    // CLI11 writes to the optional members just for options that were given; the others stay unset
    // and do not filter.
    logd::Query q;
    std::string q_id;
    bool query_json = false;
    query->add_option("--db", db, "the store");
    query->add_option("--since", q.since, "timestamp at least (seconds)");
    query->add_option("--until", q.until, "timestamp at most (seconds)");
    query->add_option("--id", q_id, "log id");
    query->add_option("--type", q.log_type, "log type");
    query->add_option("--severity", q.max_severity, "severity at most");
    query->add_option("--after", q.after_id, "row ids after this one");
    query->add_option("--limit", q.limit, "at most this many");
    query->add_flag("--json", query_json, "one JSON object per record");

    // ---- render ----
    auto *render = app.add_subcommand("render", "a stored record as a server receives it");
    int64_t render_row = 0;
    std::string render_config, render_server, render_format;
    uint32_t render_key = 4;
    bool render_rfc3339 = false, render_compact = false;
    render->add_option("--db", db, "the store");
    render->add_option("row", render_row, "row id of the record")->required();
    render->add_option("--config", render_config, "logd configuration with the servers");
    render->add_option("--server", render_server, "server of the configuration");
    render->add_option("--format-type", render_format, "format type of an ad-hoc server (name or number)");
    render->add_option("--key", render_key, "destination key: 4, or 5, 11, 12 for the threat forms");
    render->add_flag("--rfc3339", render_rfc3339, "RFC 3339 time in the header");
    render->add_flag("--compact", render_compact, "the compact header");

    // ---- tail ----
    auto *tail = app.add_subcommand("tail", "follow the store as records arrive");
    bool tail_json = false, tail_all = false;
    tail->add_option("--db", db, "the store");
    tail->add_flag("--json", tail_json, "one JSON object per record");
    tail->add_flag("--all", tail_all, "start with the oldest record");

    // ---- counters / stats ----
    auto *counters = app.add_subcommand("counters", "send and drop counters of a running process");
    uint32_t c_app = 4, c_card = 0, c_type = logd::kCounterMsg;
    bool c_clear = false;
    counters->add_option("--app-id", c_app, "IPC application identity of the process");
    counters->add_option("--card", c_card, "card number (0: this card)");
    counters->add_option("--type", c_type, "message type its counter handler takes");
    counters->add_flag("--clear", c_clear, "clear them");
    auto *stats = app.add_subcommand("stats", "logd's own counters");
    uint32_t s_card = 0;
    stats->add_option("--card", s_card, "card number (0: this card)");

    // Returns from main on a parse error or a help request, so the code below sees parsed options
    // and exactly one chosen subcommand.
    CLI11_PARSE(app, argc, argv);
    std::string error;

    if (*send) {
        zr_syslog_init(static_cast<int>(send_module));
        // Tested before any message is built: without the FIFO the run ends here instead of
        // counting every message as failed.
        if (log_fifo < 0) {
            std::cerr << "zrlog: no log FIFO at " << log_fifo_path << " (is logd running?)\n";
            return 1;
        }
        const uint32_t id = parse_u32(send_id);
        if (zr_syslog_loopup_log_format_cb(id)) {  // it would read arguments a text does not give
            std::fprintf(stderr,
                         "zrlog: log id 0x%08x is formatted by its family from its own arguments; send takes log ids "
                         "of plain text (docs/log-ids.md lists the others)\n",
                         id);
            return 1;
        }
        // Shows nothing below 1000 messages or when standard error is no terminal. For 1000 the
        // step is 1000 / 100 + 1 = 11, so it redraws at 11, 22 and so on to 990, then at 1000.
        zrlog::Progress progress("sent", send_count);
        uint32_t failed = 0;
        for (uint32_t i = 1; i <= send_count; i++) {
            // With a count of 3, "up" goes out as "up #1", "up #2" and "up #3"; a single message
            // keeps its text unchanged.
            std::string text = send_count > 1 ? send_text + " #" + std::to_string(i) : send_text;
            // The text is passed as an argument to "%s", so a percent sign in it is sent as it is
            // and not read as a conversion.
            int r = zr_vsyslog_with_format_type(send_vsys, send_format, id, "%s", text.c_str());
            // The comparison adds 0 or 1, and a return of 0 counts as a failure too. The loop goes
            // on after one; the exit code tells at the end whether there were any.
            failed += r <= 0;
            progress.step(i);
        }
        std::cout << "sent " << send_count - failed << " of " << send_count << " to " << log_fifo_path << "\n";
        return failed ? 1 : 0;
    }
    if (*decode) {
        std::ifstream in(decode_file, std::ios::binary);
        if (!in) {
            std::cerr << "zrlog: cannot read " << decode_file << "\n";
            return 1;
        }
        // The extra parentheses keep this from being read as a function declaration. The whole
        // file stays in memory because the frames found below hold offsets into it, not copies.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        logd::Scan s = logd::scan_stream(logd::kLogRecords, bytes, true, true);
        zrlog::Progress progress("decoded", s.records.size());
        uint64_t n = 0;
        for (const logd::Frame &f : s.records) {
            print_record(nullptr, std::span(bytes).subspan(f.offset, f.length), decode_json);
            progress.step(++n);
        }
        // Refused stretches and the totals go to standard error, which leaves standard output with
        // nothing but records, fit for piping as JSON. They do not change the exit code.
        for (const logd::Refused &r : s.refused)
            std::cerr << "zrlog: refused " << r.length << " bytes at offset " << r.offset << "\n";
        std::cerr << s.records.size() << " record(s), " << s.refused.size() << " refused\n";
        return 0;
    }
    if (*query || *render || *tail) {
        auto store = open_store(db, error);
        if (!store) return 1;
        if (*query) {
            // Tested as text, so that "--id 0" still filters for log id 0 while a missing option
            // does not filter.
            if (!q_id.empty()) q.log_id = parse_u32(q_id);
            for (const logd::StoredRecord &r : store->query(q)) print_record(&r, r.record, query_json);
            return 0;
        }
        if (*render) {
            auto rec = store->get(render_row);
            if (!rec) {
                std::cerr << "zrlog: no record " << render_row << "\n";
                return 1;
            }
            // Loaded for an ad-hoc server as well, since the device texts used below come from it.
            auto cfg = config_for(render_config);
            if (!cfg) return 1;
            std::vector<logd::ServerConfig> servers;
            // --server wins, even over --format-type. A --config alone renders for every server in
            // it. Anything else makes one ad-hoc server, so --config with --format-type uses that
            // file just for its device texts.
            if (!render_server.empty()) {
                for (const auto &s : cfg->servers)
                    if (s.name == render_server) servers.push_back(s);
                if (servers.empty()) {
                    std::cerr << "zrlog: no server " << render_server << "\n";
                    return 1;
                }
            } else if (!render_config.empty() && render_format.empty()) {
                servers = cfg->servers;
            } else {
                // --key, --rfc3339 and --compact take effect here alone; servers from a
                // configuration keep their own settings.
                logd::ServerConfig s;
                s.name = "ad-hoc";
                if (!render_format.empty()) {
                    // Tried as a name first, then as a number. Without --format-type the member
                    // keeps the default of ServerConfig.
                    auto ft = logd::format_type_from_name(render_format);
                    s.format_type = ft ? *ft : static_cast<uint16_t>(parse_u32(render_format));
                }
                s.destination_key = render_key;
                s.rfc3339 = render_rfc3339;
                s.header_style = render_compact ? 4 : 0;
                servers.push_back(s);
            }
            zr_syslog_init(4);
            const logd::DeviceTexts texts = logd::device_texts(cfg->device);
            for (const auto &s : servers) {
                // Takes the severity stored with the row, the one logd reports. An empty result is
                // shown as a note, so a server without a message still has its line.
                std::string m = logd::render_message(rec->record, rec->severity, s, texts);
                std::cout << s.name << ": " << (m.empty() ? "(no message for this server)" : m) << "\n";
            }
            return 0;
        }
        // tail: the store is polled; new rows are printed as they come.
        int64_t last = tail_all ? 0 : store->last_id();
        // Runs until the process is stopped from outside. last is overwritten row by row, which
        // relies on after() giving rows in rising id order; otherwise rows would be repeated or
        // skipped.
        for (;;) {
            // A backlog of 2500 rows comes as 1000, 1000 and 500 without a pause; the 0.2 second
            // sleep follows an empty result only.
            auto rows = store->after(last, 1000);
            for (const auto &r : rows) {
                print_record(&r, r.record, tail_json);
                last = r.id;
            }
            // Output to a pipe is buffered in blocks, so without this a reader would get the
            // records late.
            std::cout.flush();
            if (rows.empty()) ::usleep(200000);
        }
    }
    if (*counters) {
        // The request is a single byte: 1 clears the counters, 0 reads them.
        std::vector<uint8_t> req{static_cast<uint8_t>(c_clear ? 1 : 0)}, reply;
        if (!zrlog::ipc_request(c_card, c_app, c_type, req, reply, &error)) {
            std::cerr << "zrlog: " << error << "\n";
            return 1;
        }
        if (c_clear) {
            std::cout << "cleared\n";
            return 0;
        }
        // The reply is a 4-byte count followed by that many counter structs back to back, in the
        // sender's own memory layout. A reply shorter than 4 bytes leaves the count at 0.
        uint32_t count = 0;
        if (reply.size() >= 4) std::memcpy(&count, reply.data(), 4);
        if (count == 0) std::cout << "no counters: that process keeps none\n";
        // Bounded by the count and by the bytes received: if the count says 3 but the reply ends
        // inside the third struct, two are printed.
        for (uint32_t i = 0; i < count && 4 + (i + 1) * sizeof(zr_syslog_log_counter_t) <= reply.size(); i++) {
            zr_syslog_log_counter_t c;
            // Copied out because the bytes in the reply need not be aligned for the struct.
            std::memcpy(&c, reply.data() + 4 + i * sizeof c, sizeof c);
            // The precision from strnlen stops the read at the end of the array when a name fills
            // it without a terminating zero.
            std::printf("%-32.*s sent %llu dropped %llu\n", static_cast<int>(strnlen(c.name, sizeof c.name)), c.name,
                        static_cast<unsigned long long>(c.send_count), static_cast<unsigned long long>(c.drop_count));
        }
        return 0;
    }
    if (*stats) {
        std::vector<uint8_t> reply;
        if (!zrlog::ipc_request(s_card, logd::kLogDaemonService, logd::kStatsMsg, {}, reply, &error)) {
            std::cerr << "zrlog: " << error << "\n";
            return 1;
        }
        // The reply is text already, printed as received with no newline added.
        std::cout << std::string(reply.begin(), reply.end());
        return 0;
    }
    return 0;
}
