# The demo of run.sh: a zone with this server at 127.0.0.1, an enabled terminal at 127.0.0.2 and scanner station at
# 127.0.0.3, and a few users enrolled through the running server from synthetic fingers. Every step looks first, so
# a second run adds nothing. Sourced by run.sh; needs scripts/common.sh and scripts/mariadb.sh.
# shellcheck shell=bash

TAVO_DEMO_DIR="$TAVO_ROOT/var/demo"
TAVO_DEMO_FINGERS="$TAVO_DEMO_DIR/fingers"
TAVO_DEMO_TERMINAL=127.0.0.2
TAVO_DEMO_STATION=127.0.0.3
TAVO_DEMO_USERS=(1 2 3)
# Impressions 1 to 4 of each demo finger are offered for enrollment; 5 is kept back for the identification.
TAVO_DEMO_PROBE=5

# A first zone (when there is none) and this machine's server row in it, once. Usage: server_rows DATABASE
# SERVER_IP ZONE_NAME
server_rows() {
  local db="$1" ip="$2" zone="$3"
  mariadb_admin_sql "$db" <<EOF
INSERT INTO ZONE (ZN_NAME, ZN_REMARK, DATE)
  SELECT '$zone', 'created by run.sh', NOW() FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ZONE);
INSERT INTO SERVER (SVR_NAME, SVR_IP, ZN_ID, SVR_REMARK, DATE)
  SELECT 'Local server', '$ip', (SELECT MIN(ZN_ID) FROM ZONE), 'created by run.sh', NOW() FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM SERVER WHERE SVR_IP = '$ip');
EOF
}

# Zone, server row and the two demo devices. Usage: demo_rows DATABASE SERVER_IP
demo_rows() {
  local db="$1" ip="$2"
  log "demo rows: zone \"Demo\", server $ip, terminal $TAVO_DEMO_TERMINAL, station $TAVO_DEMO_STATION"
  server_rows "$db" "$ip" Demo
  mariadb_admin_sql "$db" <<EOF
INSERT INTO DEVICE (DEV_ID, DEV_IP, DEV_MODEL, DEV_VALID, SVR_ID)
  SELECT (SELECT COALESCE(MAX(D.DEV_ID), 0) + 1 FROM DEVICE D), '$TAVO_DEMO_TERMINAL', 'demo terminal', 'Y',
         (SELECT SVR_ID FROM SERVER WHERE SVR_IP = '$ip' LIMIT 1) FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM DEVICE WHERE DEV_IP = '$TAVO_DEMO_TERMINAL');
INSERT INTO DEVICE (DEV_ID, DEV_IP, DEV_MODEL, DEV_VALID, SVR_ID)
  SELECT (SELECT COALESCE(MAX(D.DEV_ID), 0) + 1 FROM DEVICE D), '$TAVO_DEMO_STATION', 'ZENT Scanner', 'Y',
         (SELECT SVR_ID FROM SERVER WHERE SVR_IP = '$ip' LIMIT 1) FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM DEVICE WHERE DEV_IP = '$TAVO_DEMO_STATION');
-- The server admits only scanner-station rows on the station port (demo databases made earlier named it otherwise).
UPDATE DEVICE SET DEV_MODEL = 'ZENT Scanner' WHERE DEV_IP = '$TAVO_DEMO_STATION' AND DEV_MODEL = 'demo station';
EOF
}

# Synthetic fingers with known identities, written once. Usage: demo_fingers FP_SYNTH
demo_fingers() {
  local synth="$1"
  [ -f "$TAVO_DEMO_FINGERS/${TAVO_DEMO_USERS[-1]}_$TAVO_DEMO_PROBE.png" ] && return 0
  log "writing synthetic demo fingers to $TAVO_DEMO_FINGERS"
  mkdir -p "$TAVO_DEMO_FINGERS"
  "$synth" --fingers "${#TAVO_DEMO_USERS[@]}" --impressions "$TAVO_DEMO_PROBE" --first-id "${TAVO_DEMO_USERS[0]}" \
    --format png --out "$TAVO_DEMO_FINGERS" >/dev/null
}

# Waits until the server answers the demo terminal's heartbeat (as a terminal does when it starts), or it ended.
# MAX_TRIES (half seconds, default 60; 0: as long as the server runs) leaves time for a console login.
# Usage: demo_wait_for_server PID SERVER_IP TAVO_TERMINAL [MAX_TRIES]
demo_wait_for_server() {
  local pid="$1" ip="$2" terminal="$3" max="${4:-60}" tries=0
  while ! "$terminal" --server "$ip" --from "$TAVO_DEMO_TERMINAL" heartbeat --count 1 --interval 500 --timeout 1000 >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || return 1
    tries=$((tries + 1))
    [ "$max" -gt 0 ] && [ "$tries" -ge "$max" ] && return 1
    sleep 0.5
  done
}

# Enrolls each demo user who has no template yet through the demo terminal, then names the user and puts them in
# the server's zone. Usage: demo_enroll DATABASE SERVER_IP TAVO_TERMINAL
demo_enroll() {
  local db="$1" ip="$2" terminal="$3" user count
  for user in "${TAVO_DEMO_USERS[@]}"; do
    count="$(mariadb_admin_sql "$db" -e "SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID = $user")"
    [ "$count" != 0 ] && continue
    log "enrolling demo user $user through the terminal at $TAVO_DEMO_TERMINAL"
    if ! "$terminal" --server "$ip" --from "$TAVO_DEMO_TERMINAL" enroll "$user" \
          "$TAVO_DEMO_FINGERS/${user}_1.png" "$TAVO_DEMO_FINGERS/${user}_2.png" \
          "$TAVO_DEMO_FINGERS/${user}_3.png" "$TAVO_DEMO_FINGERS/${user}_4.png"; then
      echo "demo user $user could not be enrolled; the server's lines above say why" >&2
      continue
    fi
    mariadb_admin_sql "$db" <<EOF
UPDATE USER SET USER_NAME = 'DEMO USER $user', FULL_NAME = 'Demo user $user',
  ZN_ID = (SELECT ZN_ID FROM SERVER WHERE SVR_IP = '$ip' LIMIT 1)
  WHERE USER_ID = $user;
EOF
  done
}

# The command a newcomer runs to see a demo user identified. Usage: demo_command TAVO_TERMINAL SERVER_IP
demo_command() {
  local terminal="$1" ip="$2"
  printf '\n    The demo is up. Identify demo user %s from its finger (an impression never enrolled):\n\n' \
    "${TAVO_DEMO_USERS[0]}"
  printf '      %s --server %s --from %s identify %s\n\n' "$terminal" "$ip" "$TAVO_DEMO_TERMINAL" \
    "$TAVO_DEMO_FINGERS/${TAVO_DEMO_USERS[0]}_$TAVO_DEMO_PROBE.png"
  printf '    It answers "recognised: user %s DEMO USER %s"; the server logs the transaction (GENERAL_LOG and its day file).\n' \
    "${TAVO_DEMO_USERS[0]}" "${TAVO_DEMO_USERS[0]}"
  printf '    Stop the server with Ctrl+C.\n\n'
}
