#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and the screenshots need.
# Idempotent and non-interactive: only missing packages are installed.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n
  qt6-charts-dev libqt6opengl6-dev libqt6svg6
  libsqlite3-dev sqlite3
  libsodium-dev libzip-dev libcurl4-openssl-dev libxlsxwriter-dev libzint-dev
  libgl1-mesa-dev
  xvfb xdotool x11-utils imagemagick
  python3-aiosmtpd poppler-utils fonts-dejavu-core
  cups printer-driver-cups-pdf zbar-tools xdg-utils unzip
  postgresql postgresql-common libqt6sql6-psql libpq-dev
  pxlib-dev
  libsecret-1-dev libsecret-tools gnome-keyring dbus-x11
  qt6-svg-dev dpkg-dev file lintian desktop-file-utils appstream
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Telepítés: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
