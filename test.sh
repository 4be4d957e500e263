#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_dependencies
build_project
log "running tests"
ctest --test-dir "$TAVO_BUILD_DIR" --output-on-failure -j"$(nproc)"
