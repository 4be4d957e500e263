#!/usr/bin/env bash
# End-to-end load: the running identification server with galleries of several sizes, K simulated terminals over
# loopback identifying at once (tavo-terminal load), and the engine's in-process 1:N rate on the same gallery.
#   bench/e2e/run-e2e.sh [BUILD_DIR] [SIZES...]        e.g. bench/e2e/run-e2e.sh build/release 1000 10000 100000
# Environment: TERMINALS (K, default 5), REQUESTS (per size, default 200), VIEWS (views of each synthetic template,
# 1 to 3, default 1; enrollment gives templates of three). Uses the private MariaDB (started when
# needed) with a database of its own (tavo_bench_e2e), its own settings folder and its own ports.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
source scripts/mariadb.sh
source scripts/bench-db.sh

BUILD="${1:-build/release}"
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -eq 0 ] && SIZES=(1000 10000)
TERMINALS="${TERMINALS:-5}"
REQUESTS="${REQUESTS:-200}"
export TAVO_E2E_VIEWS="${VIEWS:-1}"
DB=tavo_bench_e2e
ACCOUNT=tavo_bench
PORT_TERMINAL=24368
PORT_STATION=24369
PORT_DISCOVERY=24371

SERVER="$BUILD/server/tavoserver"
DBSETUP="$BUILD/tools/db-setup/tavo-dbsetup"
TERMINAL="$BUILD/tools/tavo-terminal/tavo-terminal"
SYNTH="$BUILD/tools/fp-synth/fp-synth"
GALLERY="$BUILD/bench/e2e/tavo-e2e-gallery"
for program in "$SERVER" "$DBSETUP" "$TERMINAL" "$SYNTH" "$GALLERY"; do
  [ -x "$program" ] || { echo "$program is missing; build it first" >&2; exit 1; }
done

bench_workspace_open "$DB" "$ACCOUNT" "$DBSETUP"

# Terminals 127.0.0.2 .. 127.0.0.(K+1), enabled; room for all of them at once on the terminal port.
{
  echo "INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'Bench');"
  echo "INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'bench', '127.0.0.1', 1);"
  for ((k = 0; k < TERMINALS; k++)); do
    echo "INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_VALID, SVR_ID) VALUES ($((k + 1)), '127.0.0.$((k + 2))', 'Y', 1);"
  done
  echo "UPDATE SYSSETTING SET SYS_VALUE='$((TERMINALS * 2))' WHERE SYS_ID=2;"
  echo "UPDATE SYSSETTING SET SYS_VALUE='0' WHERE SYS_ID=7;"
} | mariadb_admin_sql "$DB"

# Four probe fingers: impression 1 goes into the gallery, impression 2 is what the terminals send.
"$SYNTH" --fingers 4 --impressions 2 --first-id 1 --format png --out "$WORK/fingers" >/dev/null
ENROLLED=("$WORK"/fingers/*_1.png)
PROBES=("$WORK"/fingers/*_2.png)

printf '\n%-9s %-10s %-10s %-14s %-9s %-8s %-8s %-8s %-8s %s\n' templates load_s load_cpu_s peak/rss_MB req/s p50_ms p90_ms p99_ms max_ms \
  "in-process (same gallery)"
for size in "${SIZES[@]}"; do
  "$GALLERY" sql "$size" 1 "${ENROLLED[@]}" | mariadb_admin_sql "$DB"
  "$SERVER" --headless --local-ip 127.0.0.1 --log-folder "$WORK/log" --terminal-port "$PORT_TERMINAL" \
    --station-port "$PORT_STATION" --discovery-port "$PORT_DISCOVERY" > "$WORK/server.out" 2>&1 &
  SERVER_PID=$!
  waited=0
  until grep -q "Services Started" "$WORK/server.out"; do
    kill -0 "$SERVER_PID" 2>/dev/null || { echo "the server ended:" >&2; tail -20 "$WORK/server.out" >&2; exit 1; }
    [ "$waited" -ge 1200 ] && { echo "the service did not start within 120 s" >&2; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
  done
  # "Services Started  - h:mm:ss:zzz": the whole start, of which the full load is nearly all.
  load="$(grep -o 'Services Started  - [0-9:]*' "$WORK/server.out" | awk -F' - ' '{split($2,t,":"); printf "%.2f", t[1]*3600+t[2]*60+t[3]+t[4]/1000}')"
  rss="$(awk '/VmRSS/ {printf "%.0f", $2/1024}' "/proc/$SERVER_PID/status")"
  # The highest resident size so far: what the start needed at its peak, freed or not by now.
  peak="$(awk '/VmHWM/ {printf "%.0f", $2/1024}' "/proc/$SERVER_PID/status")"
  # CPU seconds the server spent up to here (user + system): the start's cost whatever else the machine runs.
  load_cpu="$(awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$SERVER_PID/stat")"
  result="$("$TERMINAL" --server 127.0.0.1 --port "$PORT_TERMINAL" --from 127.0.0.2 --spread-from load \
    --terminals "$TERMINALS" --requests "$REQUESTS" "${PROBES[@]}" 2>&1 || true)"
  rss_after="$(awk '/VmRSS/ {printf "%.0f", $2/1024}' "/proc/$SERVER_PID/status")"
  kill -TERM "$SERVER_PID"
  wait "$SERVER_PID" || true
  SERVER_PID=""
  inprocess="$("$GALLERY" search "$size" "${PROBES[@]}")"
  echo "$result" > "$WORK/load-$size.txt"
  rate="$(grep -oiE '[0-9.]+ (requests|req)/s' <<<"$result" | head -1 | awk '{print $1}')"
  pct() { grep -oE "$1[^0-9]*[0-9.]+" <<<"$result" | head -1 | grep -oE '[0-9.]+$'; }
  printf '%-9s %-10s %-10s %-14s %-9s %-8s %-8s %-8s %-8s %s\n' "$size" "$load" "$load_cpu" "$peak/$rss/$rss_after" "${rate:-?}" \
    "$(pct p50)" "$(pct p90)" "$(pct p99)" "$(pct max)" "${inprocess#in-process }"
  echo "  load mode said: $(tr '\n' ' ' <<<"$result")"
done
