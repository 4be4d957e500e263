#!/bin/bash
# Screenshots of the control's dialogs with the English language file, taken under Xvfb through
# zent-host and the folder scanner:  xvfb-run -a -s "-screen 0 1280x1024x24" tools/zent-host/dialog-screenshots.sh
# Writes docs/zent-enrollment-dialog.png and docs/zent-verification-dialog.png.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD:-$ROOT/build/release}
IMAGES=${IMAGES:-$ROOT/../shared/fingerprints/fvc2002/DB1_B}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config
HOST=$BUILD/tools/zent-host/zent-host
"$HOST" --register "$BUILD/control/libzent.so" >/dev/null

# shoot <window title> <png> <press image or ""> <zent-host calls...>
shoot() {
  local title=$1 png=$2 press=$3
  shift 3
  export FPENGINE_IMAGE_FOLDER=$WORK/scanner-$RANDOM
  mkdir -p "$FPENGINE_IMAGE_FOLDER"
  "$HOST" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 4
  [ -n "$press" ] && cp "$press" "$FPENGINE_IMAGE_FOLDER/0001.tif"
  sleep 3
  local wid
  wid=$(xwininfo -root -tree | grep "\"$title\"" | head -1 | awk '{print $1}')
  [ -n "$wid" ] && timeout 20 import -window "$wid" "$png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

shoot "Fingerprint Enrollment" "$ROOT/docs/zent-enrollment-dialog.png" "$IMAGES/103_1.tif" \
  "DefaultRegFinger=3" "CheckFinger=01" "Register"
shoot "Fingerprint Verification" "$ROOT/docs/zent-verification-dialog.png" "" "CheckFinger=0110" "GetVerTemplate"
