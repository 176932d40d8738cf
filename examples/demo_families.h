/* The demo's log families beyond sessions and threats: each sends its logs through
 * zr_syslog, reads them back from the log FIFO as the log daemon does and renders them
 * for the receivers that take them. */
#ifndef ZR_DEMO_FAMILIES_H
#define ZR_DEMO_FAMILIES_H

/* A login event for SGCC S5000 and S6000 servers, the S6000 device events, a PBR log and
 * a web surfing log, under the private root; prints each record and message. 0, or -1. */
int demo_event_pbr_web_logs(const char *root);

#endif
