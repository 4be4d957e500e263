# A database of a benchmark's own on the private MariaDB, with an account whose password goes straight into the
# benchmark's settings store (never kept). Sourced by the benchmark scripts after common.sh and mariadb.sh.
# shellcheck shell=bash

# bench_database_create DB ACCOUNT DBSETUP: a new DB with schema and seed, ACCOUNT on it, the settings written.
bench_database_create() {
  local db="$1" account="$2" dbsetup="$3" password
  printf 'DROP DATABASE IF EXISTS %s;\nCREATE DATABASE %s CHARACTER SET utf8mb4;\n' "$db" "$db" | mariadb_admin_sql
  mariadb_admin_sql "$db" < "$TAVO_ROOT/db/schema.sql"
  mariadb_admin_sql "$db" < "$TAVO_ROOT/db/seed.sql"
  password="$(random_password)"
  mariadb_grant_user "$account" "$password" "$db"
  local port_args=()
  [ "$TAVO_DB_PORT" != 3306 ] && port_args=(--port "$TAVO_DB_PORT")
  printf '%s' "$password" | "$dbsetup" configure --host 127.0.0.1 --database "$db" --user "$account" \
    "${port_args[@]}" --password-stdin >/dev/null
}

# bench_database_drop DB ACCOUNT: the gallery and its account are of no use after the run.
bench_database_drop() {
  local db="$1" account="$2"
  mariadb_is_running || return 0
  printf "DROP DATABASE IF EXISTS %s;\nDROP USER IF EXISTS '%s'@'localhost';\nDROP USER IF EXISTS '%s'@'127.0.0.1';\n" \
    "$db" "$account" "$account" | mariadb_admin_sql || true
}

# bench_workspace_open DB ACCOUNT DBSETUP: a scratch folder ($WORK) for the run's settings, runtime files and logs,
# the private MariaDB running and DB made. When the script ends, a server in $SERVER_PID is stopped and all of it is
# undone (the database and account dropped, MariaDB stopped if this run started it, the folder removed).
bench_workspace_open() {
  BENCH_DB="$1"
  BENCH_ACCOUNT="$2"
  WORK="$(mktemp -d)"
  SERVER_PID=""
  trap bench_workspace_close EXIT
  mariadb_ensure_running
  mkdir -p "$WORK/config" "$WORK/runtime" "$WORK/data" "$WORK/log"
  chmod 700 "$WORK/runtime"
  export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK/data"
  bench_database_create "$BENCH_DB" "$BENCH_ACCOUNT" "$3"
}

bench_workspace_close() {
  local rc=$?
  [ -n "${SERVER_PID:-}" ] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  bench_database_drop "$BENCH_DB" "$BENCH_ACCOUNT"
  mariadb_stop_if_started
  rm -rf "$WORK"
  exit "$rc"
}
