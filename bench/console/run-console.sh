#!/usr/bin/env bash
# The console under load on its own X server (xvfb-run): time from the login to a usable main window with a gallery
# of SIZE users/templates in the zone, the service start, and the main window's longest event-loop stall idle and
# while K simulated terminals identify at full rate (tavo-terminal load) against the service the console runs.
#   bench/console/run-console.sh [BUILD_DIR] [SIZE]        e.g. bench/console/run-console.sh build/release 100000
# Environment: TERMINALS (K, default 5), REQUESTS (default 400 per round of load), LOAD_SECONDS (rounds of load
# until this long, default 70: the refresh timer, set to one minute here, and the client timer tick meanwhile). Uses the private MariaDB (started when needed) with
# a database of its own (tavo_bench_console), its own settings folder and its own ports.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
source scripts/mariadb.sh
source scripts/bench-db.sh

BUILD="${1:-build/release}"
shift || true
SIZE="${1:-100000}"
TERMINALS="${TERMINALS:-5}"
REQUESTS="${REQUESTS:-400}"
DB=tavo_bench_console
ACCOUNT=tavo_bench_console
PORT_TERMINAL=25368

CONSOLE="$BUILD/bench/console/tavo-console-bench"
DBSETUP="$BUILD/tools/db-setup/tavo-dbsetup"
TERMINAL="$BUILD/tools/tavo-terminal/tavo-terminal"
SYNTH="$BUILD/tools/fp-synth/fp-synth"
GALLERY="$BUILD/bench/e2e/tavo-e2e-gallery"
for program in "$CONSOLE" "$DBSETUP" "$TERMINAL" "$SYNTH" "$GALLERY"; do
  [ -x "$program" ] || { echo "$program is missing; build it first" >&2; exit 1; }
done

command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)" >&2; exit 1; }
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
  # The timed template refresh every minute, so that it runs during the load.
  echo "UPDATE SYSSETTING SET SYS_VALUE='1' WHERE SYS_ID=8;"
} | mariadb_admin_sql "$DB"

# Four probe fingers: impression 1 goes into the gallery, impression 2 is what the terminals send.
"$SYNTH" --fingers 4 --impressions 2 --first-id 1 --format png --out "$WORK/fingers" >/dev/null
ENROLLED=("$WORK"/fingers/*_1.png)
PROBES=("$WORK"/fingers/*_2.png)

echo "gallery: $SIZE users with one template each in zone 1"
"$GALLERY" sql "$SIZE" 1 "${ENROLLED[@]}" | mariadb_admin_sql "$DB"
xvfb-run -a -s "-screen 0 1280x1024x24" "$CONSOLE" "$TERMINAL" "$PORT_TERMINAL" "$TERMINALS" "$REQUESTS" "${PROBES[@]}"
