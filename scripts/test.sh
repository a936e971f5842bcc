#!/usr/bin/env bash
# Builds Varnock and runs every test: the Qt-free core under AddressSanitizer and
# UndefinedBehaviorSanitizer with a bounded fuzzing run, then the whole program.
# Installs whatever Debian packages are missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
varnock_install_deps

jobs=$(nproc)

echo "== Core under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVARNOCK_CORE_ONLY=ON -DVARNOCK_SANITIZE=ON -DVARNOCK_WERROR=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== Fuzzing the analysis"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNOCK_FUZZ=ON -DVARNOCK_WERROR=ON
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure

echo "== Everything"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOCK_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
