// Reads logd's TOML configuration over the built-in defaults. Every key is
// checked for its type and range, unknown keys are refused, and each error
// names the file, the line and the key.
#include "logd/config.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <toml++/toml.h>

namespace logd {
namespace {

// Turns TOML text into a Config in one pass that either succeeds as a whole or yields nothing.
// parse_config() starts from default_config(), and read_file() lays a Section over each table; its
// readers overwrite a field only when the key is present. Each Section remembers the keys it was
// asked for, so refuse_unknown() has to come after the last lookup. The first bad value throws a
// ConfigError, which parse_config() turns into nullopt and a message, dropping the half-filled
// Config. The functions at the end derive file paths from the finished settings.
struct ConfigError {
    std::string text;
};

std::string where(const std::string &file, const toml::source_region &src)
{
    return file + ":" + std::to_string(src.begin.line);
}

// One TOML table with its dotted name; every key read is remembered, so that
// the rest can be refused as unknown.
class Section {
public:
    // The table and the file name are held by reference and must outlive the Section; only the
    // dotted name is its own copy.
    Section(const toml::table &t, std::string name, const std::string &file) : t_(t), name_(std::move(name)), file_(file)
    {
    }

    // The line in the message is that of n, so callers pass the node closest to the mistake.
    [[noreturn]] void fail(const toml::node &n, const std::string &key, const std::string &what) const
    {
        throw ConfigError{where(file_, n.source()) + ": " + qualified(key) + ": " + what};
    }

    // The key is remembered even when the table lacks it. A lookup that bypasses find() would
    // leave its key to be refused as unknown.
    const toml::node *find(const std::string &key)
    {
        known_.insert(key);
        return t_.get(key);
    }

    // An absent key leaves out as it was, which is how the defaults survive. The other readers do
    // the same.
    void text(const std::string &key, std::string &out)
    {
        if (const toml::node *n = find(key)) {
            if (!n->is_string()) fail(*n, key, "expected a string");
            out = *n->value<std::string>();
        }
    }

    void flag(const std::string &key, bool &out)
    {
        if (const toml::node *n = find(key)) {
            if (!n->is_boolean()) fail(*n, key, "expected true or false");
            out = *n->value<bool>();
        }
    }

    // The caller's bounds must fit T.
    template <typename T>
    void number(const std::string &key, T &out, int64_t lo, int64_t hi)
    {
        if (const toml::node *n = find(key)) {
            if (!n->is_integer()) fail(*n, key, "expected an integer");
            int64_t v = *n->value<int64_t>();
            // The range is checked in 64 bits before the cast: a port of 65536 is refused here
            // instead of wrapping to 0 in a uint16_t.
            if (v < lo || v > hi)
                fail(*n, key, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
            out = static_cast<T>(v);
        }
    }

    // Null means only that the key is absent, and the caller then keeps its defaults; a value of
    // another type throws.
    const toml::table *table(const std::string &key)
    {
        const toml::node *n = find(key);
        if (!n) return nullptr;
        if (!n->is_table()) fail(*n, key, "expected a table");
        return n->as_table();
    }

    void refuse_unknown() const
    {
        for (const auto &[k, v] : t_) {
            std::string key(k.str());
            if (!known_.count(key)) fail(v, key, "unknown key");
        }
    }

    // The root table has an empty name, so its keys stand alone ("server"), while others get a
    // prefix ("delivery.batch").
    std::string qualified(const std::string &key) const { return name_.empty() ? key : name_ + "." + key; }
    const std::string &file() const { return file_; }

private:
    const toml::table &t_;
    std::string name_;
    const std::string &file_;
    std::set<std::string> known_;
};

// A name's position is its format type number, so the order matters: "default" is 0 and "ztna" is
// 5.
constexpr const char *kFormatTypeNames[] = {"default", "sgcc-s5000", "sgcc-s6000", "cucc", "sgwsm", "ztna"};

// format_type = "ztna" or 5
void read_format_type(Section &s, const std::string &key, uint16_t &out)
{
    const toml::node *n = s.find(key);
    if (!n) return;
    if (n->is_integer()) {
        int64_t v = *n->value<int64_t>();
        // Numbers are not limited to those with a name: 7 is accepted although the name table ends
        // at 5.
        if (v < 0 || v > 255) s.fail(*n, key, "expected a format type name or a number from 0 to 255");
        out = static_cast<uint16_t>(v);
        return;
    }
    // The value is empty for a node that is not a string, so a boolean ends in the same error as
    // an unknown name.
    if (auto v = n->value<std::string>()) {
        if (auto ft = format_type_from_name(*v)) {
            out = *ft;
            return;
        }
    }
    s.fail(*n, key, "expected one of default, sgcc-s5000, sgcc-s6000, cucc, sgwsm, ztna or a number");
}

// out is written only after the whole text has passed, so a refused address leaves it unchanged.
// Either separator may stand at each place, even mixed.
bool parse_mac(const std::string &text, uint8_t out[6])
{
    unsigned b[6];
    char sep[5];
    // Catches a character after the sixth byte. "00-1c-54-ab-cd-ef" fills 6 bytes and 5
    // separators, 11 in all; one more character makes 12 and is refused.
    char end;
    if (std::sscanf(text.c_str(), "%2x%c%2x%c%2x%c%2x%c%2x%c%2x%c", &b[0], &sep[0], &b[1], &sep[1], &b[2], &sep[2],
                    &b[3], &sep[3], &b[4], &sep[4], &b[5], &end) != 11)
        return false;
    for (char c : sep)
        if (c != '-' && c != ':') return false;
    for (int i = 0; i < 6; i++) out[i] = static_cast<uint8_t>(b[i]);
    return true;
}

ServerConfig read_server(const toml::table &t, size_t index, const std::string &file)
{
    Section s(t, "server[" + std::to_string(index) + "]", file);
    ServerConfig srv;
    srv.name = "server" + std::to_string(index);
    s.text("name", srv.name);
    s.text("address", srv.address);
    s.number("port", srv.port, 1, 65535);
    if (const toml::node *n = s.find("transport")) {
        auto v = n->value<std::string>();
        if (v && *v == "udp")
            srv.transport = Transport::udp;
        else if (v && *v == "tcp")
            srv.transport = Transport::tcp;
        else
            s.fail(*n, "transport", "expected \"udp\" or \"tcp\"");
    }
    s.number("facility", srv.facility, 0, 23);
    if (const toml::node *n = s.find("header_style")) {
        auto v = n->value<std::string>();
        if (v && *v == "standard")
            srv.header_style = 0;
        else if (v && *v == "compact")
            srv.header_style = 4;
        else
            s.fail(*n, "header_style", "expected \"standard\" or \"compact\"");
    }
    s.flag("rfc3339", srv.rfc3339);
    s.flag("host_tag", srv.host_tag);
    s.number("compact_id_high", srv.compact_id_high, 0, 65535);
    s.flag("short_header", srv.short_header);
    read_format_type(s, "format_type", srv.format_type);
    s.flag("standard_form", srv.standard_form);
    if (const toml::node *n = s.find("destination_key")) {
        // Only an integer is read as one: a float's conversion could overflow.
        const std::optional<int64_t> v = n->is_integer() ? n->value<int64_t>() : std::nullopt;
        if (!v || (*v != 4 && *v != 5 && *v != 11 && *v != 12))
            s.fail(*n, "destination_key", "expected 4 (the dispatch) or a threat key 5, 11 or 12");
        srv.destination_key = static_cast<uint32_t>(*v);
    }
    s.text("device_ipv4", srv.device_ipv4);
    if (srv.device_ipv4.size() >= 110) s.fail(*s.find("device_ipv4"), "device_ipv4", "longer than 109 characters");
    if (const toml::node *n = s.find("device_mac")) {
        auto v = n->value<std::string>();
        if (!n->is_string() || !parse_mac(*v, srv.device_mac))
            s.fail(*n, "device_mac", "expected six hexadecimal bytes such as \"00-1c-54-ab-cd-ef\"");
    }
    s.refuse_unknown();
    if (srv.address.empty()) throw ConfigError{where(file, t.source()) + ": " + s.qualified("address") + ": empty"};
    return srv;
}

// Tables are read in the order of this code, not of the file, so with several bad values the one
// reported need not be the first in the file.
void read_file(const toml::table &root, const std::string &file, Config &cfg)
{
    Section top(root, "", file);
    if (const toml::table *t = top.table("fifos")) {
        Section s(*t, "fifos", file);
        s.text("process", cfg.process_fifo);
        s.text("waf", cfg.waf_fifo);
        s.number("instances", cfg.instances, 0, 64);
        s.number("waftapd_instances", cfg.waftapd_instances, 0, 64);
        s.text("localdb", cfg.localdb_fifo);
        s.number("pipe_size", cfg.pipe_size, 4096, 64 * 1024 * 1024);
        if (const toml::node *n = s.find("extra")) {
            const toml::array *a = n->as_array();
            if (!a) s.fail(*n, "extra", "expected an array of paths");
            // The file's list replaces the earlier one instead of adding to it.
            cfg.extra_fifos.clear();
            for (const toml::node &e : *a) {
                if (!e.is_string()) s.fail(e, "extra", "expected an array of paths");
                cfg.extra_fifos.push_back(*e.value<std::string>());
            }
        }
        s.refuse_unknown();
    }
    if (const toml::table *t = top.table("store")) {
        Section s(*t, "store", file);
        s.text("path", cfg.store_path);
        s.number("batch_max", cfg.batch_max, 1, 1000000);
        s.refuse_unknown();
    }
    if (const toml::table *t = top.table("device")) {
        Section s(*t, "device", file);
        s.text("serial_number", cfg.device.serial_number);
        s.text("host_name", cfg.device.host_name);
        s.text("device_tag", cfg.device.device_tag);
        // Presence is tested apart from the value, because an unset prefix and an empty one
        // differ: type_prefix = "" stores an empty string, and a missing key leaves the optional
        // unset.
        if (s.find("type_prefix")) {
            std::string prefix;
            s.text("type_prefix", prefix);
            cfg.device.type_prefix = prefix;
        }
        s.number("card", cfg.device.card, 0, 254);
        s.text("platform", cfg.device.platform);
        s.refuse_unknown();
    }
    if (const toml::table *t = top.table("ipc")) {
        Section s(*t, "ipc", file);
        s.flag("enabled", cfg.ipc);
        s.text("file_service_dir", cfg.file_service_dir);
        s.refuse_unknown();
    }
    if (const toml::table *t = top.table("delivery")) {
        Section s(*t, "delivery", file);
        s.number("reconnect_min_ms", cfg.reconnect_min_ms, 1, 3600000);
        s.number("reconnect_max_ms", cfg.reconnect_max_ms, 1, 3600000);
        s.number("batch", cfg.delivery_batch, 1, 100000);
        s.number("stop_timeout_ms", cfg.stop_timeout_ms, 0, 3600000);
        s.refuse_unknown();
        // Compared after both keys are read, since either may still hold its default. A file that
        // sets only reconnect_min_ms = 60000 is refused, as the default maximum is 30000; with no
        // key to point at, the message then names the table's line.
        if (cfg.reconnect_max_ms < cfg.reconnect_min_ms)
            s.fail(t->get("reconnect_max_ms") ? *t->get("reconnect_max_ms") : static_cast<const toml::node &>(*t), "reconnect_max_ms",
                   "smaller than reconnect_min_ms");
    }
    if (const toml::node *n = top.find("server")) {
        const toml::array *a = n->as_array();
        if (!a) top.fail(*n, "server", "expected [[server]] tables");
        // Any server list in the file drops the built-in local server, and an empty array leaves
        // no servers at all. Without the key the built-in one stays.
        cfg.servers.clear();
        std::set<std::string> names;
        for (size_t i = 0; i < a->size(); i++) {
            const toml::table *t = (*a)[i].as_table();
            if (!t) top.fail((*a)[i], "server", "expected [[server]] tables");
            ServerConfig srv = read_server(*t, i, file);
            // The name may be given or made from the index; both kinds share one set.
            if (!names.insert(srv.name).second)
                throw ConfigError{where(file, t->source()) + ": server[" + std::to_string(i) +
                                  "].name: a second server named \"" + srv.name + "\""};
            cfg.servers.push_back(std::move(srv));
        }
    }
    // Has to stay last: a table looked up after this call would be refused as unknown.
    top.refuse_unknown();
}

}  // namespace

// The paths come without the $ZR_SYSLOG_ROOT prefix, and localdb_fifo is not among them. An empty
// process or waf path is left out; instances = 2 adds "/etc/logfifo_0" and "/etc/logfifo_1".
std::vector<std::string> Config::record_fifos() const
{
    std::vector<std::string> out;
    if (!process_fifo.empty()) out.push_back(process_fifo);
    if (!waf_fifo.empty()) out.push_back(waf_fifo);
    for (uint32_t i = 0; i < instances; i++) out.push_back("/etc/logfifo_" + std::to_string(i));
    for (uint32_t i = 0; i < waftapd_instances; i++) out.push_back("/etc/logfifo_waftapd" + std::to_string(i));
    for (const std::string &p : extra_fifos) out.push_back(p);
    return out;
}

Config default_config()
{
    Config cfg;
    ServerConfig local;
    local.name = "local";
    cfg.servers.push_back(local);
    return cfg;
}

// The match is exact, including case: "cucc" gives 3, "CUCC" gives nullopt.
std::optional<uint16_t> format_type_from_name(const std::string &name)
{
    for (uint16_t i = 0; i < std::size(kFormatTypeNames); i++)
        if (name == kFormatTypeNames[i]) return i;
    return std::nullopt;
}

// error may be null. The name does not have to be a file that exists, as it only appears in
// messages.
std::optional<Config> parse_config(const std::string &text, const std::string &name, std::string *error)
{
    Config cfg = default_config();
    try {
        toml::table root = toml::parse(text, name);
        read_file(root, name, cfg);
    } catch (const toml::parse_error &e) {
        if (error)
            *error = name + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return std::nullopt;
    } catch (const ConfigError &e) {
        if (error) *error = e.text;
        return std::nullopt;
    }
    return cfg;
}

std::optional<Config> load_config(const std::string &path, std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse_config(text.str(), path, error);
}

}  // namespace logd

namespace logd {

// The root is put in front as it is, with no separator added: "/tmp/r" and "/etc/logfifo" give
// "/tmp/r/etc/logfifo", so fixed has to begin with a slash. An unset or empty variable leaves the
// path unchanged.
std::string resolve_path(const std::string &fixed)
{
    const char *root = std::getenv("ZR_SYSLOG_ROOT");
    return root && *root ? std::string(root) + fixed : fixed;
}

std::string Config::store_file() const { return resolve_path(store_path); }

}  // namespace logd
