#!/usr/bin/env bash
# Builds Varnock and starts it. Installs whatever Debian packages are missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
varnock_install_deps

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target varnock

# The per-machine settings folder, prepared as installing prepares it: writable by every user.
settings_dir=$(sed -n 's/^VARNOCK_SETTINGS_DIR:PATH=//p' build/CMakeCache.txt)
if [ -n "$settings_dir" ] && [ ! -d "$settings_dir" ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" install -d -m 0777 "$settings_dir"
fi
exec build/app/varnock "$@"
