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
echo "Demonstração pronta:"
echo "  configuração:   $DEMO/zarcovia.INI"
echo "  banco de dados: $DEMO/zarcovia.db"
echo "  usuário:        DEMO (senha gerada acima)"
echo
echo "Para abrir o programa:"
echo "  $ROOT/$BUILD/src/app/zarcovia --ini $DEMO/zarcovia.INI"
