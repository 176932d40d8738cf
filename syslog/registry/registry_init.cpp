// Building the registries at library initialisation: fresh tables, then every
// module init function of the two vectors registers its callbacks.
#include "syslog/registry/waf_map.hpp"
#include "zr_syslog_registry.h"

namespace {

void run_all(const zr_syslog_module_init_fn *vector)
{
    for (; *vector; ++vector) (*vector)();
}

}  // namespace

extern "C" {

int zr_syslog_log_cb_hashtbl_init(void)
{
    zr_syslog_log_format_cb_hashtbl_init();
    zr_syslog_log_reformat_cb_hashtbl_init();
    zr::registry::init_waf_maps();  // WAF platforms only; kept across re-initialisation
    return 0;
}

int zr_syslog_all_pluggable_module_init(void)
{
    run_all(zr_syslog_module_format_init_vectors);
    run_all(zr_syslog_module_reformat_init_vectors);
    return 0;
}

int zr_syslog_key_hash(void) { return 0; }
}
