// Device profile storage and the settings parser.
#include "syslog/platform/profile.hpp"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace zr::platform {
namespace {

// Parses "key=value" settings into a Profile and publishes it through one atomic pointer. The key
// table maps a name to an array slot and its permitted range; parsing starts from the defaults and
// works on a local copy, so a bad item never reaches readers. Writers hold the store mutex while
// they retain a snapshot and swap the pointer, while readers normally just load it. A null pointer
// means nothing is configured, and the next reader then builds the profile from the environment.
enum class Kind : uint8_t { flag, number, text };

// One settings key. index selects a slot in the Profile array that kind names, so the same index
// can occur under different kinds. min and max are inclusive and are not consulted for texts.
struct Key {
    std::string_view name;
    Kind kind;
    uint8_t index;
    int64_t min = 0;
    int64_t max = 0;
};

constexpr Key flag_key(std::string_view name, Flag f) { return {name, Kind::flag, static_cast<uint8_t>(f), 0, 1}; }
constexpr Key number_key(std::string_view name, Number n, int64_t min, int64_t max)
{
    return {name, Kind::number, static_cast<uint8_t>(n), min, max};
}
constexpr Key text_key(std::string_view name, Text t) { return {name, Kind::text, static_cast<uint8_t>(t)}; }

constexpr int64_t kIntMin = INT32_MIN;
constexpr int64_t kIntMax = INT32_MAX;

constexpr Key kKeys[] = {
    flag_key("waf", Flag::waf),
    flag_key("adc", Flag::adc),
    flag_key("lb", Flag::lb),
    flag_key("ids", Flag::ids),
    flag_key("nips", Flag::nips),
    flag_key("vfw", Flag::vfw),
    flag_key("mcpu", Flag::mcpu),
    flag_key("firewall", Flag::firewall),
    flag_key("a_firewall", Flag::a_firewall),
    flag_key("gantry", Flag::gantry),
    flag_key("dune", Flag::dune),
    flag_key("pell", Flag::pell),
    flag_key("mira", Flag::mira),
    flag_key("lyra_firewall", Flag::lyra_firewall),
    flag_key("orca_firewall", Flag::orca_firewall),
    flag_key("oihygon_firewall", Flag::oihygon_firewall),
    flag_key("phytium_firewall", Flag::phytium_firewall),
    flag_key("mcpu_Q9900_series_hardware", Flag::mcpu_Q9900_series_hardware),
    flag_key("support_harddisk_db", Flag::support_harddisk_db),
    flag_key("vfw_customer_orlan", Flag::vfw_customer_orlan),
    number_key("platform_type", Number::platform_type, 0, UINT32_MAX),
    number_key("oemid", Number::oemid, kIntMin, kIntMax),
    number_key("mcp_slot", Number::mcp_slot, 0, 253),  // card = slot + 1 must stay a valid IPC card
    number_key("app_id", Number::app_id, 0, UINT16_MAX),
    number_key("system_language", Number::system_language, kIntMin, kIntMax),
    number_key("ui_language", Number::ui_language, kIntMin, kIntMax),
    number_key("card", Number::card, 0, 254),
    text_key("long_name", Text::long_name),
    text_key("company", Text::company),
    text_key("software_version", Text::software_version),
    text_key("admin_user", Text::admin_user),
    text_key("ip_addr", Text::ip_addr),
};

const Key *find_key(std::string_view name)
{
    for (const Key &k : kKeys)
        if (k.name == name) return &k;
    return nullptr;
}

// Decimal, or hexadecimal with 0x, optionally negative; the whole text must parse.
std::optional<int64_t> parse_number(std::string_view text)
{
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    int base = 10;
    // The size test demands a digit after the prefix: "0x10" gives 16, while a bare "0x" is read
    // as decimal, stops at the x and is rejected.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // from_chars takes no sign for an unsigned type, so "--5" and "+5" fail here, as does "-"
    // alone, which is empty by now.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Keeps both the cast and the negation below in range. The one casualty is INT64_MIN, whose
    // magnitude is one too large.
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    auto value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}

bool apply(Profile &p, std::string_view item)
{
    // Only the first '=' splits, so a text value may contain more of them. Spaces are not trimmed:
    // " waf=1" names an unknown key.
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) return false;
    const Key *key = find_key(item.substr(0, eq));
    if (!key) return false;
    std::string_view value = item.substr(eq + 1);
    if (key->kind == Kind::text) {
        p.texts[key->index] = std::string(value);
        return true;
    }
    std::optional<int64_t> n = parse_number(value);
    // Flags go through the same range check, so "waf=2" is refused rather than taken as true.
    if (!n || *n < key->min || *n > key->max) return false;
    if (key->kind == Kind::flag)
        p.flags[key->index] = *n != 0;
    else
        p.numbers[key->index] = *n;
    return true;
}

// Every profile ever made current stays alive: callers keep the text pointers
// and readers may still be looking at a replaced snapshot. Deliberately never
// destroyed, so threads that log during exit still read valid memory.
std::mutex &store_mutex()
{
    static auto *m = new std::mutex;
    return *m;
}

// The caller must hold store_mutex(), since the vector has no lock of its own. Each profile has
// its own heap block, so growth of the vector moves only pointers and the text pointers handed out
// stay valid. Memory grows with each configuration.
const Profile *retain(Profile p)
{
    static auto *all = new std::vector<std::unique_ptr<const Profile>>;
    all->push_back(std::make_unique<const Profile>(std::move(p)));
    return all->back().get();
}

std::atomic<const Profile *> g_current{nullptr};

const Profile &install_from_environment()
{
    std::lock_guard lock(store_mutex());
    // Another thread may have installed a profile between the caller's unlocked check and this
    // lock; taking that one keeps the first result.
    if (const Profile *p = g_current.load(std::memory_order_acquire)) return *p;
    const char *env = std::getenv("ZR_PLATFORM");
    std::optional<Profile> parsed = parse_profile(env ? env : "");
    if (!parsed) {
        std::fprintf(stderr, "ZR_PLATFORM: unknown key or bad value in \"%s\"; using the default profile\n", env);
        parsed = Profile::defaults();
    }
    const Profile *p = retain(std::move(*parsed));
    // The release store comes after the profile is complete and pairs with the acquire loads, so a
    // reader that sees the pointer also sees the contents.
    g_current.store(p, std::memory_order_release);
    return *p;
}

}  // namespace

Profile Profile::defaults()
{
    Profile p;
    p.flags[static_cast<size_t>(Flag::firewall)] = true;
    p.flags[static_cast<size_t>(Flag::a_firewall)] = true;
    p.numbers[static_cast<size_t>(Number::system_language)] = 1;
    p.numbers[static_cast<size_t>(Number::ui_language)] = 0;
    p.texts[static_cast<size_t>(Text::long_name)] = "ZR Firewall";
    p.texts[static_cast<size_t>(Text::company)] = "ZR";
    p.texts[static_cast<size_t>(Text::software_version)] = "1.0.0";
    return p;
}

std::optional<Profile> parse_profile(std::string_view settings)
{
    // Settings always build on the defaults, not on the current profile: configuring "waf=1" and
    // then "lb=1" leaves waf off again. Within one string a later duplicate wins.
    Profile p = Profile::defaults();
    while (!settings.empty()) {
        size_t comma = settings.find(',');
        // Without a comma, substr takes the whole rest and the loop ends below. A text value can
        // therefore never contain a comma.
        std::string_view item = settings.substr(0, comma);
        if (!item.empty() && !apply(p, item)) return std::nullopt;
        if (comma == std::string_view::npos) break;
        settings.remove_prefix(comma + 1);
    }
    return p;
}

const Profile &profile()
{
    if (const Profile *p = g_current.load(std::memory_order_acquire)) [[likely]]
        return *p;
    return install_from_environment();
}

int configure(const char *settings)
{
    // Parsing happens before the lock and before any store, which is why a bad string leaves the
    // current profile in place.
    std::optional<Profile> parsed = parse_profile(settings ? settings : "");
    if (!parsed) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard lock(store_mutex());
    g_current.store(retain(std::move(*parsed)), std::memory_order_release);
    return 0;
}

// Only the pointer is cleared; earlier snapshots stay retained, so references already handed out
// remain usable. The next profile() call finds null and takes the environment path.
void reload_from_environment()
{
    std::lock_guard lock(store_mutex());
    g_current.store(nullptr, std::memory_order_release);
}

}  // namespace zr::platform
