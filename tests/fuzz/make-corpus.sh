#!/usr/bin/env bash
# Rebuilds the seed corpus: garage files from the project's generator, cut to
# their first lines (a few KB each) in each line-end style, one line of every
# record type, and employee files in the standard layout.
#   tests/fuzz/make-corpus.sh [BUILD]     (needs BUILD/src/cli/zarcovia-cli)
set -euo pipefail
cd "$(dirname "$0")"
BUILD=$(realpath "${1:-../../build}")
CLI="$BUILD/src/cli/zarcovia-cli"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

G=corpus/garage_file
E=corpus/employee_file
rm -rf "$G" "$E"
mkdir -p "$G" "$E"

"$CLI" generate-garage --folder "$TMP/g" --from 06/01/2011 --to 06/01/2011 --vehicles 3 --seed 2 >/dev/null
i=0
for f in $(find "$TMP/g" -type f -name 'TG*.TXT' | sort); do
  i=$((i + 1))
  head -n 24 "$f" > "$G/gen$i-crlf.txt"
done
tr -d '\r' < "$G/gen1-crlf.txt" > "$G/gen1-lf.txt"
tr -d '\n' < "$G/gen2-crlf.txt" > "$G/gen2-cr.txt"
# One line of every record type after the header, and the file's own name first.
first=$(find "$TMP/g" -type f -name 'TG*.TXT' | sort | head -1)
{
  basename "$first"; printf '\n'
  head -n 1 "$first"
  for t in 001 002 004 005 010 011 030 032; do grep -m 1 "^$t" "$first" || true; done
} > "$G/every-type.txt"

line() { printf '%-6.6s%-11.11s%-16.16s%-6.6s%-40.40s\r\n' "$@"; }
{
  line 1 12345678901 12.34.56789012-3 123 "ANA MARIA"
  line 000077 00000000001 "" 000124 "JOSÉ D'ÁVILA"
  line 5 "" 00.34.56789012-3 7 "X'); DROP TABLE FOLFUNCI; --"
} > "$E/standard.txt"
tr -d '\n' < "$E/standard.txt" > "$E/cr-only.txt"
printf '\n\n\n000012345678901\n' > "$E/short-and-empty.txt"
