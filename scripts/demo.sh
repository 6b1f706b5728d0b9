#!/usr/bin/env bash
# Prepares demo/: a configuration file on the embedded SQLite default and a
# database made by init-db and checked by check-tables.
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
ROOT=$(pwd)
CLI="$ROOT/$BUILD/src/cli/zarcovia-cli"
DEMO="$ROOT/demo"

mkdir -p "$DEMO"
rm -f "$DEMO/zarcovia.db" "$DEMO/zarcovia.db-wal" "$DEMO/zarcovia.db-shm"
umask 077
cat > "$DEMO/zarcovia.INI" <<INI
[Mascaras]
Data_gravacao=dd/mm/yyyy
Data_display=dd/mm/yyyy

[DataBase]
Protocolo=sqlite
Banco_de_Dados=$DEMO/zarcovia.db

[Empresa]
Id=1

[Txt]
Path=$DEMO/garage
INI

echo "== init-db"
"$CLI" --ini "$DEMO/zarcovia.INI" init-db --admin-user DEMO
echo
echo "== check-tables"
"$CLI" --ini "$DEMO/zarcovia.INI" check-tables
echo
FROM=07/10/2024
TO=13/10/2024
echo "== arquivos de garagem: $FROM a $TO, 20 veículos (e cadastros)"
"$CLI" --ini "$DEMO/zarcovia.INI" generate-garage --folder "$DEMO/garage" --from $FROM --to $TO \
  --vehicles 20 --seed 1 --registers | tail -n 15
# The demo site has no GPS service: trips come from the garage files.
sqlite3 "$DEMO/zarcovia.db" "UPDATE PROPARAM SET P_GPS_EMP = 0 WHERE P_EMP = '001'"
echo
echo "== importação (UDPGarage)"
"$CLI" --ini "$DEMO/zarcovia.INI" import-garage --company 1 --folder "$DEMO/garage" --from $FROM --to $TO \
  2> "$DEMO/importacao.log"
echo "(mensagens da importação em $DEMO/importacao.log: $(wc -l < "$DEMO/importacao.log") linhas)"
echo
echo "== linhas por tabela"
for t in PROVIAGE PRORECEI PROUTILI PROTIMEO PROREJEI PROPONTO PROCHECAGEM PRO_PEGADA_LARGADA PROTXT; do
  printf '  %-20s %8s\n' "$t" "$(sqlite3 "$DEMO/zarcovia.db" "SELECT COUNT(*) FROM $t")"
done

echo
echo "== relatórios da semana em $DEMO/out"
mkdir -p "$DEMO/out"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_ponto --set dat1=$FROM --set dat2=$TO \
  --pdf "$DEMO/out/frequencia_tripulacao.pdf"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_timeout --set dat1=$FROM --set dat2=$TO \
  --pdf "$DEMO/out/ocorrencias_time_out.pdf"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_rejeitados --set dat1=$FROM --set dat2=$TO \
  --pdf "$DEMO/out/cartoes_rejeitados.pdf"

echo
echo "== exportações da semana em $DEMO/out/exports"
mkdir -p "$DEMO/out/exports"
for LAY in wplex mas oferbus; do
  "$CLI" --ini "$DEMO/zarcovia.INI" export-trips --layout $LAY --company 1 --from $FROM --to $TO \
    --folder "$DEMO/out/exports" --internal-code 001 > /dev/null
done
FIRST_DAY=$(sqlite3 "$DEMO/zarcovia.db" "SELECT MIN(PV_DAT) FROM PROVIAGE")
FIRST_LINE=$(sqlite3 "$DEMO/zarcovia.db" "SELECT CAST(MIN(PV_LIN) AS INTEGER) FROM PROVIAGE WHERE PV_DAT = '$FIRST_DAY'")
SHEET_DAY=$(date -d "$FIRST_DAY" +%d/%m/%Y)
"$CLI" --ini "$DEMO/zarcovia.INI" export-trips --layout solenta --company 1 --from $SHEET_DAY \
  --folder "$DEMO/out/exports" --lines "$FIRST_LINE" > /dev/null
"$CLI" --ini "$DEMO/zarcovia.INI" export-detailed-trips --company 1 --from $FROM --to $TO \
  --folder "$DEMO/out/exports" > /dev/null
"$CLI" --ini "$DEMO/zarcovia.INI" passenger-list --company 1 --folder "$DEMO/garage" --from $FROM --to $TO \
  --out "$DEMO/out/exports" --no-send > /dev/null
echo "($(ls "$DEMO/out/exports" | wc -l) arquivos)"

echo
echo "Demonstração pronta:"
echo "  configuração:   $DEMO/zarcovia.INI"
echo "  banco de dados: $DEMO/zarcovia.db"
echo "  usuário:        DEMO (senha gerada acima)"
echo "  relatórios:     $DEMO/out/frequencia_tripulacao.pdf, $DEMO/out/ocorrencias_time_out.pdf,"
echo "                  $DEMO/out/cartoes_rejeitados.pdf"
echo
echo "Para abrir o programa:"
echo "  $ROOT/$BUILD/src/app/zarcovia --ini $DEMO/zarcovia.INI"
