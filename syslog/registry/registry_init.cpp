// Building the registries at library initialisation: fresh tables, then every
// module init function of the two vectors registers its callbacks.
#include "syslog/registry/waf_map.hpp"
#include "zr_syslog_registry.h"

namespace {

// Every step runs; the result is the first failure (non-zero), or 0.
int first_failure(int so_far, int step) { return so_far != 0 ? so_far : step; }

int run_all(const zr_syslog_module_init_fn *vector)
{
    int result = 0;
    for (; *vector; ++vector) result = first_failure(result, (*vector)());
    return result;
}

}  // namespace

extern "C" {

int zr_syslog_log_cb_hashtbl_init(void)
{
    int result = zr_syslog_log_format_cb_hashtbl_init();
    result = first_failure(result, zr_syslog_log_reformat_cb_hashtbl_init());
    // WAF platforms only; the maps are kept across re-initialisation.
    return first_failure(result, zr::registry::init_waf_maps());
}

int zr_syslog_all_pluggable_module_init(void)
{
    const int format = run_all(zr_syslog_module_format_init_vectors);
    return first_failure(format, run_all(zr_syslog_module_reformat_init_vectors));
}

int zr_syslog_key_hash(void) { return 0; }
}
