#!/usr/bin/env bash
# The private FTP server of the test run takes a login and stores an upload
# byte for byte; a wrong password is refused.
set -euo pipefail
if [ -z "${ZARCOVIA_TEST_FTP_PORT:-}" ]; then
  if [ -n "${ZARCOVIA_REQUIRE_SERVERS:-}" ]; then
    echo "ZARCOVIA_TEST_FTP_* ausentes: rode scripts/test-servers.sh start" >&2; exit 1
  fi
  echo "sem servidor FTP de teste"; exit 77
fi
TMP=$(mktemp -d); trap 'rm -rf "$TMP"' EXIT
head -c 50000 /dev/urandom > "$TMP/envio.bin"
URL="ftp://$ZARCOVIA_TEST_FTP_HOST:$ZARCOVIA_TEST_FTP_PORT"
name="envio-$$.bin"
# The credentials go to curl in a file, not on its command line.
printf 'machine %s login %s password %s\n' "$ZARCOVIA_TEST_FTP_HOST" "$ZARCOVIA_TEST_FTP_USER" \
  "$ZARCOVIA_TEST_FTP_PASSWORD" > "$TMP/netrc"
curl -sS --netrc-file "$TMP/netrc" -T "$TMP/envio.bin" "$URL/$name"
curl -sS --netrc-file "$TMP/netrc" -o "$TMP/volta.bin" "$URL/$name"
cmp "$TMP/envio.bin" "$TMP/volta.bin"
curl -sS --netrc-file "$TMP/netrc" -Q "DELE $name" "$URL/" >/dev/null
printf 'machine %s login %s password errada\n' "$ZARCOVIA_TEST_FTP_HOST" "$ZARCOVIA_TEST_FTP_USER" > "$TMP/bad"
code=0
curl -sS --netrc-file "$TMP/bad" "$URL/" >/dev/null 2>&1 || code=$?
[ "$code" -eq 67 ] || { echo "senha errada: curl saiu com $code, esperado 67" >&2; exit 1; }
echo "FTP ok"
