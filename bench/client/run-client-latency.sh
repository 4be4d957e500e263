#!/usr/bin/env bash
# Verification latency of the scanner client: the running identification server with galleries of several sizes,
# the station at 127.0.0.3 pressing a real finger through its folder scanner, the time until the result is on
# screen (tavo-client-latency). The target: within 300 ms of the finger leaving the scanner at 100,000 templates.
#   bench/client/run-client-latency.sh [BUILD_DIR] [SIZES...]     e.g. bench/client/run-client-latency.sh build/release 1000 100000
# Environment: REPEAT (presses per size, default 20). Uses the private MariaDB (started when needed) with a database
# of its own (tavo_bench_client), its own settings folder and its own ports; loopback only.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
source scripts/mariadb.sh
source scripts/bench-db.sh

BUILD="${1:-build/release}"
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -eq 0 ] && SIZES=(1000 100000)
REPEAT="${REPEAT:-20}"
DB=tavo_bench_client
ACCOUNT=tavo_bench_cl
PORT_TERMINAL=25368
PORT_STATION=25369
PORT_DISCOVERY=25371
STATION=127.0.0.3

SERVER="$BUILD/server/tavoserver"
DBSETUP="$BUILD/tools/db-setup/tavo-dbsetup"
SYNTH="$BUILD/tools/fp-synth/fp-synth"
GALLERY="$BUILD/bench/e2e/tavo-e2e-gallery"
LATENCY="$BUILD/bench/client/tavo-client-latency"
for program in "$SERVER" "$DBSETUP" "$SYNTH" "$GALLERY" "$LATENCY"; do
  [ -x "$program" ] || { echo "$program is missing; build it first" >&2; exit 1; }
done

bench_workspace_open "$DB" "$ACCOUNT" "$DBSETUP"
export TAVO_LOOPBACK_ONLY=1

{
  echo "INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'Bench');"
  echo "INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'bench', '127.0.0.1', 1);"
  echo "INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_MODEL, DEV_VALID, SVR_ID) VALUES (1, '$STATION', 'ZENT Scanner', 'Y', 1);"
} | mariadb_admin_sql "$DB"

# Two probe fingers go into the gallery from impression 1; the station presses impression 2 of the first. A size of
# S holds S - 2 synthetic templates and the two probes (users 99001 and 99002 in the gallery tool's numbering).
"$SYNTH" --fingers 2 --impressions 2 --first-id 1 --format png --out "$WORK/fingers" >/dev/null
ENROLLED=("$WORK"/fingers/*_1.png)
PROBES=("$WORK"/fingers/*_2.png)

printf '\n%-9s %s\n' templates "station result on screen"
for size in "${SIZES[@]}"; do
  "$GALLERY" sql "$((size - 2))" 1 "${ENROLLED[@]}" | mariadb_admin_sql "$DB"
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
  expected=99001 # the user of the first finger enrolled from an image (the gallery tool's numbering)
  result="$("$LATENCY" --server 127.0.0.1 --port "$PORT_STATION" --from "$STATION" --repeat "$REPEAT" \
    --expect "$expected" "${PROBES[0]}" 2>"$WORK/latency.err" || { cat "$WORK/latency.err" >&2; echo failed; })"
  kill -TERM "$SERVER_PID"
  wait "$SERVER_PID" || true
  SERVER_PID=""
  printf '%-9s %s\n' "$size" "$result"
done
