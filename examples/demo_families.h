/* The demo's log families beyond the send entries: each sends its logs through
 * zr_syslog and prints what it shows of them. */
#ifndef ZR_DEMO_FAMILIES_H
#define ZR_DEMO_FAMILIES_H

/* Security logs with fixed records: one log each of the data security, NBC, sandbox,
 * EPP, endpoint identification and endpoint tag families, each followed by the fields
 * of the record it sent, by name. Returns how many were sent (DEMO_SECURITY_LOGS when
 * all were). */
#define DEMO_SECURITY_LOGS 6
int demo_security_records(void);

/* A source NAT, a DS-Lite and a NAT444 log, each read back from the process log FIFO as
 * the log daemon reads it (call it after the other readers of the FIFO have finished):
 * each record's local text and its messages for a default and a CUCC server. 0, or -1
 * when one did not arrive or render. */
int demo_nat(void);

/* A login event for SGCC S5000 and S6000 servers, the S6000 device events, a PBR log and
 * a web surfing log: each read back from the process log FIFO and rendered for the
 * servers that take it (call it after the other readers of the FIFO have finished);
 * prints each record and message. 0, or -1. */
int demo_event_pbr_web_logs(void);

#endif
