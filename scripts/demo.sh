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
echo "== viagens do GPS (M2M) da mesma frota: $FROM a $TO"
"$CLI" --ini "$DEMO/zarcovia.INI" generate-gps --out "$DEMO/gps_m2m.db" --from $FROM --to $TO \
  --vehicles 20 --seed 1 --registers
d=$(date -d "$(echo $FROM | awk -F/ '{print $3"-"$2"-"$1}')" +%F)
last=$(date -d "$(echo $TO | awk -F/ '{print $3"-"$2"-"$1}')" +%F)
printf '  %-10s %12s %12s\n' "dia" "PROVIAGE" "PROVIAGE_GPS"
while [[ "$d" < "$last" || "$d" == "$last" ]]; do
  "$CLI" --ini "$DEMO/zarcovia.INI" import-gps --company 1 --date "$(date -d "$d" +%d/%m/%Y)" \
    > "$DEMO/gps_$d.txt" 2>> "$DEMO/importacao_gps.log"
  printf '  %-10s %12s %12s\n' "$d" \
    "$(sqlite3 "$DEMO/zarcovia.db" "SELECT COUNT(*) FROM PROVIAGE WHERE PV_DAT = '$d'")" \
    "$(sqlite3 "$DEMO/zarcovia.db" "SELECT COUNT(*) FROM PROVIAGE_GPS WHERE PV_DAT = '$d'")"
  d=$(date -d "$d + 1 day" +%F)
done
# The reports below read the garage trips.
sqlite3 "$DEMO/zarcovia.db" "UPDATE PROPARAM SET P_GPS_EMP = 0 WHERE P_EMP = '001'"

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
GUIDE_DAY=08/10/2024
echo "== guias de viagem da arrecadação de $GUIDE_DAY (relatório BGMRodotec gerado das viagens)"
"$CLI" --ini "$DEMO/zarcovia.INI" generate-guides --company 1 --date $GUIDE_DAY --file "$DEMO/out/guias.txt"
"$CLI" --ini "$DEMO/zarcovia.INI" import-guides --company 1 --date $GUIDE_DAY --file "$DEMO/out/guias.txt" | tail -n 3
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_guias --set dat1=$GUIDE_DAY --set dat2=$GUIDE_DAY \
  --pdf "$DEMO/out/guias_de_viagem.pdf"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_guias --set dat1=$GUIDE_DAY --set dat2=$GUIDE_DAY --set for2=1 \
  --pdf "$DEMO/out/listagem_guias.pdf"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_comunicacao --set dat1=$GUIDE_DAY \
  --pdf "$DEMO/out/veiculos_sem_comunicacao.pdf"

echo
echo "== programação de partidas da semana, diário operacional e cumprimento de partidas"
printf '\n[Estatistica]\nPROGRAMACAO=%s\n' "$DEMO/programacao" >> "$DEMO/zarcovia.INI"
"$CLI" --ini "$DEMO/zarcovia.INI" generate-schedule --folder "$DEMO/programacao" --seed 1 --registers
for DAY in 07 08 09 10 11 12 13; do
  "$CLI" --ini "$DEMO/zarcovia.INI" import-schedule --company 1 --date $DAY/10/2024 --replace | tail -n 1
done
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_diario_operacional --set dat0=$TO --pdf "$DEMO/out/diario_operacional.pdf"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_pontualidade --set dat1=08/10/2024 \
  --pdf "$DEMO/out/cumprimento_partidas.pdf"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_pontualidade --set dat1=08/10/2024 --set grafico=1 --set tipo=1 \
  --pdf "$DEMO/out/grafico_cumprimento_partidas.pdf"
echo
echo "== investigativo da semana (limites de uma auditoria)"
sqlite3 "$DEMO/zarcovia.db" "UPDATE PROPARAM2 SET P_QTD = CASE WHEN P_SEQ = 1 THEN 8 WHEN P_SEQ = 2 THEN 2 \
  WHEN P_SEQ IN (3, 4) THEN 60 WHEN P_SEQ <= 8 THEN 3 ELSE 4 END WHERE P_EMP = '001'"
"$CLI" --ini "$DEMO/zarcovia.INI" investigate --company 1 --from $FROM --to $TO
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_investigativo --set dat1=$FROM --set dat2=$TO --set xg=1 \
  --pdf "$DEMO/out/investigativo_utilizacoes_no_dia.pdf"

echo
echo "== vale transporte: usos de VT dos arquivos de garagem (UDPGarage)"
"$CLI" --ini "$DEMO/zarcovia.INI" import-vt-garage --company 1 --folder "$DEMO/garage" 2> "$DEMO/vt.log"
"$CLI" --ini "$DEMO/zarcovia.INI" vt-totals --company 1 --from $FROM --to $TO --difference garage
# A credit per communication date, a little short of the net, for the movement report.
sqlite3 "$DEMO/zarcovia.db" "INSERT OR IGNORE INTO PRORESSARCIMENTO (R_EMP, R_DAT, R_VLR, R_OBS)
  SELECT '001', PR_LOG, ROUND(SUM(PR_VLR) * 0.95, 2), 'demo' FROM PRORECEI
  WHERE PR_EMP = '001' AND PR_APL IN (400, 450) GROUP BY PR_LOG"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_demonstra_vt --set dat1=08/10/2024 --set detalhar=1 \
  --pdf "$DEMO/out/demonstrativo_vt.pdf"
"$CLI" --ini "$DEMO/zarcovia.INI" report Trec_listalog --set dat1=$FROM --set dat2=$TO --set taxa=3.0 \
  --pdf "$DEMO/out/movimento_vt_log.pdf"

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
echo "  relatórios:"
for f in "$DEMO"/out/*.pdf; do echo "                  $f"; done
echo
echo "Para abrir o programa:"
echo "  $ROOT/$BUILD/src/app/zarcovia --ini $DEMO/zarcovia.INI"
