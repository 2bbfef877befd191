#!/usr/bin/env bash
# Installs what Quenor needs to build, test and run on Debian 12. Does nothing
# when every package is already there.
set -euo pipefail

packages=(build-essential cmake ninja-build ccache pkg-config qt6-base-dev libfftw3-dev
  portaudio19-dev libsndfile1-dev libasound2-dev jackd2 googletest libgtest-dev libgmock-dev
  libbenchmark-dev ngspice brutefir python3 python3-numpy python3-scipy fonts-liberation2
  locales xvfb xauth clang libclang-rt-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# The number tests switch to a German locale to prove the files ignore it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen
fi
