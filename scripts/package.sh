#!/usr/bin/env bash
# Builds the Debian package build/package/qtx-mirabox_<version>_<arch>.deb in the build folder
# (only the packaged programs and files are built; a built build/ is reused) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh >&2
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TARGET=package_parts ./scripts/build.sh >&2
rm -f "$BUILD_DIR"/package/*.deb
if ! (cd "$BUILD_DIR" && cpack -G DEB --config CPackConfig.cmake >cpack.log 2>&1); then
  cat "$BUILD_DIR/cpack.log" >&2
  exit 1
fi
ls "$PWD/$BUILD_DIR"/package/*.deb
