#!/usr/bin/env bash
# Builds Varnock and starts it. Installs whatever Debian packages are missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
varnock_install_deps

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target varnock
exec build/app/varnock "$@"
