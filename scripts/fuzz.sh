#!/usr/bin/env bash
# The fuzz targets of tests/fuzz: a separate clang build with ASan and UBSan.
#
#   fuzz.sh replay [DIR]   build, then run every corpus and regression input once
#   fuzz.sh run [DIR]      build, then fuzz each target for FUZZ_SECONDS (default 60);
#                          new inputs go to DIR/corpus, crashes to DIR/crashes
#
# DIR is the fuzz build folder (default build/fuzz). A crash found by `run`
# is fixed and its input copied to tests/fuzz/regressions/<target>/.
set -euo pipefail
cmd=${1:-}
cd "$(dirname "$0")/.."
ROOT=$(pwd)
DIR=${2:-build/fuzz}
mkdir -p "$DIR"
DIR=$(realpath "$DIR")
TARGETS=(garage_file employee_file)

build() {
  if [ ! -f "$DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZARCOVIA_FUZZ=ON >"$DIR/configure.log" 2>&1 || { cat "$DIR/configure.log" >&2; exit 1; }
  fi
  cmake --build "$DIR" >"$DIR/build.log" 2>&1 || { cat "$DIR/build.log" >&2; exit 1; }
}

# Leaks in Qt's own start-up are not the readers' business; every other
# report ends the run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

case "$cmd" in
  replay)
    build
    for t in "${TARGETS[@]}"; do
      n=$(find "$ROOT/tests/fuzz/corpus/$t" "$ROOT/tests/fuzz/regressions/$t" -type f | wc -l)
      if ! "$DIR/tests/fuzz/fuzz_$t" -runs=0 "$ROOT/tests/fuzz/corpus/$t" "$ROOT/tests/fuzz/regressions/$t" \
           >"$DIR/replay-$t.log" 2>&1; then
        cat "$DIR/replay-$t.log" >&2
        echo "fuzz_$t: falhou ao repetir as entradas (log acima)" >&2
        exit 1
      fi
      echo "fuzz_$t: $n entradas repetidas sem falha"
    done
    ;;
  run)
    build
    secs=${FUZZ_SECONDS:-60}
    for t in "${TARGETS[@]}"; do
      mkdir -p "$DIR/corpus/$t" "$DIR/crashes/$t"
      status=0
      "$DIR/tests/fuzz/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 -max_len=8192 \
        -artifact_prefix="$DIR/crashes/$t/" "$DIR/corpus/$t" "$ROOT/tests/fuzz/corpus/$t" \
        "$ROOT/tests/fuzz/regressions/$t" >"$DIR/fuzz-$t.log" 2>&1 || status=$?
      runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$DIR/fuzz-$t.log" | grep -o '[0-9]*$' || echo "?")
      echo "fuzz_$t: $runs execuções em ${secs}s, saída $status (log: $DIR/fuzz-$t.log)"
      if [ "$status" -ne 0 ]; then
        echo "falha encontrada; entrada em $DIR/crashes/$t/" >&2
        exit 1
      fi
    done
    ;;
  *)
    echo "uso: $0 replay|run [PASTA]" >&2
    exit 64
    ;;
esac
