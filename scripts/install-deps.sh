#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache make
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-ibase libqt6sql6-mysql libqt6sql6-odbc
  libsqlite3-dev sqlite3 libcurl4-openssl-dev libxlsxwriter-dev libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev firebird-dev
  postgresql firebird3.0-server firebird3.0-server-core firebird3.0-utils
  xvfb xauth fonts-dejavu-core poppler-utils openssl
  mariadb-server python3-pyftpdlib unzip curl
  # make package: dpkg-shlibdeps and the file type check CPack runs
  dpkg-dev file
  # the fuzz build: clang with its sanitizer and libFuzzer runtimes
  # (only recommended by clang, so named here)
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

echo "Instalando pacotes: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The Firebird package asks for a SYSDBA password on first install; the test
# scripts reset it to a fresh random one on every run, so any value does here.
if printf '%s\n' "${missing[@]}" | grep -q '^firebird3.0-server$'; then
  FB_PW=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $FB_PW" | $SUDO debconf-set-selections
  echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections || true
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
