#!/usr/bin/env bash
# Line coverage each harness reaches in the sources it covers, over its corpus:
#   fuzz/coverage.sh <coverage build dir> <corpus root>
# (the build made with -DZR_SYSLOG_FUZZ_COVERAGE=ON; the corpus root holds one
# directory per harness, as fuzz_seeds and the fuzzing runs leave them).
# Prints one line per harness (line and branch coverage of its sources), then
# the files whose line coverage is below 80 %.
set -euo pipefail
build=$1
corpus=$2
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources of each harness (globs below syslog/, or below the tree for tools/).
declare -A sources=(
  [dispatch]="header/dispatch.cpp header/common_header.cpp header/customer_headers.cpp header/customer_log_classes.cpp
              header/event_reformat.cpp header/event_record.cpp format/traffic/*_reformat*.cpp
              format/security/threat_reformat_sgcc5000.cpp format/body_line.cpp"
  [headers]="header/common_header.cpp header/customer_headers.cpp header/customer_log_classes.cpp
             format/security/threat_reformat_base64.cpp"
  [direct_reformat]="format/security/threat_reformat.cpp format/security/threat_reformat_base64.cpp
                     format/security/threat_text.cpp format/security/threat_vocab.cpp format/security/threat_record.cpp
                     format/traffic/session_reformat_customer.cpp"
  [format_callbacks]="format/traffic/*_log.cpp format/security/*_log.cpp header/event_log.cpp format/argument_layout.cpp
                      format/address_member.cpp format/record_writer.cpp transport/composer.cpp
                      transport/send_path_threat_composer.cpp"
  [text_generators]="format/traffic/*_text.cpp format/traffic/traffic_log_text.cpp format/traffic/traffic_record.cpp
                     format/address_text.cpp"
  [send_buffers]="transport/send_path_second_cpu.cpp transport/send_path_standard_fill.cpp transport/failure_report.cpp
                  transport/forward_to_card.cpp"
  [ipc_handlers]="registry/counter_show.cpp registry/logid_config.cpp registry/debug_switch_messages.cpp
                  registry/debug_switch_tree.cpp transport/remote_file_service.cpp"
  [ipc_endpoint]="platform/ipc_endpoint.cpp platform/ipc_socket.cpp"
  [ipc_client]="platform/ipc_client.cpp transport/remote_file_fetch.cpp"
  [text_parsers]="platform/address.cpp platform/profile.cpp vocab/syslog_names.cpp vocab/admind_type_code.cpp
                  vocab/slb_service_types.cpp vocab/timezone_lookup.cpp vocab/protocol_names.cpp vocab/icmp_names.cpp
                  vocab/module_names.cpp vocab/log_type_names.cpp vocab/format_type_names.cpp"
  [time_adjust]="vocab/timezone_adjust.cpp"
  [logd_intake]="tools/logd/framer.cpp tools/logd/record_columns.cpp tools/logd/record_fields.cpp"
  [logd_config]="tools/logd/config.cpp"
)

printf '%-18s %8s %8s\n' harness lines branches
for harness in $(printf '%s\n' "${!sources[@]}" | sort); do
  bin=$build/fuzz/fuzz_$harness
  dir=$corpus/$harness
  [ -x "$bin" ] && [ -d "$dir" ] || { echo "$harness: no binary or corpus"; continue; }
  files=()
  for g in ${sources[$harness]}; do
    case $g in tools/*) base=$src ;; *) base=$src/syslog ;; esac
    for f in "$base"/$g; do [ -e "$f" ] && files+=("$f"); done
  done
  LLVM_PROFILE_FILE="$work/$harness.profraw" "$bin" -runs=0 -close_fd_mask=3 "$dir" >/dev/null 2>&1 || true
  llvm-profdata merge -sparse -o "$work/$harness.profdata" "$work/$harness.profraw"
  llvm-cov report "$bin" -instr-profile="$work/$harness.profdata" "${files[@]}" >"$work/$harness.txt"
  total=$(awk '/^TOTAL/ { print $(NF-3) " " $NF }' "$work/$harness.txt")
  printf '%-18s %8s %8s\n' "$harness" "${total% *}" "${total#* }"
  awk 'NR > 2 && !/^TOTAL/ && !/^-/ && NF > 10 && $(NF-3) != "-" && $(NF-3) + 0 < 80 {
        printf "    %-50s %8s %8s\n", $1, $(NF-3), $NF }' "$work/$harness.txt"
done
