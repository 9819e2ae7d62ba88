# Two Syncthing instances on this machine, "a" and "b", each with a home and a
# folder of its own under $work, sharing one folder with each other over
# loopback only: no discovery, relays, NAT or broadcast, each told the other's
# address. Source it after XSession.sh; cleanup stops both. Functions:
#   pair_start          generate, configure and start both, share the folder
#   pair_pause a|b      the instance stops talking to the other, and
#   pair_resume a|b     starts again
#   pair_scan a|b       the instance looks at its folder now
#   pair_in_sync        both folders hold the same files, as Syncthing sees it

syncthing_pids=()
cleanup_without_syncthing=$(declare -f cleanup | tail -n +2)
cleanup() {
    for pid in "${syncthing_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${syncthing_pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    eval "$cleanup_without_syncthing"
}

# A failure tells, besides what XSession.sh shows, what each instance was
# doing: its connection, its folder's state and errors, and its last log lines.
describe_session_without_syncthing=$(declare -f describe_session | tail -n +2)
describe_session() {
    eval "$describe_session_without_syncthing"
    local side
    for side in "${!st_key[@]}"; do
        echo "syncthing $side, on a folder holding: $(ls -a "$work/$side" | tr '\n' ' ')"
        echo "  connections: $(api "$side" GET /rest/system/connections | tr -d ' \n' | head -c 400)"
        echo "  folder: $(api "$side" GET "/rest/db/status?folder=quelvana" | tr -d ' \n' | head -c 600)"
        echo "  errors: $(api "$side" GET "/rest/folder/errors?folder=quelvana" | tr -d ' \n' | head -c 400)"
        tail -n 5 "$work/syncthing-$side.log" | sed 's/^/  /'
    done
}

free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

declare -A st_id st_key st_gui st_listen

# The REST API of one instance: api a GET /rest/system/ping
api() {
    local side=$1 method=$2 path=$3
    shift 3
    curl -sf --max-time 10 -X "$method" -H "X-API-Key: ${st_key[$side]}" \
        "http://127.0.0.1:${st_gui[$side]}$path" "$@"
}

pair_generate() {
    local side=$1 home="$work/syncthing-$1"
    local output
    output=$(syncthing generate --home="$home" --no-default-folder --skip-port-probing 2>&1) ||
        return 1
    # "Device ID: ..." begins the line in some versions and follows the time
    # in others.
    st_id[$side]=$(grep -oE 'Device ID: *[A-Z0-9-]+' <<<"$output" | sed 's/^Device ID: *//' | head -n 1)
    st_key[$side]=$(sed -n 's:.*<apikey>\(.*\)</apikey>.*:\1:p' "$home/config.xml")
    st_gui[$side]=$(free_port)
    st_listen[$side]=$(free_port)
    sed -i \
        -e "s|<address>127.0.0.1:8384</address>|<address>127.0.0.1:${st_gui[$side]}</address>|" \
        -e "s|<listenAddress>default</listenAddress>|<listenAddress>tcp://127.0.0.1:${st_listen[$side]}</listenAddress>|" \
        -e "s|<globalAnnounceEnabled>true<|<globalAnnounceEnabled>false<|" \
        -e "s|<localAnnounceEnabled>true<|<localAnnounceEnabled>false<|" \
        -e "s|<relaysEnabled>true<|<relaysEnabled>false<|" \
        -e "s|<natEnabled>true<|<natEnabled>false<|" \
        -e "s|<startBrowser>true<|<startBrowser>false<|" \
        -e "s|<urAccepted>0<|<urAccepted>-1<|" \
        -e "s|<autoUpgradeIntervalH>12<|<autoUpgradeIntervalH>0<|" \
        -e "s|<crashReportingEnabled>true<|<crashReportingEnabled>false<|" \
        -e "s|<reconnectionIntervalS>60<|<reconnectionIntervalS>1<|" \
        "$home/config.xml"
    [ -n "${st_id[$side]}" ] && [ -n "${st_key[$side]}" ]
}

pair_serve() {
    local side=$1 home="$work/syncthing-$1"
    STNODEFAULTFOLDER=1 STNOUPGRADE=1 syncthing serve --home="$home" --no-browser --no-restart \
        --no-upgrade --logfile="$work/syncthing-$side.log" >>"$work/syncthing-$side.log" 2>&1 &
    syncthing_pids+=("$!")
    # On a busy machine Syncthing may take well over ten seconds to answer.
    for _ in $(seq $((patience * 10))); do
        api "$side" GET /rest/system/ping >/dev/null 2>&1 && return 0
        kill -0 "$!" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

pair_share() {
    local side=$1 other=$2
    api "$side" POST /rest/config/devices -d "{\"deviceID\": \"${st_id[$other]}\", \"name\": \"$other\",
        \"addresses\": [\"tcp://127.0.0.1:${st_listen[$other]}\"]}" >/dev/null || return 1
    api "$side" POST /rest/config/folders -d "{\"id\": \"quelvana\", \"label\": \"Quelvana\",
        \"path\": \"$work/$side\", \"type\": \"sendreceive\", \"fsWatcherEnabled\": true,
        \"fsWatcherDelayS\": 1, \"rescanIntervalS\": 3600,
        \"devices\": [{\"deviceID\": \"${st_id[$side]}\"}, {\"deviceID\": \"${st_id[$other]}\"}]}" \
        >/dev/null
}

# Fails, with the reason in $pair_problem, where Syncthing cannot be started.
pair_start() {
    pair_problem=""
    command -v syncthing >/dev/null || { pair_problem="syncthing is not installed"; return 1; }
    command -v curl >/dev/null || { pair_problem="curl is not installed"; return 1; }
    command -v python3 >/dev/null || { pair_problem="python3 is not installed"; return 1; }
    local side
    for side in a b; do
        mkdir -p "$work/$side"
        pair_generate "$side" || { pair_problem="syncthing could not generate its keys"; return 1; }
        pair_serve "$side" || {
            pair_problem="syncthing did not start: $(tail -n 3 "$work/syncthing-$side.log")"
            return 1
        }
    done
    pair_share a b && pair_share b a || fail "the two Syncthing instances could not be configured"
    until_true_for 60 pair_connected || fail "the two Syncthing instances did not connect"
}

pair_connected() {
    api a GET /rest/system/connections | grep -q '"connected": *true'
}

pair_pause() {
    local side=$1 other
    other=$([ "$1" = a ] && echo b || echo a)
    api "$side" POST "/rest/system/pause?device=${st_id[$other]}" >/dev/null
}

pair_resume() {
    local side=$1 other
    other=$([ "$1" = a ] && echo b || echo a)
    api "$side" POST "/rest/system/resume?device=${st_id[$other]}" >/dev/null
}

pair_scan() {
    api "$1" POST "/rest/db/scan?folder=quelvana" >/dev/null
}

# Each side has everything the other has, and neither has anything left to do.
pair_in_sync() {
    local side other
    for side in a b; do
        other=$([ "$side" = a ] && echo b || echo a)
        api "$side" GET "/rest/db/completion?folder=quelvana&device=${st_id[$other]}" |
            grep -q '"completion": *100[,}. ]' || return 1
        api "$side" GET "/rest/db/status?folder=quelvana" | grep -q '"state": *"idle"' || return 1
        api "$side" GET "/rest/db/status?folder=quelvana" | grep -q '"needFiles": *0[,}]' || return 1
    done
}

# Waits up to the seconds for the command to succeed.
until_true_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}
