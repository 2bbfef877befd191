#!/usr/bin/env bash
# Installs what is needed, builds and runs every test with GCC, then builds
# the model and its tests with Clang, warnings as errors, and runs them
# under AddressSanitizer and UndefinedBehaviorSanitizer (with the replay of
# every fuzz seed and regression input).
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

# The sanitizers' reports need file and line, which line tables give. The
# second compiler's warnings come with this tree: Clang compiles it about a
# third faster than GCC would, and a separate warnings-only build is saved.
cmake -S . -B build-asan "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug -DQUENOR_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Werror \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DQUENOR_BUILD_GUI=OFF -DQUENOR_BUILD_BENCH=OFF \
  && cmake --build build-asan --parallel "$jobs" \
  && ctest --test-dir build-asan -L model --output-on-failure --parallel "$jobs" || status=1

exit $status
