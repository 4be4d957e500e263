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
