// logd's configuration: the FIFOs it reads, its store, the device identity it
// stamps into remote messages, its IPC services and the remote servers. The
// defaults serve without a file; a file replaces only the keys it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace logd {

enum class Transport { udp, tcp };

struct ServerConfig {
    std::string name;
    std::string address = "127.0.0.1";
    uint16_t port = 514;
    Transport transport = Transport::udp;
    uint32_t facility = 16;          // priority = facility * 8 + severity
    uint32_t header_style = 0;       // 4: the compact header
    bool rfc3339 = false;            // header flag bit 0
    bool host_tag = false;           // header flag bit 1
    uint32_t compact_id_high = 0;
    bool short_header = false;
    uint16_t format_type = 0;        // the server's format type (0 default, 1 S5000, 2 S6000, 3 CUCC, 4 SGWSM, 5 ZTNA)
    bool standard_form = false;      // plain records may go to a server with a format type in the standard form
    uint32_t destination_key = 4;    // 4: the dispatch; 5, 11, 12: the threat forms
    std::string device_ipv4;
    uint8_t device_mac[6] = {0, 0, 0, 0, 0, 0};
};

struct DeviceConfig {
    std::string serial_number = "ZR0000000000";
    std::string host_name = "zr-device";
    std::string device_tag = "logd";
    std::optional<std::string> type_prefix;  // unset: the company prefix ("<company>#")
    uint32_t card = 1;                       // this card's IPC card number (the master card: slot 0 + 1)
    std::string platform;                    // device profile settings ("key=value,...")
};

struct Config {
    // FIFOs of log records, fixed paths under $ZR_SYSLOG_ROOT.
    std::string process_fifo = "/etc/logfifo";
    std::string waf_fifo = "/etc/logfifo_wafd";
    uint32_t instances = 0;          // "/etc/logfifo_<n>", n < instances
    uint32_t waftapd_instances = 0;  // "/etc/logfifo_waftapd<n>"
    std::vector<std::string> extra_fifos;
    std::string localdb_fifo = "/etc/logfifo_localdb";  // local-database messages; "" reads none
    uint32_t pipe_size = 1048576;    // each FIFO's pipe buffer

    std::string store_path = "/var/lib/logd/logd.db";
    uint32_t batch_max = 4096;       // records per store transaction

    DeviceConfig device;

    bool ipc = true;
    std::string file_service_dir = "/flash/log";  // "" serves no files

    uint32_t reconnect_min_ms = 100;
    uint32_t reconnect_max_ms = 30000;
    uint32_t delivery_batch = 512;   // records read per delivery round
    uint32_t stop_timeout_ms = 3000; // at SIGTERM: the longest wait for TCP receivers to acknowledge

    std::vector<ServerConfig> servers;

    // The store file: store_path under $ZR_SYSLOG_ROOT.
    std::string store_file() const;
    // Every record FIFO, in reading order.
    std::vector<std::string> record_fifos() const;
};

// The built-in configuration: the FIFOs, the store and one UDP server on the
// local syslog port.
Config default_config();

// Loads a TOML file over the defaults. On failure, nullopt and *error names the
// file, the line and the key ("logd.toml:12: server[0].port: ...").
std::optional<Config> load_config(const std::string &path, std::string *error);
// The same for a text already read (name is used in messages).
std::optional<Config> parse_config(const std::string &text, const std::string &name, std::string *error);

// A fixed path ("/etc/logfifo") under $ZR_SYSLOG_ROOT.
std::string resolve_path(const std::string &fixed);

// Names of the format types, as the configuration writes them.
std::optional<uint16_t> format_type_from_name(const std::string &name);

}  // namespace logd
