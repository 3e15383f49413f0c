# A private single-node Slurm for tests and benchmarks: munged (as the munge user, with its own key
# and socket), slurmctld and slurmd on 127.0.0.1 with a configuration and free ports in a new
# temporary folder, one partition "lumetra" with 2 slots. Source it, then call
# start_single_node_slurm: it sets $work (the folder) and SLURM_CONF, and its EXIT trap stops every
# daemon it started and removes the folder. When the daemons cannot start it calls `skip` with the
# reason (the caller defines skip).

slurm_daemons=()

stop_single_node_slurm() {
    if [ -n "${SLURM_CONF:-}" ]; then
        scancel --quiet --full --signal=KILL --partition=lumetra 2>/dev/null || true
    fi
    for pid in "${slurm_daemons[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${slurm_daemons[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -f "$work/munge-run/munged.pid" ]; then
        kill "$(cat "$work/munge-run/munged.pid")" 2>/dev/null || true
    fi
    rm -rf "$work"
}

# Waits until `$@` succeeds, for at most $1 seconds (checking every 0.2 s); false when it never did.
wait_for() {
    local deadline=$1
    shift
    local end=$((SECONDS + deadline))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

slurm_node_idle() { sinfo -h -o %T 2>/dev/null | grep -qx idle; }

start_single_node_slurm() {
    [ "$(id -u)" -eq 0 ] || skip "the Slurm daemons need root"
    local command
    for command in munged slurmctld slurmd sbatch squeue scancel sinfo python3; do
        command -v "$command" >/dev/null || skip "$command is not installed (scripts/setup installs it)"
    done
    id munge >/dev/null 2>&1 || skip "there is no munge user"

    work=$(mktemp -d /tmp/lumetra-slurm.XXXXXX)
    chmod 755 "$work"
    trap stop_single_node_slurm EXIT

    mkdir -p "$work/munge" "$work/munge-run" "$work/state" "$work/spool"
    head -c 1024 /dev/urandom >"$work/munge/munge.key"
    chown -R munge:munge "$work/munge" "$work/munge-run"
    chmod 700 "$work/munge"
    chmod 400 "$work/munge/munge.key"
    local socket=$work/munge-run/munge.socket
    runuser -u munge -- munged --socket="$socket" --key-file="$work/munge/munge.key" \
        --pid-file="$work/munge-run/munged.pid" --log-file="$work/munge/munged.log" \
        --seed-file="$work/munge/munged.seed" ||
        skip "munged did not start: $(tail -n 3 "$work/munge/munged.log" 2>/dev/null)"

    local controller_port node_port node
    read -r controller_port node_port < <(python3 -c '
import socket
holders = [socket.socket() for _ in range(2)]
for holder in holders:
    holder.bind(("127.0.0.1", 0))
print(*(holder.getsockname()[1] for holder in holders))')
    node=$(hostname -s)
    export SLURM_CONF=$work/slurm.conf
    cat >"$SLURM_CONF" <<EOF
ClusterName=lumetratest
SlurmctldHost=$node(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$controller_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
KillWait=5
NodeName=$node NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=lumetra Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
    slurmctld -D -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
    slurm_daemons+=($!)
    slurmd -D -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
    slurm_daemons+=($!)
    wait_for 30 slurm_node_idle ||
        skip "the Slurm node did not come up: $(tail -n 5 "$work/slurmctld.log" "$work/slurmd.log" 2>&1)"
}
