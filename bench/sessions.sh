#!/usr/bin/env bash
# Whole-session benchmark of a built gpa: what a user's session costs in
# system calls, wall time and memory.
#
#   bench/sessions.sh PROGRAM [N [M [KIB]]]
#
# plays two sessions, each in a fresh folder, standard input from a file and
# standard output to /dev/null:
#   - N additions (default 20000): option a with the grade and the hours typed
#     ahead ("a\n85\n3\n" and so on, all input there before the program starts),
#     then g;
#   - M listings (default 20) with option b of a ready GPTS of KIB KiB of
#     records (default 1024), then g.
# For each it reports the system calls per addition or listing (strace -c of
# the session, less those of a session that is only g in the same folder, so
# start-up and exit do not count), the wall time (median of RUNS runs, default
# 9, and their range) and the peak resident set size. The last line of each
# session's report reads
#   additions=N calls_per_addition=C median_ms=T peak_rss_kib=K
#   listings=M kib=S calls_per_listing=C median_ms=T peak_rss_kib=K
#
# Needs bash 5, strace (Debian package strace) and, for the peak RSS,
# /usr/bin/time (Debian package time) or else a C compiler (cc). It installs
# nothing.
set -euo pipefail

die() {
  echo "sessions.sh: $*" >&2
  exit 1
}
usage() {
  echo "usage: $0 PROGRAM [ADDITIONS [LISTINGS [GPTS_KIB]]]   (environment: RUNS, default 9)" >&2
  exit 2
}
count_ok() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 1 ]; }

[ $# -ge 1 ] && [ $# -le 4 ] || usage
adds=${2:-20000}
lists=${3:-20}
kib=${4:-1024}
runs=${RUNS:-9}
for n in "$adds" "$lists" "$kib" "$runs"; do count_ok "$n" || usage; done
[ -f "$1" ] && [ -x "$1" ] || die "$1 is not an executable file"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -n "${EPOCHREALTIME:-}" ] || die "needs bash 5 (for EPOCHREALTIME)"
command -v strace >/dev/null || die "needs strace to count system calls (Debian: apt-get install strace)"

work=$(mktemp -d "${TMPDIR:-/tmp}/gpa-sessions.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The peak RSS of a run comes from the kernel's count for the waited-for
# child. The process that starts the program must be small, because what that
# process had before it started the program counts too: /usr/bin/time, or else
# a runner of a few lines built here.
rss_tool=
if [ -x /usr/bin/time ] && /usr/bin/time -v true >/dev/null 2>&1; then
  rss_tool=time
elif command -v cc >/dev/null; then
  cat >"$work/peak.c" <<'C'
/* peak OUT PROGRAM: runs PROGRAM and writes its peak RSS in KiB to OUT. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  pid_t child = fork();
  if (child == 0) {
    execl(argv[2], argv[2], (char *)0);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return 1;
  FILE *out = fopen(argv[1], "w");
  if (out == NULL) return 1;
  fprintf(out, "%ld\n", usage.ru_maxrss);
  if (fclose(out) != 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
C
  cc -O2 -o "$work/peak" "$work/peak.c" || die "could not build the RSS runner"
  rss_tool=peak
else
  echo "sessions.sh: no /usr/bin/time (Debian package time) and no cc: the peak RSS is not measured" >&2
fi

# The inputs. Grades and hours vary over their whole ranges; a GPTS holds
# records as option a writes them (hours x grade points, then a space) and is
# exactly KIB KiB long.
awk -v n="$adds" 'BEGIN { for (i = 1; i <= n; i++) printf "a\n%d\n%d\n", (i * 37) % 101, i % 5; print "g" }' \
  >"$work/adds.in"
awk -v m="$lists" 'BEGIN { for (i = 1; i <= m; i++) print "b"; print "g" }' >"$work/lists.in"
printf 'g\n' >"$work/exit.in"
mkdir "$work/empty" "$work/ready"
awk -v size=$((kib * 1024)) 'BEGIN {
  split("0 1 2 3 4 6 8 9 12 16", value, " ")
  left = size
  for (i = 0; left >= 5; i++) {
    record = value[(i * 7) % 10 + 1] " "
    printf "%s", record
    left -= length(record)
  }
  printf "%s", (left == 2 ? "0 " : left == 3 ? "12 " : "0 0 ")
}' >"$work/ready/GPTS"
[ "$(wc -c <"$work/ready/GPTS")" -eq $((kib * 1024)) ] || die "the ready GPTS came out the wrong size"

# fresh SEED: a new folder holding a copy of the seed folder's files.
fresh() {
  local dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp -Rp "$work/$1/." "$dir"
  echo "$dir"
}

# play SEED INPUT OUT [WRAPPER...]: plays INPUT in a fresh folder, standard
# output to OUT; the folder's name is left in $played_in.
play() {
  local seed=$1 input=$2 out=$3
  shift 3
  played_in=$(fresh "$seed")
  (cd "$played_in" && "$@" "$program" <"$input" >"$out") ||
    die "$program ended with status $? on $(basename "$input")"
}

# calls SEED INPUT: the system calls of one session, all kinds, errors included.
calls() {
  play "$1" "$2" /dev/null strace -f -c -o "$work/strace.txt"
  awk '$NF == "total" { print $4 }' "$work/strace.txt"
}

# timing SEED INPUT: "median min max" wall time in ms over RUNS runs.
timing() {
  local i dir start end
  : >"$work/times.txt"
  for ((i = 0; i < runs; i++)); do
    dir=$(fresh "$1")
    cd "$dir"
    start=$EPOCHREALTIME
    "$program" <"$2" >/dev/null || die "$program ended with status $? in a timed run"
    end=$EPOCHREALTIME
    cd "$work"
    rm -rf "$dir"
    echo "$start $end" >>"$work/times.txt"
  done
  awk '{ print ($2 - $1) * 1000 }' "$work/times.txt" | sort -g |
    awk '{ t[NR] = $1 } END { printf "%.2f %.2f %.2f\n", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1], t[NR] }'
}

# peak_rss SEED INPUT: KiB, or "-" when it cannot be measured.
peak_rss() {
  case $rss_tool in
    time)
      play "$1" "$2" /dev/null /usr/bin/time -v -o "$work/rss.txt"
      awk -F': *' '/Maximum resident set size/ { print $2 }' "$work/rss.txt" ;;
    peak)
      play "$1" "$2" /dev/null "$work/peak" "$work/rss.txt"
      cat "$work/rss.txt" ;;
    *) echo - ;;
  esac
}

# report NAME UNITS SEED INPUT: the figures of one session.
report() {
  local name=$1 units=$2 seed=$3 input=$4
  local total base per median low high rss
  total=$(calls "$seed" "$input")
  base=$(calls "$seed" "$work/exit.in")
  [ -n "$total" ] && [ -n "$base" ] || die "could not read strace's counts"
  per=$(awk -v t="$total" -v b="$base" -v u="$units" 'BEGIN { printf "%.2f", (t - b) / u }')
  timing "$seed" "$input" >"$work/timing.txt"
  read -r median low high <"$work/timing.txt"
  rss=$(peak_rss "$seed" "$input")
  echo "  system calls: $total in all, $base for a session of only g: $per per $name"
  echo "  wall time: median $median ms of $runs runs ($low to $high ms)"
  echo "  peak RSS: $rss KiB"
  result="calls_per_$name=$per median_ms=$median peak_rss_kib=$rss"
}

echo "program: $1"

echo "$adds additions typed ahead, then g ($(wc -c <"$work/adds.in") bytes of input)"
play empty "$work/adds.in" /dev/null
records=$(wc -w <"$played_in/GPTS")
[ "$records" -eq "$adds" ] || die "the additions left $records records in GPTS, not $adds"
report addition "$adds" empty "$work/adds.in"
echo "additions=$adds $result"

echo "$lists listings of a $kib KiB GPTS, then g"
play ready "$work/lists.in" "$work/lists.out"
shown=$(wc -c <"$work/lists.out")
[ "$shown" -ge $((lists * kib * 1024)) ] || die "the listings showed $shown bytes, less than $lists times the file"
report listing "$lists" ready "$work/lists.in"
echo "listings=$lists kib=$kib $result"
