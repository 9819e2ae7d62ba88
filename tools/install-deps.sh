#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# they are missing: as root, or through sudo when it needs no password. Anyone
# else is told what is missing and the command to run as root.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev libgl-dev
    googletest libgtest-dev
    fonts-liberation fonts-symbola
    xvfb xauth xdotool
    # The screen response benchmark: input through XTest, paints seen through DAMAGE
    openbox libxcb-xtest0-dev libxcb-damage0-dev
    clang libclang-rt-14-dev
    # The package, the install and the desktop files, and their checks
    dpkg-dev file lintian desktop-file-utils appstream libglib2.0-bin
    # A screen reader's view of the windows
    python3 python3-pyatspi at-spi2-core dbus-daemon dbus-bin
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null || ! sudo -n true 2>/dev/null; then
        echo "These Debian packages are needed and not installed: ${missing[*]}" >&2
        echo "Run this as root, then try again:" >&2
        echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo -n)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
