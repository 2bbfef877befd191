#!/usr/bin/env bash
# Installs what is needed, builds and runs every test, then runs the model
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer (with the
# replay of every fuzz seed and regression input), and builds the model
# library with Clang, warnings as errors.
set -uo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh || exit 1
jobs=$(nproc)
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
# ccache keeps a rebuild of unchanged sources cheap, in both trees.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

status=0
# Line tables only: enough for a backtrace, a third less compile time than
# full debug information.
cmake -S . -B build "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" \
  && cmake --build build --parallel "$jobs" \
  && ctest --test-dir build --output-on-failure --parallel "$jobs" || status=1

# The sanitizers' reports need file and line, which line tables give.
cmake -S . -B build-asan "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug -DQUENOR_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DQUENOR_BUILD_GUI=OFF -DQUENOR_BUILD_BENCH=OFF \
  && cmake --build build-asan --parallel "$jobs" \
  && ctest --test-dir build-asan -L model --output-on-failure --parallel "$jobs" || status=1

# Only Clang's warnings are wanted here: no debug information.
cmake -S . -B build-clang "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Werror \
  -DQUENOR_BUILD_GUI=OFF -DQUENOR_BUILD_BENCH=OFF -DQUENOR_BUILD_TESTS=OFF \
  && cmake --build build-clang --parallel "$jobs" --target quenor_model || status=1

exit $status
