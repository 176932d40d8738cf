// The device profile: what kind of device this is and the identity texts it
// reports. One immutable snapshot is current at a time; readers load it with a
// single atomic read and no lock, so the predicates are cheap on hot paths.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr::platform {

// Yes/no properties, one per zr_is_* predicate. The settings key is the
// predicate's name without "zr_is_" and "_platform".
enum class Flag : uint8_t {
    waf, adc, lb, ids, nips, vfw, mcpu, firewall, a_firewall, gantry, dune, pell, mira,
    lyra_firewall, orca_firewall, oihygon_firewall, phytium_firewall, mcpu_Q9900_series_hardware,
    support_harddisk_db, vfw_customer_orlan,
    count
};

enum class Number : uint8_t {
    platform_type, oemid, mcp_slot, app_id, system_language, ui_language, card,
    count
};

enum class Text : uint8_t {
    long_name, company, software_version, admin_user, ip_addr,
    count
};

struct Profile {
    std::array<bool, static_cast<size_t>(Flag::count)> flags{};
    std::array<int64_t, static_cast<size_t>(Number::count)> numbers{};
    std::array<std::string, static_cast<size_t>(Text::count)> texts;

    bool flag(Flag f) const { return flags[static_cast<size_t>(f)]; }
    int64_t number(Number n) const { return numbers[static_cast<size_t>(n)]; }
    const char *text(Text t) const { return texts[static_cast<size_t>(t)].c_str(); }

    // A plain firewall: firewall=1, a_firewall=1, everything else 0 or the default texts.
    static Profile defaults();
};

// The defaults with "key=value,key=value" applied; nullopt for an unknown key
// or a value that does not parse or is out of range. Empty items are skipped.
std::optional<Profile> parse_profile(std::string_view settings);

// The current profile. The first use without an earlier configure() reads
// $ZR_PLATFORM (a bad one is reported on standard error and the defaults apply).
// The returned reference stays valid for the life of the process.
const Profile &profile();

// Makes defaults + settings current (null or empty: the defaults); 0, or -1
// with errno EINVAL and the current profile unchanged.
int configure(const char *settings);

// Forgets every configuration so that the next use reads $ZR_PLATFORM again.
void reload_from_environment();

}  // namespace zr::platform
