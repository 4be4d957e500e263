#!/usr/bin/env bash
# Installs what is missing, builds, prepares the database and starts the identification server in the
# foreground. Arguments are passed to tavoserver. Safe to run again: nothing is lost or created twice.
# On the private database with the server at 127.0.0.1 it also sets up the demo (scripts/demo.sh) and prints the
# command that identifies a demo user through the demo terminal.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
source scripts/mariadb.sh
source scripts/demo.sh

install_dependencies
build_project

DBSETUP="$TAVO_BUILD_DIR/tools/db-setup/tavo-dbsetup"
SERVER="$TAVO_BUILD_DIR/server/tavoserver"
SYNTH="$TAVO_BUILD_DIR/tools/fp-synth/fp-synth"
TERMINAL="$TAVO_BUILD_DIR/tools/tavo-terminal/tavo-terminal"
PRIVATE_DB=tavo
PRIVATE_USER=tavo

for program in "$DBSETUP" "$SERVER"; do
  if [ ! -x "$program" ]; then
    echo "$program was not built; this checkout cannot run the server yet" >&2
    exit 1
  fi
done

SERVER_PID=""
cleanup() {
  local rc=$?
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill -TERM "$SERVER_PID" 2>/dev/null
    wait "$SERVER_PID" 2>/dev/null
  fi
  mariadb_stop_if_started
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

settings_reach_database() {
  "$DBSETUP" check >/dev/null 2>&1
}

# The server's own address: an explicit --local-ip wins, then TAVO_LOCAL_IP, then loopback.
LOCAL_IP="${TAVO_LOCAL_IP:-127.0.0.1}"
server_args=("$@")
user_named_ip=0
for ((i = 0; i < ${#server_args[@]}; i++)); do
  case "${server_args[$i]}" in
    --local-ip=*) LOCAL_IP="${server_args[$i]#--local-ip=}"; user_named_ip=1 ;;
    --local-ip) LOCAL_IP="${server_args[$((i + 1))]:-}"; user_named_ip=1 ;;
  esac
done
if ! [[ "$LOCAL_IP" =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}$ ]]; then
  echo "the server address \"$LOCAL_IP\" is not a dotted IPv4 address" >&2
  exit 1
fi
[ "$user_named_ip" -eq 0 ] && server_args+=(--local-ip "$LOCAL_IP")

demo=0
if ! mariadb_is_running && settings_reach_database; then
  # The settings name a database someone else runs: its schema and accounts are that administrator's business.
  log "using the database named in the settings"
else
  mariadb_ensure_running
  printf 'CREATE DATABASE IF NOT EXISTS %s CHARACTER SET utf8mb4;\n' "$PRIVATE_DB" | mariadb_admin_sql
  mariadb_load_schema_once "$PRIVATE_DB"
  if [ "$LOCAL_IP" = 127.0.0.1 ] && [ -x "$SYNTH" ] && [ -x "$TERMINAL" ]; then
    demo=1
    demo_rows "$PRIVATE_DB" "$LOCAL_IP"
  elif [ "$TAVO_SCHEMA_LOADED" -eq 1 ]; then
    # First run on the private server: a zone and this machine's server row, so the server finds itself at once.
    log "registering this machine ($LOCAL_IP) as the server of zone \"Main\""
    server_rows "$PRIVATE_DB" "$LOCAL_IP" Main
  fi
  if ! settings_reach_database; then
    # No usable settings (first run, or they were removed): a new password for the account, kept only in the
    # settings store in its scrambled form.
    log "creating the database account $PRIVATE_USER and storing the connection settings"
    db_password="$(random_password)"
    mariadb_grant_user "$PRIVATE_USER" "$db_password" "$PRIVATE_DB"
    port_args=()
    [ "$TAVO_DB_PORT" != 3306 ] && port_args=(--port "$TAVO_DB_PORT")
    printf '%s' "$db_password" \
      | "$DBSETUP" configure --host 127.0.0.1 --database "$PRIVATE_DB" --user "$PRIVATE_USER" "${port_args[@]}" \
          --password-stdin
    unset db_password
    if ! settings_reach_database; then
      echo "the stored settings still do not reach the database; see tavo-dbsetup check" >&2
      "$DBSETUP" check >&2 || true
      exit 1
    fi
  fi
fi

if ! "$DBSETUP" has-console-password >/dev/null 2>&1; then
  console_password="$(random_password 10)"
  printf '%s' "$console_password" | "$DBSETUP" set-console-password --password-stdin
  printf '\n    Console password: %s\n    It is shown only this once; keep it. The server stores only a hash of it.\n\n' \
    "$console_password"
  unset console_password
fi

# With a display (and without --headless) tavoserver opens the administration console; otherwise it is the service.
console=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  console=1
  for arg in "${server_args[@]}"; do [ "$arg" = --headless ] && console=0; done
fi
wait_tries=60
if [ "$console" -eq 1 ]; then
  log "opening the administration console; log in with the console password, then press \"Start Service\""
  # The demo enrolment waits for the service as long as the console is open.
  wait_tries=0
fi
log "starting tavoserver ${server_args[*]}"
# Not exec: when the server ends, the trap stops the private database this script started. In the background so
# that the demo can enrol its users through it; a stop signal reaches it through the trap.
"$SERVER" "${server_args[@]}" &
SERVER_PID=$!
if [ "$demo" -eq 1 ]; then
  demo_fingers "$SYNTH"
  if demo_wait_for_server "$SERVER_PID" "$LOCAL_IP" "$TERMINAL" "$wait_tries"; then
    demo_enroll "$PRIVATE_DB" "$LOCAL_IP" "$TERMINAL"
    demo_command "$TERMINAL" "$LOCAL_IP"
    if [ -x "$TAVO_BUILD_DIR/client/tavoclient" ]; then
      printf '    Or use the desk station (the scanner client), with a folder standing in for the fingerprint reader:\n\n'
      printf '      mkdir -p %s/scanner && %s/client/tavoclient --from %s --image-folder %s/scanner\n\n' \
        "$TAVO_DEMO_DIR" "$TAVO_BUILD_DIR" "$TAVO_DEMO_STATION" "$TAVO_DEMO_DIR"
      printf '    In "TAVO Server Setting" enter Server IP %s, port 4369, OK. Press a finger by copying an image in:\n\n' "$LOCAL_IP"
      printf '      cp %s/%s_%s.png %s/scanner/press-1.png\n\n' "$TAVO_DEMO_FINGERS" "${TAVO_DEMO_USERS[0]}" \
        "$TAVO_DEMO_PROBE" "$TAVO_DEMO_DIR"
      printf '    To enroll a new user with Register, make a new finger and copy its impressions 1 to 4 in one by one:\n\n'
      printf '      %s --fingers 1 --impressions 4 --first-id 9 --format png --out %s/new-finger\n\n' "$SYNTH" "$TAVO_DEMO_DIR"
    fi
  fi
fi
rc=0
wait "$SERVER_PID" || rc=$?
SERVER_PID=""
exit "$rc"
