#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch
# root (as dpkg would install it) and runs the programs from there: the
# version both show, init-db on a new SQLite file, the manual pages and the
# desktop entry with its icon.
set -euo pipefail
BUILD=$1
SOURCE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack"; }
DEB=$(ls "$WORK"/pkg/zarcovia_*.deb)
[ -f "$DEB" ] || fail "nenhum .deb gerado"

# Declared dependencies: the libraries found by dpkg-shlibdeps and the
# drivers and plugins loaded at run time.
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for dep in libqt6core6 libqt6widgets6 libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-ibase qt6-qpa-plugins; do
  grep -q "$dep" <<<"$DEPENDS" || fail "Depends sem $dep: $DEPENDS"
done

ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT"
for f in usr/bin/zarcovia usr/bin/zarcovia-cli usr/share/man/man1/zarcovia.1 usr/share/man/man1/zarcovia-cli.1 \
         usr/share/applications/zarcovia.desktop usr/share/icons/hicolor/256x256/apps/zarcovia.png \
         usr/share/doc/zarcovia/zarcovia.INI.exemplo usr/share/zarcovia/schema/schema.sql; do
  [ -s "$ROOT/$f" ] || fail "arquivo ausente no pacote: $f"
done
# Nothing from the build tree: no static libraries, headers or test programs.
if (cd "$ROOT" && find . -name '*.a' -o -name '*.h' -o -name '*_test' | grep -q .); then
  fail "arquivos de compilação no pacote"
fi

VERSION=$(sed -n 's/^project(zarcovia VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
CLI_VERSION=$("$ROOT/usr/bin/zarcovia-cli" --version)
DESKTOP_VERSION=$("$ROOT/usr/bin/zarcovia" --version)
[[ "$CLI_VERSION" == "zarcovia-cli $VERSION ("*")" ]] || fail "versão do zarcovia-cli: $CLI_VERSION"
[[ "$DESKTOP_VERSION" == "zarcovia ${CLI_VERSION#zarcovia-cli }" ]] || fail "versões diferentes: $DESKTOP_VERSION"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "versão do pacote"

# A new site: configuration, init-db, check-tables, all from the unpacked root.
cat >"$WORK/site.INI" <<INI
[DataBase]
Protocolo=sqlite
Banco_de_Dados=$WORK/site.db
INI
"$ROOT/usr/bin/zarcovia-cli" --ini "$WORK/site.INI" init-db --admin-user ADMIN >"$WORK/init.log" 2>&1 \
  || { cat "$WORK/init.log" >&2; fail "init-db"; }
"$ROOT/usr/bin/zarcovia-cli" --ini "$WORK/site.INI" check-tables >"$WORK/check.log" 2>&1 \
  || { cat "$WORK/check.log" >&2; fail "check-tables"; }
[ "$(sqlite3 "$WORK/site.db" "SELECT COUNT(*) FROM USUARIOS")" -ge 1 ] || fail "administrador não criado"

# The installed manual page is the one the build generates from the command
# table, and every command of the help is in it.
cmp -s "$ROOT/usr/share/man/man1/zarcovia-cli.1" "$BUILD/share/man/zarcovia-cli.1" || fail "manual desatualizado"
for cmd in $("$ROOT/usr/bin/zarcovia-cli" help | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p'); do
  grep -q "^\.B ${cmd//-/\\\\-}" "$ROOT/usr/share/man/man1/zarcovia-cli.1" || fail "comando fora do manual: $cmd"
done

grep -q '^Exec=zarcovia$' "$ROOT/usr/share/applications/zarcovia.desktop" || fail "Exec da entrada"
grep -q '^Icon=zarcovia$' "$ROOT/usr/share/applications/zarcovia.desktop" || fail "Icon da entrada"
file "$ROOT/usr/share/icons/hicolor/256x256/apps/zarcovia.png" | grep -q '256 x 256' || fail "ícone não é 256 x 256"
echo "ok: $(basename "$DEB")"
