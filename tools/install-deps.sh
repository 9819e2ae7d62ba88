#!/usr/bin/env bash
# Installs the Debian packages that one of the two commands needs, when they are
# missing: "run" what building and running the program needs, "test" that and
# what the tests need besides. As root it installs them itself; as anyone else
# through sudo (asking for the password where there is a terminal to ask on);
# where that cannot be, it names the one command to run as root, and fails.
# Needs nothing but what every Debian system has.
set -euo pipefail

# Building the program, and the fonts it is laid out for.
run_packages=(
    cmake make g++
    qt6-base-dev
    fonts-liberation fonts-symbola
)

# The tests, the sanitizer build and the fuzzing, on top of those.
test_packages=(
    googletest libgtest-dev
    xvfb xauth xdotool
    # Telling the program's menus from its windows, and a screenshot when a step fails
    x11-utils imagemagick
    # The screen response benchmark: input through XTest, paints seen through DAMAGE
    openbox pkg-config libxcb-xtest0-dev libxcb-damage0-dev
    clang libclang-rt-dev
    # The package, the install and the desktop files, and their checks
    dpkg-dev file lintian desktop-file-utils appstream libglib2.0-bin
    # A screen reader's view of the windows
    python3 python3-pyatspi at-spi2-core dbus-daemon dbus-bin
    # One word list on two computers, carried by a real sync tool
    syncthing curl
    # The screen reader itself, Orca, and the speech server it speaks through
    orca speech-dispatcher
)

case ${1:-} in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "Usage: $0 run|test" >&2
    exit 2
    ;;
esac

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_command="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
refuse() {
    echo "These Debian packages are needed and not installed: ${missing[*]}" >&2
    echo "$1 Run this as root, then try again:" >&2
    echo "  $install_command" >&2
    exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || refuse "sudo is not installed."
    if sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    elif [ -t 0 ]; then
        echo "Installing the missing Debian packages needs root: sudo asks for your password."
        sudo -v || refuse "sudo did not let you in."
        as_root=(sudo)
    else
        # Without a password sudo says the same whether it would let this user
        # in or not.
        refuse "sudo did not run without a password, and there is no terminal to ask for one on (or sudo does not let you in at all)."
    fi
fi

echo "Installing the missing Debian packages: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
# sudo drops the caller's environment: the setting reaches apt-get through env.
# Of apt's own lines, those that say how many packages come in and how much
# room they take: the list of every package would run to hundreds of lines.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" | grep -E '^[0-9]+ upgraded|^Need to get|^After this operation' || true
for package in "${missing[@]}"; do
    installed "$package" || refuse "apt-get did not install $package."
done
echo "Installed."
