#!/usr/bin/env bash
# Controls the project's private MariaDB server (var/mariadb). Tests use it to restart the database under a
# running client; people use it to look at the data by hand.
#   scripts/mariadb-ctl.sh start|stop|restart|status|sql [database]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$TAVO_ROOT/scripts/mariadb.sh"

case "${1:-}" in
  start) mariadb_start ;;
  stop) mariadb_stop ;;
  restart) mariadb_stop && mariadb_start ;;
  status)
    if mariadb_is_running; then
      mariadb_adopt_running_port && echo "running (socket $TAVO_DB_SOCKET, port $TAVO_DB_PORT)"
    else
      echo "stopped"; exit 1
    fi ;;
  sql) shift; exec mariadb --defaults-file="$TAVO_DB_CNF" --user="$TAVO_DB_ADMIN_USER" "$@" ;;
  *) echo "usage: $0 start|stop|restart|status|sql [database]" >&2; exit 2 ;;
esac
