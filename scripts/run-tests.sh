#!/usr/bin/env bash
# Runs the whole suite: starts private PostgreSQL, Firebird, MariaDB and FTP
# servers on loopback (data under the build tree, own ports, passwords made
# for this run), runs CTest with the servers required, and stops them again
# whatever happens. Then the fuzz targets replay their corpus and regression
# inputs under ASan and UBSan (a separate clang build in BUILD/fuzz).
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=$(realpath "$BUILD")
SRV="$BUILD/test-servers"

cleanup() { bash "$ROOT/scripts/test-servers.sh" stop "$SRV" || true; }
trap cleanup EXIT INT TERM

bash "$ROOT/scripts/test-servers.sh" start "$SRV"
# shellcheck disable=SC1091
source "$SRV/env.sh"
export ZARCOVIA_REQUIRE_SERVERS=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)"

bash "$ROOT/scripts/fuzz.sh" replay "$BUILD/fuzz"
