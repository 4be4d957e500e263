#!/usr/bin/env bash
# Installs what is missing, builds, starts the private MariaDB (or reuses the one run.sh started), gives the tests
# a database of their own and runs the whole suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
source scripts/mariadb.sh

install_dependencies
build_project

cleanup() {
  local rc=$?
  mariadb_stop_if_started
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mariadb_ensure_running

# A database of its own, new on every run, so the suite never sees data of run.sh or of an earlier run. The
# account may also create scratch databases named tavo_test_* for tests that must not share rows.
TEST_DB=tavo_test
TEST_USER=tavo_test
TEST_PASSWORD="$(random_password 20)"
log "creating the test database $TEST_DB"
{
  mariadb_admin_sql -e "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE 'tavo\\_test\\_%'" \
    | while read -r scratch; do printf 'DROP DATABASE IF EXISTS `%s`;\n' "$scratch"; done
  printf 'DROP DATABASE IF EXISTS %s;\nCREATE DATABASE %s CHARACTER SET utf8mb4;\n' "$TEST_DB" "$TEST_DB"
} | mariadb_admin_sql
mariadb_grant_user "$TEST_USER" "$TEST_PASSWORD" 'tavo\_test%'
mariadb_admin_sql "$TEST_DB" < db/schema.sql
mariadb_admin_sql "$TEST_DB" < db/seed.sql

export TAVO_TEST_DB_HOST=127.0.0.1
export TAVO_TEST_DB_PORT="$TAVO_DB_PORT"
export TAVO_TEST_DB_NAME="$TEST_DB"
export TAVO_TEST_DB_USER="$TEST_USER"
export TAVO_TEST_DB_PASSWORD="$TEST_PASSWORD"
export TAVO_TEST_DB_SOCKET="$TAVO_DB_SOCKET"
# Administrator access (socket, no password) for tests that kill connections or inspect the server.
export TAVO_TEST_DB_ADMIN_SOCKET="$TAVO_DB_SOCKET"
export TAVO_TEST_DB_ADMIN_USER="$TAVO_DB_ADMIN_USER"
# start|stop|restart of the private server, for tests of a lost connection.
export TAVO_TEST_MARIADB_CTL="$TAVO_ROOT/scripts/mariadb-ctl.sh"
export QT_QPA_PLATFORM=offscreen
# Tests must never touch the settings and logs of the person running them.
TEST_HOME="$TAVO_ROOT/var/test-home"
rm -rf "$TEST_HOME"
mkdir -p "$TEST_HOME/config" "$TEST_HOME/runtime"
chmod 700 "$TEST_HOME/runtime"
export XDG_CONFIG_HOME="$TEST_HOME/config"
export XDG_RUNTIME_DIR="$TEST_HOME/runtime"

log "running tests"
# Arguments are passed on to ctest (for example -R ServiceControl to run one area while working on it).
ctest --test-dir "$TAVO_BUILD_DIR" --output-on-failure -j2 "$@"
