# The project's private MariaDB server: its own configuration, data and socket under var/mariadb, listening on
# 127.0.0.1 only. Sourced by run.sh, test.sh and scripts/mariadb-ctl.sh; needs TAVO_ROOT (scripts/common.sh).
# shellcheck shell=bash

TAVO_DB_HOME="$TAVO_ROOT/var/mariadb"
TAVO_DB_CNF="$TAVO_DB_HOME/my.cnf"
TAVO_DB_DATA="$TAVO_DB_HOME/data"
TAVO_DB_PIDFILE="$TAVO_DB_HOME/mariadbd.pid"
TAVO_DB_ERRLOG="$TAVO_DB_HOME/error.log"
# The port the server connects to is fixed at 3306; a developer sharing a machine may move the private
# instance for tests only.
TAVO_DB_PORT="${TAVO_DB_PORT:-3306}"
# Set to 1 by mariadb_ensure_running when this shell started the server, so only that shell stops it.
TAVO_DB_STARTED=0

# A unix socket path must fit in 108 bytes; a deep checkout falls back to a short per-checkout name in /tmp.
_mariadb_socket_path() {
  local sock="$TAVO_DB_HOME/mysqld.sock"
  if [ "${#sock}" -gt 100 ]; then
    sock="/tmp/tavo-mariadb-$(printf '%s' "$TAVO_ROOT" | md5sum | cut -c1-12).sock"
  fi
  printf '%s' "$sock"
}
TAVO_DB_SOCKET="$(_mariadb_socket_path)"

# The account that administers the private server: root reaches it through the unix socket without a password,
# as does the operating-system user who created the data folder.
TAVO_DB_ADMIN_USER="root"
[ "$(id -u)" -ne 0 ] && TAVO_DB_ADMIN_USER="$(id -un)"

_mariadb_write_config() {
  mkdir -p "$TAVO_DB_HOME"
  chmod 700 "$TAVO_DB_HOME"
  local run_as=""
  [ "$(id -u)" -eq 0 ] && run_as="user = root"
  # lower_case_table_names must be in the file the data folder is created with: the server refuses to start
  # when the setting differs from the one the data dictionary was made under.
  cat > "$TAVO_DB_CNF.tmp" <<EOF
# Written by scripts/mariadb.sh; changes are overwritten.
[client]
port = $TAVO_DB_PORT
socket = $TAVO_DB_SOCKET
default-character-set = utf8mb4

[mysqld]
$run_as
datadir = $TAVO_DB_DATA
socket = $TAVO_DB_SOCKET
pid-file = $TAVO_DB_PIDFILE
log-error = $TAVO_DB_ERRLOG
port = $TAVO_DB_PORT
bind-address = 127.0.0.1
skip-name-resolve
lower_case_table_names = 1
character-set-server = utf8mb4
collation-server = utf8mb4_general_ci
skip-log-bin
max_connections = 300
innodb_buffer_pool_size = 128M
innodb_log_file_size = 32M
EOF
  mv -f "$TAVO_DB_CNF.tmp" "$TAVO_DB_CNF"
}

# Runs SQL from standard input (or the arguments after the database) as the administrator. Usage:
#   mariadb_admin_sql [database] < statements.sql
mariadb_admin_sql() {
  mariadb --defaults-file="$TAVO_DB_CNF" --user="$TAVO_DB_ADMIN_USER" --batch --skip-column-names "$@"
}

# Exit status 0 when the private server answers on its socket.
mariadb_is_running() {
  [ -S "$TAVO_DB_SOCKET" ] && [ -f "$TAVO_DB_CNF" ] || return 1
  # ping answers 0 even when the account is refused: it only asks whether the server is up.
  mariadb-admin --defaults-file="$TAVO_DB_CNF" --user="$TAVO_DB_ADMIN_USER" --connect-timeout=2 ping \
    >/dev/null 2>&1
}

_mariadb_server_pid() {
  local pid
  [ -f "$TAVO_DB_PIDFILE" ] || return 1
  pid="$(cat "$TAVO_DB_PIDFILE" 2>/dev/null)"
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  # Only a server started with our configuration file counts: a stale pid may belong to anything by now.
  tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--defaults-file=$TAVO_DB_CNF" || return 1
  printf '%s' "$pid"
}

_mariadb_port_taken() {
  (exec 3<>"/dev/tcp/127.0.0.1/$TAVO_DB_PORT") 2>/dev/null
}

_mariadb_initialise() {
  [ -d "$TAVO_DB_DATA/mysql" ] && return 0
  rm -rf "$TAVO_DB_DATA"
  local log="$TAVO_DB_HOME/install.log"
  if ! mariadb-install-db --defaults-file="$TAVO_DB_CNF" --auth-root-authentication-method=socket \
        --skip-test-db --skip-name-resolve > "$log" 2>&1; then
    echo "could not create the database folder $TAVO_DB_DATA; see $log" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
}

_mariadb_show_error_log() {
  [ -f "$TAVO_DB_ERRLOG" ] && tail -n 15 "$TAVO_DB_ERRLOG" >&2
}

# Starts the private server and waits until it answers. Fails with a message when another program holds the port.
mariadb_start() {
  if mariadb_is_running; then
    return 0
  fi
  if ! command -v mariadbd >/dev/null 2>&1 && [ ! -x /usr/sbin/mariadbd ]; then
    echo "mariadbd is not installed (Debian package mariadb-server)" >&2
    return 1
  fi
  _mariadb_write_config
  if _mariadb_port_taken; then
    echo "port $TAVO_DB_PORT on 127.0.0.1 is used by another program; stop it, or name an existing database" \
         "with tavo-dbsetup configure (see README.md)" >&2
    return 1
  fi
  _mariadb_initialise || return 1
  rm -f "$TAVO_DB_SOCKET"
  local mariadbd_bin
  mariadbd_bin="$(command -v mariadbd || echo /usr/sbin/mariadbd)"
  # Own session and no inherited descriptors: the server must outlive a test that restarts it without holding
  # that test's output pipes open, and Ctrl-C in the terminal must not reach it.
  (
    for fd in "/proc/$BASHPID/fd/"*; do
      fd="${fd##*/}"
      [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-"
    done
    exec setsid "$mariadbd_bin" --defaults-file="$TAVO_DB_CNF" </dev/null >>"$TAVO_DB_HOME/console.log" 2>&1
  ) &
  local launcher=$! waited=0 gone=0
  while ! mariadb_is_running; do
    # Neither the launched process nor a server with our configuration: it died. Allow a moment in case
    # setsid had to fork and the server has not written its pid file yet.
    if ! kill -0 "$launcher" 2>/dev/null && ! _mariadb_server_pid >/dev/null; then
      gone=$((gone + 1))
      if [ "$gone" -ge 30 ]; then
        echo "the private MariaDB server stopped while starting; last lines of $TAVO_DB_ERRLOG:" >&2
        _mariadb_show_error_log
        return 1
      fi
    fi
    if [ "$waited" -ge 600 ]; then
      echo "the private MariaDB server did not answer within 60 s; last lines of $TAVO_DB_ERRLOG:" >&2
      _mariadb_show_error_log
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# Stops the private server, whoever started it, and waits until it is gone.
mariadb_stop() {
  local pid waited=0
  pid="$(_mariadb_server_pid)" || { rm -f "$TAVO_DB_SOCKET"; return 0; }
  kill -TERM "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge 600 ]; then
      echo "the private MariaDB server (pid $pid) did not stop within 60 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# A server that is already running listens where it was started, which need not be the port asked for now
# (run.sh started it on the default, a developer exports another for tests): everything after this, clients
# and scripts that restart it, must use the port it really has.
mariadb_adopt_running_port() {
  local port
  port="$(mariadb_admin_sql -e 'SELECT @@port' 2>/dev/null)" || port=""
  if ! [[ "$port" =~ ^[0-9]+$ ]]; then
    echo "the private MariaDB server answers but does not tell its port; stop it with scripts/mariadb-ctl.sh stop" >&2
    return 1
  fi
  if [ "$port" != "$TAVO_DB_PORT" ]; then
    log "the private MariaDB server already runs on port $port, not $TAVO_DB_PORT: using $port"
  fi
  TAVO_DB_PORT="$port"
  export TAVO_DB_PORT
}

# Reuses a running private server or starts one; remembers in TAVO_DB_STARTED which of the two happened.
mariadb_ensure_running() {
  if mariadb_is_running; then
    mariadb_adopt_running_port || return 1
    log "using the private MariaDB server that is already running (127.0.0.1:$TAVO_DB_PORT)"
    return 0
  fi
  log "starting the private MariaDB server on 127.0.0.1:$TAVO_DB_PORT"
  mariadb_start || return 1
  TAVO_DB_STARTED=1
}

# Stops the server only if mariadb_ensure_running started it in this shell.
mariadb_stop_if_started() {
  if [ "$TAVO_DB_STARTED" -eq 1 ]; then
    mariadb_stop
    TAVO_DB_STARTED=0
  fi
}

# A password of letters and digits: safe inside SQL quotes and on any command line, 20 characters by default.
random_password() {
  local length="${1:-20}" pw=""
  while [ "${#pw}" -lt "$length" ]; do
    pw+="$(head -c 64 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')"
  done
  printf '%s' "${pw:0:$length}"
}

# Creates (or re-keys) an account for one database pattern on both the socket and the loopback address.
# The password goes to the client on standard input, never on a command line.
#   mariadb_grant_user USER PASSWORD DATABASE_PATTERN
mariadb_grant_user() {
  local user="$1" password="$2" pattern="$3" host
  {
    for host in localhost 127.0.0.1; do
      printf "CREATE USER IF NOT EXISTS '%s'@'%s';\n" "$user" "$host"
      printf "ALTER USER '%s'@'%s' IDENTIFIED BY '%s';\n" "$user" "$host" "$password"
      printf "GRANT ALL PRIVILEGES ON \`%s\`.* TO '%s'@'%s';\n" "$pattern" "$user" "$host"
    done
  } | mariadb_admin_sql
}

# Loads schema and seed into a database once: a SCHEMA_VERSION row means both are already there.
# Exit status 0 when they are there afterwards; TAVO_SCHEMA_LOADED=1 when this call loaded them.
TAVO_SCHEMA_LOADED=0
mariadb_load_schema_once() {
  local db="$1" version
  version="$(mariadb_admin_sql "$db" -e "SELECT MAX(VERSION) FROM SCHEMA_VERSION" 2>/dev/null || true)"
  if [ -n "$version" ] && [ "$version" != "NULL" ]; then
    # schema.sql creates only what is missing and ends with its upgrade steps: an older database catches up.
    mariadb_admin_sql "$db" < "$TAVO_ROOT/db/schema.sql" || return 1
    return 0
  fi
  log "loading db/schema.sql and db/seed.sql into $db"
  mariadb_admin_sql "$db" < "$TAVO_ROOT/db/schema.sql" || return 1
  mariadb_admin_sql "$db" < "$TAVO_ROOT/db/seed.sql" || return 1
  TAVO_SCHEMA_LOADED=1
}
