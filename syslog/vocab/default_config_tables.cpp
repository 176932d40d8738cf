// Factory defaults of the log configuration, exported for the programs that configure
// logging (the library itself never reads them). Rows are indexed by log type or by
// subtype; the 13 destination columns and the 4 capacity columns mean what those
// programs make of them.
#include "zr_syslog_vocab.h"

extern "C" {

// Traffic, Vchassis and the two reserved types are off.
const int32_t log_default_status[ZR_LOG_TYPE_COUNT] = {
    1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1,
};

const int32_t log_default_buffer_size_config[ZR_LOG_TYPE_COUNT] = {
    1048576, 1048576, 524288, 2097152, 524288, 1048576, 524288, 524288, 524288, 524288,
    524288,  524288,  524288, 524288,  1048576, 524288, 524288, 524288, 524288, 524288,
    524288,  524288,  0,      0,       0,       0,      524288, 0,      2097152,
};

const int32_t log_default_file_size_config[ZR_LOG_TYPE_COUNT] = {
    1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576,
    1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576, 1048576,
    1048576, 1048576, 0,       0,       0,       0,       0,       0,       1048576,
};

// Health-check (15) keeps 1048576 where its neighbours have 30.
const int32_t log_default_localdb_size_config[ZR_LOG_TYPE_COUNT] = {
    10, 90, 10, 90, 90, 90, 10, 30, 90, 30, 30, 30, 30, 30, 30, 1048576,
    30, 30, 10, 30, 30, 30, 0,  30, 10, 30, 0,  0,  10,
};

const int32_t log_vsys_buffer_size = 25165824;

const int32_t log_data_security_default_status[ZR_DATA_SECURITY_SUBTYPE_COUNT] = {1, 1, 0};

const int32_t log_traffic_default_status[ZR_TRAFFIC_SUBTYPE_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0};

// Rows shared by several types.
#define ZR_OFF_ROW {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
#define ZR_DEST2_ROW {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
#define ZR_ALL_LEVEL7 {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}

const int32_t log_default_dest_status[ZR_LOG_TYPE_COUNT][ZR_LOG_DEST_COUNT] = {
    {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Event
    {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, // Alarm
    {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Configuration
    ZR_DEST2_ROW,                            // Traffic
    ZR_DEST2_ROW,                            // Debug
    {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Security
    {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Network
    ZR_DEST2_ROW,                            // NBC
    ZR_DEST2_ROW,                            // IPS
    ZR_DEST2_ROW,                            // Threat
    ZR_DEST2_ROW,                            // Sandbox
    ZR_DEST2_ROW,                            // Vchassis
    ZR_DEST2_ROW,                            // Web-security
    ZR_DEST2_ROW,                            // Anti-defacement
    ZR_DEST2_ROW,                            // Data-Security
    ZR_DEST2_ROW,                            // Health-check
    ZR_DEST2_ROW,                            // Access-control
    ZR_DEST2_ROW,                            // Self-learning-model-violation
    {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Operation
    ZR_DEST2_ROW,                            // EPP
    ZR_DEST2_ROW,                            // Share-access-detect
    ZR_DEST2_ROW,                            // IoT-Monitor
    ZR_OFF_ROW,                              // reserved
    ZR_DEST2_ROW,                            // Waf-ip-protection
    {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, // Waf-web-event
    ZR_DEST2_ROW,                            // Waf-api-protection
    ZR_DEST2_ROW,                            // Web-protect
    ZR_OFF_ROW,                              // reserved
    ZR_DEST2_ROW,                            // Endpoint-tag
};

#define ZR_LEVEL7_BUT_LAST {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0}
#define ZR_LEVELS_IPS {4, 4, 6, 4, 6, 4, 7, 7, 7, 7, 7, 7, 0}
#define ZR_LEVELS_WEB {4, 4, 6, 4, 6, 4, 7, 7, 7, 7, 7, 0, 0}
#define ZR_LEVELS_WAF {4, 4, 6, 4, 6, 4, 7, 7, 7, 7, 0, 0, 0}

const int32_t log_default_dest_level[ZR_LOG_TYPE_COUNT][ZR_LOG_DEST_COUNT] = {
    {4, 4, 7, 4, 7, 4, 7, 7, 7, 2, 7, 7, 7}, // Event
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, // Alarm
    ZR_ALL_LEVEL7,                           // Configuration
    ZR_ALL_LEVEL7,                           // Traffic
    ZR_LEVEL7_BUT_LAST,                      // Debug
    ZR_LEVEL7_BUT_LAST,                      // Security
    ZR_ALL_LEVEL7,                           // Network
    ZR_LEVEL7_BUT_LAST,                      // NBC
    ZR_LEVELS_IPS,                           // IPS
    {4, 4, 6, 4, 6, 4, 7, 6, 7, 7, 7, 6, 7}, // Threat
    {6, 4, 6, 6, 6, 4, 7, 7, 7, 7, 7, 0, 0}, // Sandbox
    ZR_OFF_ROW,                              // Vchassis
    ZR_LEVELS_WEB,                           // Web-security
    ZR_LEVELS_WEB,                           // Anti-defacement
    {6, 7, 6, 7, 6, 7, 7, 7, 7, 7, 7, 0, 0}, // Data-Security
    ZR_LEVELS_WEB,                           // Health-check
    ZR_LEVELS_WEB,                           // Access-control
    {4, 4, 4, 4, 6, 4, 7, 7, 7, 7, 7, 0, 0}, // Self-learning-model-violation
    ZR_ALL_LEVEL7,                           // Operation
    ZR_LEVELS_IPS,                           // EPP
    ZR_LEVELS_WEB,                           // Share-access-detect
    ZR_LEVELS_WEB,                           // IoT-Monitor
    ZR_OFF_ROW,                              // reserved
    ZR_LEVELS_WAF,                           // Waf-ip-protection
    {7, 6, 7, 6, 7, 6, 7, 7, 6, 7, 0, 0, 0}, // Waf-web-event
    ZR_LEVELS_WAF,                           // Waf-api-protection
    ZR_LEVELS_WAF,                           // Web-protect
    ZR_OFF_ROW,                              // reserved
    {7, 7, 7, 7, 6, 7, 7, 7, 7, 7, 7, 7, 0}, // Endpoint-tag
};

#define ZR_DEST7_ROW {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}

// By traffic subtype: session, nat, urlfilter, pbr-session, slb, waf-access, gslb,
// ssl-inspection.
const int32_t log_traffic_default_dest_status[ZR_TRAFFIC_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT] = {
    ZR_DEST2_ROW, ZR_DEST2_ROW, ZR_DEST2_ROW, ZR_DEST2_ROW,
    ZR_DEST2_ROW, ZR_DEST7_ROW, ZR_DEST7_ROW, ZR_OFF_ROW,
};

const int32_t log_default_dest_status_config_traffic[ZR_TRAFFIC_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT] = {
    ZR_DEST2_ROW, ZR_DEST2_ROW, ZR_DEST2_ROW, ZR_DEST2_ROW,
    ZR_DEST2_ROW, ZR_DEST2_ROW, ZR_OFF_ROW,   ZR_OFF_ROW,
};

const int32_t log_default_dest_level_config_traffic[ZR_TRAFFIC_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT] = {
    ZR_ALL_LEVEL7, ZR_ALL_LEVEL7, ZR_ALL_LEVEL7, ZR_ALL_LEVEL7,
    ZR_ALL_LEVEL7, ZR_ALL_LEVEL7, ZR_OFF_ROW,    ZR_OFF_ROW,
};

// By data security subtype: dlp, cf, nbr.
const int32_t
    log_default_dest_status_config_data_security[ZR_DATA_SECURITY_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT] = {
        ZR_DEST2_ROW, ZR_DEST2_ROW, ZR_DEST2_ROW,
};

const int32_t
    log_default_dest_level_config_data_security[ZR_DATA_SECURITY_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT] = {
        ZR_ALL_LEVEL7, ZR_ALL_LEVEL7, ZR_ALL_LEVEL7,
};

#define ZR_CAPACITY_SMALL {1024, 524288, 1048576, 2097152}
#define ZR_CAPACITY_SESSION {4096, 2097152, 2097152, 2097152}
#define ZR_CAPACITY_EVENT {2048, 1048576, 5242880, 2097152}
#define ZR_CAPACITY_THREAT {4096, 5242880, 5242880, 10485760}
#define ZR_CAPACITY_SANDBOX {4096, 1048576, 1048576, 2097152}
#define ZR_CAPACITY_WEB {4096, 5242880, 5242880, 5242880}

const int32_t log_capacity[ZR_LOG_TYPE_COUNT][4] = {
    ZR_CAPACITY_EVENT,                  // Event
    {2048, 1048576, 1048576, 2097152},  // Alarm
    ZR_CAPACITY_SMALL,                  // Configuration
    ZR_CAPACITY_SESSION,                // Traffic
    {-1, 524288, 2097152, 2097152},     // Debug
    ZR_CAPACITY_EVENT,                  // Security
    ZR_CAPACITY_SMALL,                  // Network
    ZR_CAPACITY_SMALL,                  // NBC
    {1024, 524288, 5242880, 2097152},   // IPS
    ZR_CAPACITY_THREAT,                 // Threat
    ZR_CAPACITY_SANDBOX,                // Sandbox
    ZR_CAPACITY_SESSION,                // Vchassis
    ZR_CAPACITY_WEB,                    // Web-security
    ZR_CAPACITY_WEB,                    // Anti-defacement
    {1024, 1048576, 1048576, 2097152},  // Data-Security
    ZR_CAPACITY_WEB,                    // Health-check
    ZR_CAPACITY_WEB,                    // Access-control
    ZR_CAPACITY_WEB,                    // Self-learning-model-violation
    ZR_CAPACITY_SMALL,                  // Operation
    ZR_CAPACITY_THREAT,                 // EPP
    ZR_CAPACITY_SANDBOX,                // Share-access-detect
    ZR_CAPACITY_SANDBOX,                // IoT-Monitor
    ZR_CAPACITY_WEB,                    // reserved
    ZR_CAPACITY_WEB,                    // Waf-ip-protection
    ZR_CAPACITY_EVENT,                  // Waf-web-event
    ZR_CAPACITY_WEB,                    // Waf-api-protection
    ZR_CAPACITY_WEB,                    // Web-protect
    {1024, 1024, 1024, 1024},           // reserved
    {4096, 2097152, 1048576, 2097152},  // Endpoint-tag
};

}  // extern "C"
