#!/bin/sh
# A throwaway PostgreSQL cluster for the tests, on a loopback port, in a temporary folder.
# Usage: scripts/pg-cluster.sh start DIR PORT   (prints the URI to connect with)
#        scripts/pg-cluster.sh stop DIR          (stops it and removes the folder)
#        scripts/pg-cluster.sh pause DIR | resume DIR   (the server goes away and comes back, as in a
#                                                     restart; tests of a lost server use them)
# Run as root, the cluster runs as the unprivileged "postgres" user.
set -eu
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$PGBIN" ] || { echo "pg-cluster: PostgreSQL is not installed" >&2; exit 1; }
ACTION=$1
DIR=$2

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        su postgres -s /bin/sh -c "$1"
    else
        sh -c "$1"
    fi
}

case "$ACTION" in
start)
    PORT=$3
    mkdir -p "$DIR"
    [ "$(id -u)" -eq 0 ] && chown postgres "$DIR"
    # A UTF-8 locale makes lower() and ILIKE fold Cyrillic letters.
    # Passwords are checked on TCP, as on a school's server, so role logins can be tested.
    echo vorkast > "$DIR/pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres "$DIR/pwfile"
    as_owner "$PGBIN/initdb -D '$DIR/data' -E UTF8 --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 -U postgres --pwfile='$DIR/pwfile' >'$DIR/initdb.log' 2>&1"
    echo "$PORT" > "$DIR/port"
    as_owner "$PGBIN/pg_ctl -D '$DIR/data' -l '$DIR/server.log' -w -o \"-p $PORT -k '$DIR' -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null"
    echo "postgresql://postgres:vorkast@127.0.0.1:$PORT/postgres"
    ;;
pause)
    as_owner "$PGBIN/pg_ctl -D '$DIR/data' -m fast -w stop >/dev/null"
    ;;
resume)
    PORT=$(cat "$DIR/port")
    as_owner "$PGBIN/pg_ctl -D '$DIR/data' -l '$DIR/server.log' -w -o \"-p $PORT -k '$DIR' -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null"
    ;;
stop)
    [ -d "$DIR/data" ] && as_owner "$PGBIN/pg_ctl -D '$DIR/data' -m immediate -w stop >/dev/null 2>&1" || true
    rm -rf "$DIR"
    ;;
*)
    echo "usage: $0 start DIR PORT | stop DIR | pause DIR | resume DIR" >&2
    exit 2
    ;;
esac
