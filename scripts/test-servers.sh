#!/usr/bin/env bash
# Starts (or stops) private servers on loopback for the test suite: a
# PostgreSQL cluster, a Firebird server, a MariaDB server and an FTP server.
# Everything lives under the folder given as the second argument; passwords
# are generated per run and written, with the ports, to DIR/env.sh for the
# tests to source.
#
#   test-servers.sh start DIR     start all and write DIR/env.sh
#   test-servers.sh stop DIR      stop all and remove DIR
set -euo pipefail

cmd=${1:-}
DIR=${2:-}
if [ -z "$cmd" ] || [ -z "$DIR" ]; then
  echo "uso: $0 start|stop PASTA" >&2
  exit 64
fi

PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FB_LIB" ] || FB_LIB=$(ls -d /usr/lib/*/firebird/3.0 2>/dev/null | head -1)

free_port() {
  # A port nobody listens on, from a range the system does not hand out.
  local p
  for _ in $(seq 1 200); do
    p=$(( 40000 + RANDOM % 9000 ))
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo $p; return; fi
  done
  echo "sem porta livre" >&2; exit 1
}

gen_pw() { head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20; }

# The servers run as their own users, who may not be able to reach a build
# tree inside a private folder: then the data lives in /tmp and DIR is a
# link to it.
LINK=
if [ -L "$DIR" ]; then LINK=$DIR; DIR=$(readlink -f "$DIR"); fi

# Stops the process whose PID the file holds, if it still runs.
stop_pid() {
  [ -f "$1" ] || return 0
  local pid; pid=$(cat "$1")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$1"
}

stop_all() {
  if [ -f "$DIR/pg/data/postmaster.pid" ]; then
    su postgres -c "$PG_BIN/pg_ctl -D '$DIR/pg/data' -m fast -w stop" >/dev/null 2>&1 || true
  fi
  if [ -f "$DIR/fb/pid" ]; then
    local pid; pid=$(cat "$DIR/fb/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  stop_pid "$DIR/my/server.pid"
  stop_pid "$DIR/ftp/server.pid"
  rm -rf "$DIR"
  if [ -n "$LINK" ]; then rm -f "$LINK"; DIR=$LINK; LINK=; fi
}

start_pg() {
  local port pw
  port=$(free_port); pw=$(gen_pw)
  install -d -o postgres -g postgres -m 0700 "$DIR/pg"
  (umask 077; printf '%s\n' "$pw" > "$DIR/pg/pw"); chown postgres "$DIR/pg/pw"
  su postgres -c "$PG_BIN/initdb -D '$DIR/pg/data' -U postgres --auth-local=trust --auth-host=scram-sha-256 --pwfile='$DIR/pg/pw' -E UTF8 --locale=C.UTF-8" >"$DIR/pg/initdb.log" 2>&1
  rm -f "$DIR/pg/pw"
  su postgres -c "$PG_BIN/pg_ctl -D '$DIR/pg/data' -l '$DIR/pg/log' -o \"-p $port -k '$DIR/pg' -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" -w start" >/dev/null
  {
    echo "export ZARCOVIA_TEST_PG_HOST=127.0.0.1"
    echo "export ZARCOVIA_TEST_PG_PORT=$port"
    echo "export ZARCOVIA_TEST_PG_USER=postgres"
    echo "export ZARCOVIA_TEST_PG_PASSWORD=$pw"
  } >> "$DIR/env.sh"
}

start_fb() {
  local port pw root
  port=$(free_port); pw=$(gen_pw)
  root="$DIR/fb/root"
  install -d -o firebird -g firebird -m 0770 "$DIR/fb" "$root" "$DIR/fb/lock" "$DIR/fb/data"
  for f in plugins intl lib UDF firebird.msg; do ln -s "$FB_LIB/$f" "$root/$f"; done
  cp /etc/firebird/3.0/databases.conf /etc/firebird/3.0/fbtrace.conf /etc/firebird/3.0/plugins.conf /etc/firebird/3.0/fbintl.conf "$root/"
  cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
DatabaseAccess = Restrict $DIR/fb/data
UdfAccess = None
CONF
  cp /var/lib/firebird/3.0/system/security3.fdb "$root/security3.fdb"
  chown -R firebird:firebird "$root"
  # The SYSDBA password is set on the private security database with the
  # server stopped (embedded access).
  echo "create or alter user SYSDBA password '$pw';" | \
    setpriv --reuid=firebird --regid=firebird --init-groups env FIREBIRD="$root" FIREBIRD_LOCK="$DIR/fb/lock" \
      isql-fb -q -user SYSDBA "$root/security3.fdb" >"$DIR/fb/setpw.log" 2>&1
  setpriv --reuid=firebird --regid=firebird --init-groups \
    env FIREBIRD="$root" FIREBIRD_LOCK="$DIR/fb/lock" /usr/sbin/firebird -p "$port" >"$DIR/fb/server.log" 2>&1 &
  echo $! > "$DIR/fb/pid"
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
    sleep 0.1
  done
  {
    echo "export ZARCOVIA_TEST_FB_HOST=127.0.0.1"
    echo "export ZARCOVIA_TEST_FB_PORT=$port"
    echo "export ZARCOVIA_TEST_FB_USER=SYSDBA"
    echo "export ZARCOVIA_TEST_FB_PASSWORD=$pw"
    echo "export ZARCOVIA_TEST_FB_DIR=$DIR/fb/data"
  } >> "$DIR/env.sh"
}

start_my() {
  local port loadpw readpw
  port=$(free_port); loadpw=$(gen_pw); readpw=$(gen_pw)
  install -d -o mysql -g mysql -m 0750 "$DIR/my"
  mariadb-install-db --no-defaults --user=mysql --datadir="$DIR/my/data" --skip-test-db \
    >"$DIR/my/install.log" 2>&1
  mariadbd --no-defaults --user=mysql --datadir="$DIR/my/data" --socket="$DIR/my/sock" --port="$port" \
    --bind-address=127.0.0.1 --skip-name-resolve --log-error="$DIR/my/server.log" \
    --innodb-flush-log-at-trx-commit=0 >/dev/null 2>&1 &
  echo $! > "$DIR/my/server.pid"
  for _ in $(seq 1 150); do
    mariadb-admin --no-defaults --user=root --socket="$DIR/my/sock" ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  # root over the socket (unix_socket authentication); passwords on stdin.
  mariadb --no-defaults --user=root --socket="$DIR/my/sock" <<SQL
CREATE DATABASE zarcovia_test CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
CREATE USER 'zarcovia_loader'@'127.0.0.1' IDENTIFIED BY '$loadpw';
GRANT ALL PRIVILEGES ON \`zarcovia\_%\`.* TO 'zarcovia_loader'@'127.0.0.1';
CREATE USER 'zarcovia_reader'@'127.0.0.1' IDENTIFIED BY '$readpw';
GRANT SELECT ON \`zarcovia\_%\`.* TO 'zarcovia_reader'@'127.0.0.1';
SQL
  {
    echo "export ZARCOVIA_TEST_MY_HOST=127.0.0.1"
    echo "export ZARCOVIA_TEST_MY_PORT=$port"
    echo "export ZARCOVIA_TEST_MY_DATABASE=zarcovia_test"
    echo "export ZARCOVIA_TEST_MY_USER=zarcovia_loader"
    echo "export ZARCOVIA_TEST_MY_PASSWORD=$loadpw"
    echo "export ZARCOVIA_TEST_MY_READER_USER=zarcovia_reader"
    echo "export ZARCOVIA_TEST_MY_READER_PASSWORD=$readpw"
  } >> "$DIR/env.sh"
}

start_ftp() {
  local port pw
  port=$(free_port); pw=$(gen_pw)
  mkdir -p "$DIR/ftp/root"
  ZARCOVIA_FTP_USER=zarcovia ZARCOVIA_FTP_PASSWORD=$pw ZARCOVIA_FTP_ROOT="$DIR/ftp/root" ZARCOVIA_FTP_PORT=$port \
    /usr/bin/python3 "$(dirname "$0")/ftp-server.py" >"$DIR/ftp/server.log" 2>&1 &
  echo $! > "$DIR/ftp/server.pid"
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
    sleep 0.1
  done
  {
    echo "export ZARCOVIA_TEST_FTP_HOST=127.0.0.1"
    echo "export ZARCOVIA_TEST_FTP_PORT=$port"
    echo "export ZARCOVIA_TEST_FTP_USER=zarcovia"
    echo "export ZARCOVIA_TEST_FTP_PASSWORD=$pw"
    echo "export ZARCOVIA_TEST_FTP_ROOT=$DIR/ftp/root"
  } >> "$DIR/env.sh"
}

case "$cmd" in
  start)
    stop_all
    mkdir -p "$DIR"; chmod 0755 "$DIR"
    if ! su postgres -s /bin/sh -c "test -x '$DIR'" 2>/dev/null || \
       ! su firebird -s /bin/sh -c "test -x '$DIR'" 2>/dev/null || \
       ! su mysql -s /bin/sh -c "test -x '$DIR'" 2>/dev/null; then
      rmdir "$DIR"
      REAL=$(mktemp -d /tmp/zarcovia-test-servers.XXXXXX); chmod 0755 "$REAL"
      ln -s "$REAL" "$DIR"
      LINK=$DIR; DIR=$REAL
    fi
    : > "$DIR/env.sh"; chmod 0600 "$DIR/env.sh"
    start_pg
    start_fb
    start_my
    start_ftp
    ;;
  stop)
    stop_all
    ;;
  *)
    echo "uso: $0 start|stop PASTA" >&2; exit 64 ;;
esac
