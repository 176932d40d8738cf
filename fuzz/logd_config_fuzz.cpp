// logd's configuration parser over arbitrary text: toml++'s parser (the shared
// library logd runs) and logd's check of every key. No exception
// may escape; a refused text comes back as an error that names the file and a
// line of the text ("logd.toml:<line>: ..."); an accepted one holds only values
// in the ranges logd checks for.
//
// Covers: logd::parse_config (toml::parse and every key of [fifos], [store],
// [device], [ipc], [delivery] and [[server]]: types, ranges, names of format
// types, transports and header styles, MAC texts, unknown keys, repeated
// server names), logd::format_type_from_name, logd::default_config.
//
// Input: the text of a configuration file. Seeds: the example file, the
// built-in default (an empty file) and variants; fuzz/logd_config.dict holds
// the key names and values.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

#include "logd/config.hpp"

namespace {

[[noreturn]] void fail(const std::string &what, const std::string &detail)
{
    std::fprintf(stderr, "logd config: %s: %s\n", what.c_str(), detail.c_str());
    std::abort();
}

// "logd.toml:<line>: <what>", the line one of the text's (or the line after its
// last, where the parser ran out of text).
void check_error(const std::string &error, const std::string &text)
{
    const std::string prefix = "logd.toml:";
    if (error.compare(0, prefix.size(), prefix) != 0) fail("an error that does not name the file", error);
    size_t p = prefix.size(), line = 0;
    while (p < error.size() && error[p] >= '0' && error[p] <= '9' && line < 1000000)
        line = line * 10 + static_cast<size_t>(error[p++] - '0');
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (p == prefix.size() || line == 0 || line > lines + 1) fail("an error without a line of the text", error);
    if (error.compare(p, 2, ": ") != 0 || error.size() <= p + 2) fail("an error that says nothing", error);
}

void check_server(const logd::ServerConfig &s)
{
    if (s.address.empty()) fail("a server without an address", s.name);
    if (s.port == 0) fail("a server on port 0", s.name);
    if (s.facility > 23) fail("a facility above 23", s.name);
    if (s.header_style != 0 && s.header_style != 4) fail("an unknown header style", s.name);
    if (s.compact_id_high > 65535) fail("a compact identifier above 16 bits", s.name);
    if (s.format_type > 255) fail("a format type above 255", s.name);
    if (s.destination_key != 4 && s.destination_key != 5 && s.destination_key != 11 && s.destination_key != 12)
        fail("an unknown destination key", s.name);
    if (s.device_ipv4.size() >= 110) fail("a device address longer than its field", s.name);
}

void check_accepted(const logd::Config &c)
{
    if (c.instances > 64 || c.waftapd_instances > 64) fail("more than 64 instances", "");
    if (c.pipe_size < 4096 || c.pipe_size > 64u * 1024 * 1024) fail("a pipe size out of range", "");
    if (c.batch_max < 1 || c.batch_max > 1000000) fail("a batch size out of range", "");
    if (c.device.card > 254) fail("a card number above 254", "");
    if (c.reconnect_min_ms < 1 || c.reconnect_max_ms < c.reconnect_min_ms || c.reconnect_max_ms > 3600000)
        fail("reconnection waits out of order", "");
    if (c.delivery_batch < 1 || c.delivery_batch > 100000 || c.stop_timeout_ms > 3600000)
        fail("delivery settings out of range", "");
    std::set<std::string> names;
    for (const logd::ServerConfig &s : c.servers) {
        check_server(s);
        if (!names.insert(s.name).second) fail("two servers of one name", s.name);
    }
    (void)c.record_fifos();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;
    std::optional<logd::Config> cfg;
    try {
        cfg = logd::parse_config(text, "logd.toml", &error);
    } catch (const std::exception &e) {
        fail("an exception escaped", e.what());
    } catch (...) {
        fail("an exception escaped", "not a std::exception");
    }
    if (cfg) {
        if (!error.empty()) fail("an accepted text with an error", error);
        check_accepted(*cfg);
    } else {
        check_error(error, text);
    }
    return 0;
}
