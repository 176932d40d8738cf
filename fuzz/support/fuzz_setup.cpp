/*
 * Prepares the library for a harness process and turns fuzz bytes into the records, server
 * settings and times a formatter takes. init_library creates a temporary directory tree, names it
 * in the environment and then initialises the library; registrations pass through the link-time
 * wrapper at the end, which notes the accepted ones in a shared list. For each input, a Control is
 * cut from the front and steers how the remaining bytes become a record. check_message then tests
 * the length and terminator a formatter produced.
 */
#include "support/fuzz_setup.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Linked with --wrap: every registration of the module init functions passes
// here on its way to the registry.
extern "C" int __real_zr_syslog_register_log_reformat_cb(uint32_t log_id, int dest, int format_type,
                                                          zr_log_reformat_cb cb);

namespace zr::fuzz {
namespace {

// A function-local static is constructed on first use, so the list exists whenever the first
// registration arrives.
std::vector<Registration> &registered()
{
    static std::vector<Registration> all;
    return all;
}

// The private part sizes the length bits can set (index 0: the header's own):
// traffic, threat, event, then the fixed security records (data security and
// NBC, sandbox, EPP, endpoint identification, endpoint tag).
constexpr uint32_t kViews[] = {0, 1192, 3632, 128, 3004, 926, 176, 729, 1348};

void make_root()
{
    char templ[] = "/tmp/zr-fuzz-XXXXXX";
    const char *root = mkdtemp(templ);
    if (root == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    for (const char *sub : {"/etc", "/flash", "/run"}) mkdir((std::string(root) + sub).c_str(), 0700);
    setenv("ZR_SYSLOG_ROOT", root, 1);
    // mkdtemp's result points into the local array, so the exit handler needs this copy.
    // Constructing it before atexit is called means the handler runs before the string is
    // destroyed.
    static std::string made = root;
    std::atexit([] {
        // The error_code overload keeps a failed removal from throwing during exit.
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
}

}  // namespace

void init_library()
{
    static bool done = false;
    if (done) return;
    done = true;
    make_root();
    // The final 0 keeps a locale directory already set in the environment, whereas make_root
    // overwrites the root. Both are set before zr_syslog_init runs.
    setenv("ZR_SYSLOG_LOCALEDIR", ZR_FUZZ_LOCALEDIR, 0);
    zr_syslog_init(4);
    std::fprintf(stderr, "fuzz: %zu reformat registrations (%zu standard, %zu key 5, %zu key 11, %zu key 12)\n",
                 registered().size(), registrations_for(ZR_DEST_STANDARD).size(),
                 registrations_for(ZR_DEST_THREAT_BLOCK).size(), registrations_for(ZR_DEST_THREAT_HEADER).size(),
                 registrations_for(ZR_DEST_KV).size());
}

const std::vector<Registration> &registrations() { return registered(); }

std::vector<Registration> registrations_for(uint32_t dest)
{
    std::vector<Registration> out;
    std::copy_if(registered().begin(), registered().end(), std::back_inserter(out),
                 [dest](const Registration &r) { return r.dest == dest; });
    return out;
}

std::optional<Control> take_control(std::span<const uint8_t> &data)
{
    // Too little data leaves the span untouched; otherwise it is advanced past the Control.
    if (data.size() < sizeof(Control)) return std::nullopt;
    Control c;
    std::memcpy(&c, data.data(), sizeof c);
    data = data.subspan(sizeof c);
    return c;
}

StoredRecord StoredRecord::build(std::span<const uint8_t> data, const Control &control,
                                 std::optional<uint32_t> log_id, uint32_t server_format)
{
    zr_log_hdr_t hdr{};
    const size_t hdr_bytes = std::min(data.size(), sizeof hdr);
    // Header bytes the input does not supply stay zero.
    std::memcpy(&hdr, data.data(), hdr_bytes);
    const std::span<const uint8_t> text = data.subspan(hdr_bytes);

    if (log_id) hdr.log_id = *log_id;
    if (control.lengths & 1) hdr.text_len = static_cast<uint32_t>(std::min<size_t>(text.size(), ZR_LOG_TEXT_SIZE));
    // Bits 1 to 4 choose the private length. With lengths 0x05, bit 0 sets text_len from the text
    // given and view 2 selects 3632. View 0 and views 9 to 15 keep the header's own value.
    const unsigned view = (control.lengths >> 1) & 15;
    if (view != 0 && view < std::size(kViews)) hdr.private_len = kViews[view];
    switch (control.record_format % 3) {
    case 1: hdr.format_type = 0; break;
    case 2: hdr.format_type = server_format; break;
    default: break;
    }

    // What the daemon hands over: text_len bytes of text when that is within the
    // text area; for a record that claims more, only what arrived.
    const size_t text_bytes = hdr.text_len <= ZR_LOG_TEXT_SIZE ? hdr.text_len
                                                               : std::min<size_t>(text.size(), ZR_LOG_TEXT_SIZE);
    StoredRecord rec;
    rec.size_ = sizeof hdr + text_bytes;
    rec.bytes_.reset(new uint8_t[rec.size_]);
    std::memcpy(rec.bytes_.get(), &hdr, sizeof hdr);
    // Stated text beyond the bytes given repeats them, so a short input still
    // fills a whole record and its text members need not be terminated.
    uint8_t *area = rec.bytes_.get() + sizeof hdr;
    // An empty text has nothing to repeat, and the modulus below would divide by zero. With
    // text_len 10 and the text abc, the area becomes abcabcabca.
    if (text.empty())
        std::memset(area, 0, text_bytes);
    else
        for (size_t i = 0; i < text_bytes; ++i) area[i] = text[i % text.size()];
    return rec;
}

zr_log_server_cfg_t server_from(const Control &control, uint32_t server_format)
{
    zr_log_server_cfg_t cfg{};
    // The remainder keeps the facility within syslog's range of 0 to 23.
    cfg.facility = control.facility % 24;
    // Header bit 0 picks the style, bits 1 and 2 the flags and bit 4 the standard form: 0x13 gives
    // style 4, flags 1 and form 1.
    cfg.header_style = (control.header & 1) ? 4 : 0;
    cfg.header_flags = (control.header >> 1) & 3;
    cfg.compact_id_high = control.compact_id_high;
    std::snprintf(cfg.device_ipv4, sizeof cfg.device_ipv4, "192.0.2.1");
    const uint8_t mac[6] = {0x00, 0x1c, 0x54, 0x01, 0x02, 0x03};
    std::memcpy(cfg.device_mac, mac, sizeof mac);
    cfg.format_type = static_cast<uint16_t>(server_format);
    cfg.standard_form = (control.header >> 4) & 1;
    return cfg;
}

std::tm record_tm(const zr_log_record_t &rec)
{
    std::tm tm{};
    const time_t when = static_cast<time_t>(rec.hdr.timestamp);
    // localtime_r returns null when the year does not fit in tm, which an arbitrary 64-bit
    // timestamp can cause; the epoch is used then.
    if (localtime_r(&when, &tm) == nullptr) {
        const time_t epoch = 0;
        localtime_r(&epoch, &tm);
    }
    return tm;
}

void set_languages(const Control &control)
{
    // Uses the header bits server_from leaves alone: 0xE0 gives system language 3 and interface
    // language 1.
    _system_language = (control.header >> 5) & 3;
    _ui_language = control.header >> 7;
}

// A negative result is accepted as it is. The terminator needs a place too, so for a buffer of 100
// bytes the largest length that passes is 99.
void check_message(int n, const char *out, size_t size)
{
    static const bool print = std::getenv("ZR_FUZZ_PRINT") != nullptr;
    // The precision drops to 0 for a length outside the buffer, so printing does not read beyond
    // it.
    if (print) std::fprintf(stderr, "result %d: %.*s\n", n, n > 0 && static_cast<size_t>(n) < size ? n : 0, out);
    if (n < 0) return;
    if (static_cast<size_t>(n) >= size) {
        std::fprintf(stderr, "message length %d does not fit a buffer of %zu bytes\n", n, size);
        std::abort();
    }
    // 0 is "this log id is not rendered": nothing need be written then.
    if (n > 0 && out[n] != '\0') {
        std::fprintf(stderr, "message of length %d is not NUL-terminated there\n", n);
        std::abort();
    }
}

// The array is left uninitialised: zeroed memory would supply a terminator the formatter had not
// written.
std::unique_ptr<char[]> output_buffer(size_t n) { return std::unique_ptr<char[]>(new char[n]); }

}  // namespace zr::fuzz

extern "C" int __wrap_zr_syslog_register_log_reformat_cb(uint32_t log_id, int dest, int format_type,
                                                          zr_log_reformat_cb cb)
{
    // Registers first, so that a refused registration is not listed; the caller gets the
    // registry's result unchanged.
    const int rc = __real_zr_syslog_register_log_reformat_cb(log_id, dest, format_type, cb);
    if (rc == 0)
        zr::fuzz::registered().push_back(
            {log_id, static_cast<uint32_t>(dest), static_cast<uint32_t>(format_type), cb});
    return rc;
}
