#!/usr/bin/env bash
# Installs what is missing, builds, and starts QTX Mirabox. Without a display it starts on a
# virtual screen (Xvfb :91), so it can be tried with xdotool and screenshotted.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  export DISPLAY=:91
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
    trap 'kill $! 2>/dev/null' EXIT
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  echo "Nincs kijelző: a program a virtuális $DISPLAY kijelzőn fut."
fi
exec ./build/QTX_Mirabox "$@"
