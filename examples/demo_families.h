/* The demo's log families beyond the send entries: each sends its logs through
 * zr_syslog and prints what the library put into the record it sent (the calling
 * thread's log_send_buf). */
#ifndef ZR_DEMO_FAMILIES_H
#define ZR_DEMO_FAMILIES_H

/* Security logs with fixed records: one log each of the data security, NBC, sandbox,
 * EPP, endpoint identification and endpoint tag families, each followed by the fields
 * of the record it sent, by name. Returns how many were sent (DEMO_SECURITY_LOGS when
 * all were). */
#define DEMO_SECURITY_LOGS 6
int demo_security_records(void);

/* A source NAT, a DS-Lite and a NAT444 log: each record's local text, from the traffic
 * header its format callback filled. Returns how many were sent (DEMO_NAT_LOGS when all
 * were). */
#define DEMO_NAT_LOGS 3
int demo_nat(void);

/* A login event for SGCC S5000 servers, the S6000 device state and device information
 * events, a PBR log and a web surfing log: each with what its format callback kept.
 * Returns how many were sent (DEMO_EVENT_PBR_WEB_LOGS when all were). */
#define DEMO_EVENT_PBR_WEB_LOGS 5
int demo_event_pbr_web_logs(void);

#endif
