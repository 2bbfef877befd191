#!/usr/bin/env bash
# Installs what is needed, builds Release and starts Quenor.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S . -B build-release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DQUENOR_BUILD_TESTS=OFF -DQUENOR_BUILD_BENCH=OFF
cmake --build build-release --parallel "$(nproc)"
exec ./build-release/src/app/quenor "$@"
