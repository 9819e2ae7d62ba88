#!/usr/bin/env bash
# Tries the README's two commands as a newcomer meets them: on a fresh minimal
# Debian 12 and a fresh minimal Debian 13 (debootstrap's minbase with git and
# nothing else), each in a chroot, on a clone of this checkout's last commit.
# Each way of meeting them starts from its own fresh copy of that system:
#
#   root     as root: tools/run.sh, then tools/test.sh
#   sudo     as an ordinary user with password-less sudo: the same
#   no-sudo  as an ordinary user without sudo: each command must stop and name
#            one command to run as root; that is run as root, and the command
#            tried again
#
# With no argument it tries all three on both versions; "--debian 12" or
# "--debian 13" picks a version, and the names of ways pick those. Two runs,
# one for each version, may go on at once, though then only one of them can
# start Orca. tools/run.sh passes when the program comes up (offscreen, as
# there is no X server in the chroot) in the user's own data folder, filled
# with the shipped files, and keeps running; tools/test.sh when it exits 0. At the end it prints, for each way, how long each step took
# and how many packages each command installed, with apt's own download and
# disk figures.
#
# Needs root (for debootstrap, chroot and mounts), and downloads several hundred
# megabytes. QUELVANA_JOBS is handed on to tools/test.sh; KEEP_ROOTS=1 leaves
# the chroots in place for a look afterwards.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
usage() {
    echo "Usage: $0 [--debian 12|13]... [root|sudo|no-sudo]..." >&2
    exit 2
}
# Each version by its number and the name debootstrap knows it by.
declare -A releases=([12]=bookworm [13]=trixie)
versions=()
ways=()
while [ $# -gt 0 ]; do
    case $1 in
    --debian)
        [ $# -ge 2 ] && [ -n "${releases[$2]:-}" ] || usage
        versions+=("$2")
        shift 2
        ;;
    root | sudo | no-sudo)
        ways+=("$1")
        shift
        ;;
    *) usage ;;
    esac
done
[ ${#versions[@]} -gt 0 ] || versions=(12 13)
[ ${#ways[@]} -gt 0 ] || ways=(root sudo no-sudo)
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: debootstrap, chroot and mount need root" >&2
    exit 1
fi
if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

work=$(mktemp -d /var/tmp/quelvana-fresh-debian-XXXXXX)
logs="$work/logs"
mkdir -p "$logs"
roots=()
report=()

# Every mount under the folder, deepest first.
mounts_under() {
    awk -v root="$1" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts | sort -r
}

# Ends what still runs in the chroot, unmounts what was mounted into it and
# removes it; a root that still has anything mounted is left alone, so that no
# removal can reach into the machine's own /dev or /proc.
remove_root() {
    local root=$1
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill -9 "${process#/proc/}" 2>/dev/null
    done
    sleep 1
    local mount
    for mount in $(mounts_under "$root"); do umount "$mount" || umount -l "$mount" || true; done
    if [ -n "$(mounts_under "$root")" ]; then
        echo "left $root in place: something is still mounted in it" >&2
        return
    fi
    rm -rf --one-file-system "$root"
}

cleanup() {
    local root
    for root in "${roots[@]}"; do
        if [ "${KEEP_ROOTS:-0}" = 1 ]; then
            local mount
            for mount in $(mounts_under "$root"); do umount "$mount" || umount -l "$mount" || true; done
        else
            remove_root "$root"
        fi
    done
    [ "${KEEP_ROOTS:-0}" = 1 ] || rm -rf --one-file-system "$work"/base-*
}
trap cleanup EXIT

step_started=0
step() {
    echo "-- $*"
    step_started=$SECONDS
}
step_took() {
    echo "$((SECONDS - step_started)) s"
}

# The fresh system of the version, made once and copied for each way.
make_base() {
    base="$work/base-$version"
    step "debootstrap: Debian $version, minbase with git"
    debootstrap --variant=minbase --include=git "${releases[$version]}" "$base" \
        >"$logs/$version-debootstrap.log" 2>&1 || {
        tail -n 20 "$logs/$version-debootstrap.log"
        report+=("Debian $version: debootstrap FAILED (log $logs/$version-debootstrap.log)")
        failures=$((failures + 1))
        return 1
    }
    report+=("Debian $version: debootstrap (minbase with git): $(step_took), $(chroot "$base" dpkg-query -W | wc -l) packages")
}

# A fresh copy of the base, with what a chroot needs of the running system and
# the clone of this checkout where the user would have cloned it.
new_root() {
    local way=$1 user=$2
    root="$work/$version-$way"
    roots+=("$root")
    cp -a "$base" "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    if [ "$user" = root ]; then
        home=/root
    else
        chroot "$root" useradd --create-home --shell /bin/bash "$user"
        home=/home/$user
    fi
    git clone -q "$top" "$root$home/quelvana"
    chroot "$root" chown -R "$user:" "$home/quelvana"
}

# Runs the command line in the chroot as the user, in the clone, with the
# environment a login would give.
as_user() {
    local user=$1
    shift
    chroot "$root" runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" \
        PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 ${QUELVANA_JOBS:+QUELVANA_JOBS=$QUELVANA_JOBS} \
        bash -c "cd ~/quelvana && $*"
}

# What apt said it installed, from a command's log.
apt_figures() {
    local counts download disk
    counts=$(grep -hoE '[0-9]+ newly installed' "$1" | awk '{ n += $1 } END { print n + 0 }')
    download=$(grep -hE '^Need to get' "$1" | sed 's/^Need to get //; s/ of archives\.$//' | paste -sd+)
    disk=$(grep -hE '^After this operation' "$1" | sed 's/^After this operation, //; s/ of additional disk space will be used\.$//' |
        paste -sd+)
    echo "$counts packages installed (download ${download:-nothing}, disk ${disk:-nothing})"
}

# Starts tools/run.sh as the user and waits for the program to come up in the
# user's data folder; it passes when the program still runs a few seconds later.
try_run() {
    local user=$1 log=$2
    step "$label: tools/run.sh as $user"
    as_user "$user" "QT_QPA_PLATFORM=offscreen tools/run.sh" >"$log" 2>&1 &
    local started=$!
    local program=""
    while kill -0 "$started" 2>/dev/null && [ -z "$program" ]; do
        sleep 2
        for process in /proc/[0-9]*; do
            if [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] &&
                [[ $(readlink "$process/exe" 2>/dev/null) == */quelvana/build/src/app/quelvana ]]; then
                program=${process#/proc/}
            fi
        done
    done
    local outcome
    if [ -z "$program" ]; then
        wait "$started" || true
        outcome="FAILED: the program never came up (log $log)"
        failures=$((failures + 1))
    else
        sleep 5
        if kill -0 "$program" 2>/dev/null && [ -f "$root$home/.local/share/quelvana/data.txt" ]; then
            outcome="passed"
        else
            outcome="FAILED: the program did not keep running in the data folder (log $log)"
            failures=$((failures + 1))
        fi
        kill "$program" 2>/dev/null || true
        wait "$started" || true
    fi
    report+=("$label: tools/run.sh $outcome, $(step_took), $(apt_figures "$log")")
}

try_test() {
    local user=$1 log=$2
    step "$label: tools/test.sh as $user"
    local outcome=passed
    as_user "$user" tools/test.sh >"$log" 2>&1 || {
        outcome="FAILED (log $log)"
        failures=$((failures + 1))
    }
    report+=("$label: tools/test.sh $outcome, $(step_took), $(apt_figures "$log")")
    local line
    while IFS= read -r line; do report+=("    $line"); done < <(sed -n '/^== summary$/,$p' "$log" | tail -n +2)
}

# Without sudo the command must fail, naming one command for root; that command,
# run as root, must let the second try through.
root_command_named() {
    local user=$1 script=$2 log=$3
    step "$label: $script as $user, without sudo"
    local status=0
    as_user "$user" "$script" >"$log" 2>&1 || status=$?
    local command
    command=$(grep -A1 '^.*Run this as root, then try again:$' "$log" | tail -n 1 | sed 's/^  //')
    if [ "$status" -eq 0 ] || [ -z "$command" ]; then
        report+=("$label: $script FAILED to name a command for root (exit $status, log $log)")
        failures=$((failures + 1))
        return 1
    fi
    chroot "$root" env DEBIAN_FRONTEND=noninteractive bash -c "${command/apt-get install/apt-get install -y}" \
        >"$log.root" 2>&1
    report+=("$label: $script stopped and named: $command; as root that took $(step_took), $(apt_figures "$log.root")")
}

failures=0
for version in "${versions[@]}"; do
    make_base || continue
    for way in "${ways[@]}"; do
        label="Debian $version, $way"
        log="$logs/$version-$way"
        case $way in
        root)
            new_root root root
            try_run root "$log-run.log"
            try_test root "$log-test.log"
            ;;
        sudo)
            new_root sudo learner
            chroot "$root" apt-get update -qq
            DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq sudo >/dev/null 2>&1
            echo "learner ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/learner"
            chmod 0440 "$root/etc/sudoers.d/learner"
            try_run learner "$log-run.log"
            try_test learner "$log-test.log"
            ;;
        no-sudo)
            new_root no-sudo learner
            if root_command_named learner tools/run.sh "$log-run-first.log"; then
                try_run learner "$log-run.log"
            fi
            if root_command_named learner tools/test.sh "$log-test-first.log"; then
                try_test learner "$log-test.log"
            fi
            ;;
        esac
        [ "${KEEP_ROOTS:-0}" = 1 ] || remove_root "$root"
    done
    [ "${KEEP_ROOTS:-0}" = 1 ] || rm -rf --one-file-system "$base"
done

echo
echo "== fresh Debian ${versions[*]}, logs in $logs"
printf '%s\n' "${report[@]}"
echo "the whole check took $SECONDS s"
[ "$failures" -eq 0 ]
