#!/usr/bin/env bash
# Regenerates the user guide's pictures from the screen tests under Xvfb, so
# the guide never shows an old screen. Usage: guide-screenshots.sh BUILD_DIR
set -euo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/docs/guia/imagens"

cmake --build "$BUILD" --target ui_screenshots
rm -rf "$BUILD/screenshots"
mkdir -p "$BUILD/screenshots"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/tests/ui/ui_screenshots" >/dev/null

# The pictures the guide shows, by the name the screen tests give them.
PICTURES=(
  login menu import_running import_final
  veiculo_list veiculo_filled linha_filled linha_consulta aplicacao_list
  request_filled request_consulta_linhas report_preview
)
mkdir -p "$OUT"
for p in "${PICTURES[@]}"; do
  cp "$BUILD/screenshots/$p.png" "$OUT/$p.png"
done
echo "Imagens do guia atualizadas em $OUT"
