#!/usr/bin/env bash
# bench/interruptions.sh GPA [RUNS]: how often a signal at a random moment
# splits a course or empties GPA, measured on real runs of the built program.
#
#   additions: for each signal, RUNS runs (default 100) of a session of
#              300,000 additions, each sent the signal 5 to 60 ms after its
#              start; a run is mispaired when HOURS and GPTS then hold
#              different numbers of records.
#   reports:   for SIGINT, SIGTERM and SIGHUP, 2 x RUNS runs of a session of
#              reports that rewrite GPA with 2.5000 and 2.92 in turn (GPA
#              holding 2.92 before), sent the signal 1 to 30 ms after the
#              start; a run is broken when GPA then holds anything else.
#
# SIGKILL, which no program can hold, is the control of both. Every run is
# made twice: plainly, and under strace with every write (and, for the
# reports, every cut) held up for DELAY_US microseconds after it is made
# (default 300), which widens each window between two calls to the width of
# the delay. The signals are every one that ends a program by default and
# that a program can catch, but the faults and SIGPIPE and SIGXFSZ, which the
# program ignores. Eight runs at a time (JOBS). The last line counts the bad
# runs of the held signals, and the script fails when there is one. Needs
# strace and pgrep (Debian: procps); takes about 7 minutes with 100 runs.
set -euo pipefail
gpa=$(realpath "$1")
runs=${2:-100}
delay=${DELAY_US:-300}
jobs=${JOBS:-8}
command -v strace >/dev/null || { echo "interruptions.sh: strace is needed" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gpa-interruptions.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

awk 'BEGIN { for (i = 0; i < 300000; i++) printf "a\n85\n3\n"; print "g" }' >"$scratch/additions"
awk 'BEGIN { for (i = 0; i < 20000; i++) printf (i % 2 ? "e\n35\n12\nc\n" : "e\n10\n4\ne\n"); print "g" }' \
  >"$scratch/reports"

signals=(INT TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU SYS STKFLT PWR IO)
for n in $(seq "$(kill -l RTMIN)" "$(kill -l RTMAX)"); do signals+=("$n"); done

# one KIND SIGNAL TRACED INDEX: one run in a fresh folder; prints "bad" or
# "good".
one() {
  local kind=$1 signal=$2 traced=$3 dir="$scratch/run.$1.$2.$3.$4" pid child wait_ms
  mkdir "$dir"
  if [ "$kind" = reports ]; then
    printf '2.92' >"$dir/GPA"
    wait_ms=$((RANDOM % 30 + 1))
  else
    wait_ms=$((RANDOM % 56 + 5))
  fi
  cd "$dir"
  # Job control: a program started in the background by a shell without it
  # ignores SIGINT and SIGQUIT (and keeps them ignored).
  set -m
  if [ "$traced" = traced ]; then
    local calls=write
    [ "$kind" = reports ] && calls=write,ftruncate
    strace -f -qq -o /dev/null -e trace="$calls" -e inject="$calls":delay_exit="$delay" \
      "$gpa" <"$scratch/$kind" >/dev/null 2>&1 &
    pid=$!
    # The program is strace's child.
    child=""
    while [ -z "$child" ] && kill -0 "$pid" 2>/dev/null; do child=$(pgrep -P "$pid" || true); done
  else
    "$gpa" <"$scratch/$kind" >/dev/null 2>&1 &
    pid=$!
    child=$pid
  fi
  sleep "0.0$(printf '%02d' "$wait_ms")"
  [ -z "$child" ] || kill -s "$signal" "$child" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$kind" = reports ]; then
    local gpa_text
    gpa_text=$(cat GPA 2>/dev/null || echo missing)
    [ "$gpa_text" = 2.5000 ] || [ "$gpa_text" = 2.92 ] && echo good || echo bad
  else
    local hours points
    hours=$(tr -cd ' ' <HOURS 2>/dev/null | wc -c)
    points=$(tr -cd ' ' <GPTS 2>/dev/null | wc -c)
    [ "$hours" = "$points" ] && echo good || echo bad
  fi
  cd /
  rm -rf "$dir"
}
export -f one
export scratch gpa delay

# table KIND COUNT SIGNAL...: the runs of each signal, plain and traced; the
# bad runs of the held signals (all but KILL) are added to held_bad.
held_bad=0
table() {
  local kind=$1 count=$2 signal traced
  shift 2
  printf '%-8s %-8s %s\n' "$kind" signal "bad of $count: plain, with a delay of $delay us a write"
  for signal in "$@"; do
    local line="" bad
    for traced in plain traced; do
      bad=$(seq "$count" | xargs -P "$jobs" -I{} bash -c 'one "$@"' _ "$kind" "$signal" "$traced" {} |
        grep -c bad || true)
      line+=" $bad"
      [ "$signal" = KILL ] || held_bad=$((held_bad + bad))
    done
    printf '%-8s %-8s%s\n' "" "$signal" "$line"
  done
}

table additions "$runs" "${signals[@]}" KILL
table reports $((2 * runs)) INT TERM HUP KILL
echo "held signals: $held_bad bad runs"
[ "$held_bad" -eq 0 ]
