// zr_log_ids: the reference of every log id the library registers, in
// Markdown, from the family tables.
//
//   zr_log_ids               print it
//   zr_log_ids FILE          write it to FILE
//   zr_log_ids --check FILE  exit 1 (and say so) when FILE is not what it prints
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "syslog/format/log_id_reference.hpp"
#include "zr_syslog.h"

namespace {

using zr::ReferenceFamily;
using zr::ReferenceLogId;
using zr::ReferenceRenderer;

std::string hex_id(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", id);
    return text;
}

std::string code(const std::string &s) { return s.empty() ? "—" : "`" + s + "`"; }

const char *format_type_name(uint32_t format_type)
{
    switch (format_type) {
    case ZR_FORMAT_DEFAULT: return "default";
    case ZR_FORMAT_SGCC_S5000: return "SGCC S5000";
    case ZR_FORMAT_SGCC_S6000: return "SGCC S6000";
    case ZR_FORMAT_CUCC: return "CUCC";
    case ZR_FORMAT_SGWSM: return "SGWSM";
    case ZR_FORMAT_ZTNA: return "ZTNA";
    default: return "?";
    }
}

const char *destination_name(uint32_t dest)
{
    switch (dest) {
    case ZR_DEST_STANDARD: return "remote syslog";
    case ZR_DEST_THREAT_BLOCK: return "threat block";
    case ZR_DEST_THREAT_HEADER: return "threat header block";
    case ZR_DEST_KV: return "key=value";
    default: return "?";
    }
}

// A table cell: '|' would end it.
std::string cell(const std::string &text)
{
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

std::string renderer_key(const ReferenceRenderer &r)
{
    return std::to_string(r.dest) + "/" + std::to_string(r.format_type);
}

// The family's reformat callbacks by destination key and format type, in the
// order of first use; a key may hold several (each for its own log ids).
struct RendererKey {
    const ReferenceRenderer *first;
    std::vector<std::string_view> callbacks;
};

std::vector<RendererKey> renderer_keys(const ReferenceFamily &f)
{
    std::vector<RendererKey> keys;
    for (const ReferenceLogId &id : f.log_ids)
        for (const ReferenceRenderer &r : id.renderers) {
            auto key = std::find_if(keys.begin(), keys.end(), [&r](const RendererKey &k) {
                return k.first->dest == r.dest && k.first->format_type == r.format_type;
            });
            if (key == keys.end()) key = keys.insert(keys.end(), RendererKey{&r, {}});
            if (std::find(key->callbacks.begin(), key->callbacks.end(), r.callback) == key->callbacks.end())
                key->callbacks.push_back(r.callback);
        }
    return keys;
}

// Where a key holds several callbacks, each id's cell names its own.
std::string renderer_cell(const ReferenceRenderer &r, const std::vector<RendererKey> &keys)
{
    std::string t = renderer_key(r);
    for (const RendererKey &k : keys)
        if (k.first->dest == r.dest && k.first->format_type == r.format_type && k.callbacks.size() > 1)
            t += " `" + std::string(r.callback) + "`";
    if (!r.renders) t += " (registered, renders nothing)";
    if (!r.note.empty()) t += " " + r.note;
    return cell(t);
}

// A key under which several callbacks render has a line for each.
void print_renderer_legend(std::ostream &out, const std::vector<RendererKey> &keys)
{
    if (keys.empty()) {
        out << "No reformat callback is registered for these log ids: remote servers get the standard form "
               "(the common header and the message text).\n\n";
        return;
    }
    out << "| key/format | destination key | format type | reformat callback |\n|---|---|---|---|\n";
    for (const RendererKey &k : keys) {
        const ReferenceRenderer &r = *k.first;
        for (std::string_view callback : k.callbacks)
            out << "| " << renderer_key(r) << " | " << r.dest << " " << destination_name(r.dest) << " | "
                << r.format_type << " " << format_type_name(r.format_type) << " | `" << callback << "` |\n";
    }
    out << "\n";
}

std::string anchor(const ReferenceFamily &f, size_t list)
{
    std::string a;
    for (char c : f.name) a += c == ' ' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return a + "-" + std::to_string(list);
}

void print_family(std::ostream &out, const ReferenceFamily &f)
{
    out << "## " << f.name << " (" << f.log_ids.size() << " log ids)\n\n";
    if (!f.format_callback.empty()) out << "Format callback `" << f.format_callback << "`. ";
    out << f.about << "\n\n";
    const std::vector<RendererKey> keys = renderer_keys(f);
    print_renderer_legend(out, keys);

    // Argument lists by title, numbered in the order of first use.
    std::map<std::string, size_t> list_of;
    std::vector<const ReferenceLogId *> first_of;
    for (const ReferenceLogId &id : f.log_ids)
        if (list_of.emplace(id.arguments_title, first_of.size() + 1).second) first_of.push_back(&id);

    out << "| log id | severity | arguments | message text | rendered by (key/format) |\n|---|---|---|---|---|\n";
    for (const ReferenceLogId &id : f.log_ids) {
        const uint32_t severity = ZR_LOG_ID_SEVERITY(id.log_id);
        const size_t list = list_of[id.arguments_title];
        out << "| `" << hex_id(id.log_id) << "` | " << severity << " " << log_severity[severity] << " | [" << list
            << ". " << cell(id.arguments_title) << "](#" << anchor(f, list) << ") | " << cell(id.text) << " | ";
        for (size_t i = 0; i < id.renderers.size(); ++i) out << (i ? "<br>" : "") << renderer_cell(id.renderers[i], keys);
        if (id.renderers.empty()) out << "—";
        out << " |\n";
    }
    out << "\n";

    for (size_t n = 1; n <= first_of.size(); ++n) {
        const ReferenceLogId &first = *first_of[n - 1];
        out << "### <a id=\"" << anchor(f, n) << "\"></a>" << n << ". " << first.arguments_title << "\n\n";
        out << "Log ids:";
        const char *sep = " ";
        for (const ReferenceLogId &id : f.log_ids)
            if (id.arguments_title == first.arguments_title) {
                out << sep << "`" << hex_id(id.log_id) << "`";
                sep = ", ";
            }
        out << "\n\n";
        if (!first.arguments.empty()) {
            out << "| # | C type | field | note |\n|---|---|---|---|\n";
            for (size_t i = 0; i < first.arguments.size(); ++i) {
                const zr::ReferenceArgument &a = first.arguments[i];
                out << "| " << i + 1 << " | `" << a.c_type << "` | " << code(a.field) << " | " << cell(a.note) << " |\n";
            }
            out << "\n";
        }
        if (!first.arguments_note.empty()) out << first.arguments_note << "\n\n";
    }
}

std::string reference()
{
    std::ostringstream out;
    out << "# Log ids\n\n"
           "Every log id the library registers a format or reformat callback for: its family, default "
           "severity (bits 8-10 of the id), the arguments a daemon passes to `zr_syslog` in order, what the "
           "message text is, and the reformat callbacks registered for it (destination key and format type "
           "of the reformat registry). Log ids without a callback travel as the daemon's own text.\n\n"
           "Generated by `zr_log_ids` from the family tables under `syslog/format/`; do not edit. "
           "`cmake --build build --target log_ids_doc` writes it anew, and the test "
           "`log_ids_reference_current` fails while it is stale.\n\n";
    for (const ReferenceFamily &f : zr::log_id_reference()) print_family(out, f);
    return out.str();
}

bool read_file(const char *path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string text = reference();
    if (argc == 1) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        std::string current;
        if (read_file(argv[2], current) && current == text) return 0;
        std::fprintf(stderr, "%s is not the current log id reference: run the build target log_ids_doc\n", argv[2]);
        return 1;
    }
    if (argc == 2 && argv[1][0] != '-') {
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << text;
        return out.good() ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s [--check] [FILE]\n", argv[0]);
    return 2;
}
