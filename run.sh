#!/usr/bin/env bash
# Installs what is missing, builds, and starts the identification server.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_dependencies
build_project
