#!/bin/bash
# Plain against partitioned movement tables on PostgreSQL, through the CLI as a
# site runs it: init-db (with --partition-by-month for "part"), the generator's
# registers and files, two months imported, then three days timed one by one,
# and a month's card-use summary three times.
# usage: bench/partition_compare.sh plain|part VEHICLES   (run from the work folder;
# the test servers' env.sh must exist under build/test-servers)
set -e
mode=$1
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CLI=$ROOT/build/src/cli/zarcovia-cli
source $ROOT/build/test-servers/env.sh
export PGPASSWORD=$ZARCOVIA_TEST_PG_PASSWORD
P="psql -X -q -h 127.0.0.1 -p $ZARCOVIA_TEST_PG_PORT -U postgres"
$P -d postgres -c "DROP DATABASE IF EXISTS i20_$mode WITH (FORCE)" -c "CREATE DATABASE i20_$mode"
sed -e "s|^Protocolo=.*|Protocolo=postgresql|" -e "s|^Host=.*|Host=127.0.0.1|" -e "s|^Porta=.*|Porta=$ZARCOVIA_TEST_PG_PORT|" \
    -e "s|^Banco_de_Dados=.*|Banco_de_Dados=i20_$mode|" -e "s|^Usuario=.*|Usuario=postgres|" -e "s|^Senha=.*|Senha=$ZARCOVIA_TEST_PG_PASSWORD|" \
    $ROOT/packaging/zarcovia.INI.exemplo > $mode.ini
echo BENCH1 > pw.txt
extra=""
[ "$mode" = part ] && extra="--partition-by-month --partition-from 04/2024 --partition-to 06/2024"
$CLI --ini $mode.ini init-db --admin-password-file pw.txt $extra
$CLI --ini $mode.ini generate-garage --folder $PWD/garage-$mode --from 01/04/2024 --to 03/06/2024 --vehicles $2 --registers > /dev/null
$P -d i20_$mode -c "UPDATE PROPARAM SET P_GPS_EMP = 0 WHERE P_EMP = '001'"
t0=$(date +%s.%N)
$CLI --ini $mode.ini import-garage --company 001 --folder $PWD/garage-$mode --from 01/04/2024 --to 31/05/2024 --kinds 1,2,3,4,5,6,7,8,9 > preload-$mode.log 2>&1 || true
t1=$(date +%s.%N)
echo "preload $mode: $(echo "$t1 - $t0" | bc) s"
for d in 01 02 03; do
  t0=$(date +%s.%N)
  $CLI --ini $mode.ini import-garage --company 001 --folder $PWD/garage-$mode --from $d/06/2024 --to $d/06/2024 --kinds 1,2,3,4,5,6,7,8,9 > day-$mode-$d.log 2>&1 || true
  t1=$(date +%s.%N)
  echo "day $d/06 $mode: $(echo "$t1 - $t0" | bc) s"
done
$P -d i20_$mode -c "VACUUM ANALYZE"
$P -d i20_$mode -c "SELECT COUNT(*) AS proutili FROM PROUTILI"
for i in 1 2 3; do
$P -d i20_$mode -c "EXPLAIN (ANALYZE, TIMING OFF) SELECT PU_APL, COUNT(*), SUM(PU_VLR) FROM PROUTILI WHERE PU_EMP = '001' AND PU_DAT BETWEEN '2024-05-01' AND '2024-05-31' GROUP BY PU_APL" | grep -E "Execution Time|Scan on"
done
