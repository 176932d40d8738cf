/*
 * Builds logd's configuration as one string: fixed sections first, then a [[server]] block per
 * demo server, paired with its port by index.
 */
#include "demo_servers.hpp"

namespace demo {

std::string logd_config(const std::vector<uint16_t> &ports)
{
    std::string c = "# The demo's logd: its device identity in every header, one server per receiver.\n"
                    "[device]\nserial_number = \"SN2026DEMO\"\nhost_name = \"fw-demo\"\ndevice_tag = \"demo\"\n"
                    "[ipc]\nfile_service_dir = \"\"\n"
                    "[delivery]\nreconnect_min_ms = 10\nreconnect_max_ms = 200\n";
    // The shorter list sets the count: three ports configure the first three servers, none leaves
    // only the fixed sections.
    for (size_t i = 0; i < std::size(kDemoServers) && i < ports.size(); i++) {
        const DemoServer &s = kDemoServers[i];
        // The settings text must end in its own newline, since nothing is added after it.
        c += "\n[[server]]\nname = \"" + std::string(s.name) + "\"\naddress = \"127.0.0.1\"\nport = " +
             std::to_string(ports[i]) + "\ntransport = \"" + (s.tcp ? "tcp" : "udp") + "\"\n" +
             "facility = 23\ndevice_ipv4 = \"192.0.2.1\"\ndevice_mac = \"00-1c-54-ab-cd-ef\"\n" + s.settings;
    }
    return c;
}

}  // namespace demo
