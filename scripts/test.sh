#!/bin/sh
# Installs what is missing, builds, and runs every test (--sanitize: under ASan and UBSan):
# once on SQLite files and, where PostgreSQL is installed, once more against a throwaway
# server cluster (stopped at the end even when tests fail).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh "$@"
BUILD=build
[ "${1:-}" = "--sanitize" ] && BUILD=build-sanitize
ROOT=$PWD

status=0
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -LE serveronly) || status=$?

if ls -d /usr/lib/postgresql/*/bin >/dev/null 2>&1; then
    CLUSTER=$(mktemp -d /tmp/vorkast-pg.XXXXXX)
    chmod 755 "$CLUSTER"
    trap '"$ROOT/scripts/pg-cluster.sh" stop "$CLUSTER"' EXIT INT TERM
    PORT=$((20000 + $$ % 20000))
    URI=$(scripts/pg-cluster.sh start "$CLUSTER" "$PORT")
    echo "Running the server tests against $URI"
    (cd "$BUILD" && VORKAST_TEST_SERVER="$URI" VORKAST_TEST_CLUSTER="$CLUSTER" \
        VORKAST_TEST_CLUSTER_SCRIPT="$ROOT/scripts/pg-cluster.sh" QT_QPA_PLATFORM=offscreen \
        ctest --output-on-failure -j2 -L server) \
        || status=$?
fi
exit $status
