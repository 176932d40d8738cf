// The demo's remote servers: one per form logd renders for (the server format
// types and the threat destination keys), each with a loopback receiver, and the
// logd configuration that names them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct DemoServer {
    const char *name;      // the [[server]] name
    bool tcp;              // TCP with octet counting, else UDP
    const char *settings;  // its [[server]] keys that choose the form
    const char *shows;     // what it receives, in words
};

inline constexpr DemoServer kDemoServers[] = {
    {"default", true, "format_type = \"default\"\n",
     "format type default: every log without a format of its own, behind the common header"},
    {"sgcc-s5000", false, "format_type = \"sgcc-s5000\"\n", "SGCC S5000: the logs that have an S5000 form"},
    {"sgcc-s6000", false, "format_type = \"sgcc-s6000\"\n",
     "SGCC S6000 (\"guodian\"): the logs that have an S6000 form, records made for S6000"},
    {"cucc", false, "format_type = \"cucc\"\n", "CUCC: the logs that have a CUCC form"},
    {"ztna", false, "format_type = \"ztna\"\n", "ZTNA: the logs that have a ZTNA form"},
    {"partner", false, "destination_key = 12\n",
     "destination key 12: the partner's key=value form of session logs, threat logs as key=value"},
    {"threat-block", false, "destination_key = 5\n", "destination key 5: threat logs as labelled lines"},
    {"threat-header", false, "destination_key = 11\n",
     "destination key 11: threat logs as labelled lines behind the common header"},
};

// logd's configuration with kDemoServers at these receiver ports (in order).
std::string logd_config(const std::vector<uint16_t> &ports);

}  // namespace demo
