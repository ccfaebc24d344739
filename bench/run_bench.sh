#!/usr/bin/env bash
# Throughput benchmark of the built rivlet program: times whole conversions of a synthetic
# listing and of a listing of real density against the I/O floor (a process that only reads
# the listing and writes as many bytes through temporary files), against sed, tr and cat over
# the same bytes, and a real 10 KB program against cat; measures the peak memory, and tells
# whether each throughput goal holds. See bench/README.md.
#
# Environment:
#   REPS=5            timed rounds of the large measurements, which take turns (the median
#                     of each is reported)
#   SMALL_REPS=25     timed rounds of the 10 KB measurements
#   BUILD=...         build folder holding rivlet (default: build-bench beside bench/)
#   RIVLET=...        the program to time (default: $BUILD/rivlet)
#   IO_FLOOR=...      the I/O floor program (default: $BUILD/bench/rivlet_io_floor)
#   SHARED=...        the folder of the shared corpus (default: ../shared beside the project);
#                     its listings make the listing of real density and the 10 KB program
#   BENCH_DATA=...    folder of the generated listings and tables, reused when present
#                     (default: $BUILD/bench-data)
#   BENCH_RUN=...     scratch folder the program is copied into, once per table size
#                     (default: $BUILD/bench-run)
#   BENCH_LINES=...   lines of the 1x listing (default 1000000; the 10x one has ten times as many)
#   KEEP_OUTPUT=1     keep the converted listings and reports in the run folder
#   STRICT=1          exit with status 3 when a goal does not hold
set -euo pipefail

fail() {
  echo "run_bench.sh: $*" >&2
  exit 1
}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${BUILD:-$root/build-bench}
rivlet=${RIVLET:-$build/rivlet}
io_floor=${IO_FLOOR:-$build/bench/rivlet_io_floor}
shared=${SHARED:-$(dirname "$root")/shared}
corpus=$shared/corpus/listings
# A real program of about 10 KB, the size of most.
real_small=$corpus/hackerb9__co2do__STARTREK.BAS
data=${BENCH_DATA:-$build/bench-data}
run=${BENCH_RUN:-$build/bench-run}
reps=${REPS:-5}
small_reps=${SMALL_REPS:-25}
lines_1x=${BENCH_LINES:-1000000}
lines_10x=$((lines_1x * 10))
lines_small=256 # about 10 KB: the size of a typical real program
generator=$here/make_listing.py

[[ $reps =~ ^[1-9][0-9]*$ ]] || fail "REPS must be a positive whole number, not '$reps'"
[[ $small_reps =~ ^[1-9][0-9]*$ ]] || fail "SMALL_REPS must be a positive whole number"
[[ $lines_1x =~ ^[1-9][0-9]*$ ]] || fail "BENCH_LINES must be a positive whole number"
if [[ ! -x $rivlet ]]; then
  fail "no rivlet program at $rivlet. Build it first:
  cmake -S $root -B $build -G Ninja -DRIVLET_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
  cmake --build $build --target rivlet rivlet_io_floor
(or name another build with BUILD=folder or RIVLET=program)"
fi
[[ -x $io_floor ]] || fail "no I/O floor program at $io_floor: cmake --build $build --target rivlet_io_floor"
[[ -d $corpus && -f $real_small ]] ||
  fail "the shared corpus is not at $corpus (give its folder with SHARED=...)"
for tool in python3 sed tr cat awk; do
  command -v "$tool" >/dev/null || fail "$tool is needed but not found"
done
[[ -f $generator ]] || fail "the listing generator $generator is missing"
have_time=1
[[ -x /usr/bin/time ]] || have_time=0

# Every tool sees plain bytes: no locale-dependent character handling in sed or tr.
export LC_ALL=C

# --- The data: generated once, reused while the generator and the sizes stay the same. -----
mkdir -p "$data"
stamp="$(sha1sum "$generator" | cut -c1-16) $lines_1x $lines_small $(ls "$corpus" | sha1sum | cut -c1-16)"
if [[ ! -f $data/stamp || $(cat "$data/stamp") != "$stamp" ]]; then
  rm -f "$data"/L1X.BA "$data"/L10X.BA "$data"/L10K.BA "$data"/R1X.BA "$data"/T{1,100,1000}.DAT \
    "$data/stamp"
fi
listing_1x=$data/L1X.BA
listing_real=$data/R1X.BA
listing_10x=$data/L10X.BA
listing_small=$data/L10K.BA

make_listing() { # FILE LINES: written under a temporary name, so a broken run leaves nothing
  [[ -f $1 ]] && return 0
  python3 "$generator" --lines "$2" --out "$1.part"
  mv "$1.part" "$1"
}
echo "Preparing the listings in $data (generated once, then reused) ..."
pids=()
make_listing "$listing_1x" "$lines_1x" & pids+=($!)
make_listing "$listing_10x" "$lines_10x" & pids+=($!)
make_listing "$listing_small" "$lines_small" & pids+=($!)
if [[ ! -f $listing_real ]]; then
  (python3 "$generator" --corpus "$corpus" --lines "$lines_1x" --out "$listing_real.part" &&
    mv "$listing_real.part" "$listing_real") & pids+=($!)
fi
for rows in 1 100 1000; do
  [[ -f $data/T$rows.DAT ]] || python3 "$generator" --table "$data/T$rows.DAT" --rows "$rows"
done
# One line: a keyword after a megabyte (or two) of pieces that hold none, each of which the
# converter must cut and pass over.
long_pieces=(THEN ELSE COLON)
make_long_line() { # FILE PIECE MEGABYTES
  [[ -f $1 ]] && return 0
  python3 -c '
import sys
piece = {"COLON": ":"}.get(sys.argv[1], sys.argv[1])
count = int(sys.argv[2]) * (1 << 20) // len(piece)
sys.stdout.write("10 " + piece * count + "HIMEM\r\n")
' "$2" "$3" >"$1.part"
  mv "$1.part" "$1"
}
for piece in "${long_pieces[@]}"; do
  for mb in 1 2; do
    make_long_line "$data/L${piece}${mb}M.BA" "$piece" "$mb"
  done
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "generating a listing failed"
done
echo "$stamp" >"$data/stamp"

# --- The run folders: one per table size, each with the program, its table beside it and the
# listings linked in, so that runs with different tables can take turns; tdef holds the
# project's own table, for the real listings. The conversions name their files by full paths,
# or run in the folder. ------------------------------------------------------------------------
mkdir -p "$run/tdef"
cp -f "$rivlet" "$run/tdef/rivlet"
cp -f "$root/data/NEC100.DAT" "$run/tdef/NEC100.DAT"
ln -sf "$listing_real" "$run/tdef/R1X.BA"
cp -f "$real_small" "$run/tdef/SMALL.BA"
for rows in 1 100 1000; do
  folder=$run/t$rows
  mkdir -p "$folder"
  cp -f "$rivlet" "$folder/rivlet"
  cp -f "$data/T$rows.DAT" "$folder/NEC100.DAT"
  ln -sf "$listing_1x" "$folder/L1X.BA"
  ln -sf "$listing_10x" "$folder/L10X.BA"
  ln -sf "$listing_small" "$folder/L10K.BA"
  for piece in "${long_pieces[@]}"; do
    ln -sf "$data/L${piece}1M.BA" "$data/L${piece}2M.BA" "$folder/"
  done
done
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  if [[ ${KEEP_OUTPUT:-0} != 1 ]]; then
    rm -f "$run"/t*/*.NEC "$run"/t*/*.RPT "$run"/floor* "$run"/.floor* "$run/cat.out"
  fi
}
trap cleanup EXIT

# The timer: the commands of a job file (one per line: name, standard input, standard output,
# the files to remove after each run ("-" for none, else separated by "|") and the command's
# words, separated by tabs) take turns: one untimed round, then REPS timed rounds, each starting
# one command further on, so that a slow spell of a shared machine falls on all of them alike.
# Files are removed outside the timed span: a conversion then writes a new target, and does not
# wait for the disk to take the last run's target before it can be emptied. Prints each name
# with its median wall time in seconds; every run must exit with 0.
timer_py='
import os, statistics, subprocess, sys, time
reps, job_file = int(sys.argv[1]), sys.argv[2]
jobs = [line.rstrip("\n").split("\t") for line in open(job_file) if line.strip()]
samples = {job[0]: [] for job in jobs}
for round_number in range(reps + 1):
    for k in range(len(jobs)):
        name, stdin_name, stdout_name, removed, *command = jobs[(k + round_number) % len(jobs)]
        with open(stdin_name, "rb") as stdin, open(stdout_name, "wb") as stdout:
            start = time.perf_counter()
            status = subprocess.run(command, stdin=stdin, stdout=stdout).returncode
            elapsed = time.perf_counter() - start
        if status != 0:
            sys.exit(f"run_bench.sh: {command[0]} exited with status {status}: {command}")
        for path in ([] if removed == "-" else removed.split("|")):
            if os.path.exists(path):
                os.remove(path)
        if round_number > 0:
            samples[name].append(elapsed)
for name, times in samples.items():
    print(name, f"{statistics.median(times):.6f}")
'
job() { # NAME STDIN STDOUT REMOVED COMMAND...: one line of a job file
  local IFS=$'\t'
  echo "$*"
}
outputs() { # FOLDER TARGET: the target and the report a conversion writes, for REMOVED
  echo "$1/$2|$1/${2%.*}.RPT"
}
# Runs the job file $1 with $2 rounds and sets t_NAME for every job in it.
timed_jobs() {
  local name seconds
  while read -r name seconds; do
    printf -v "t_$name" '%s' "$seconds"
  done < <(python3 -c "$timer_py" "$2" "$1" || fail "timing failed")
}

# One checked conversion: exit status 0, "=done=" on the console, every line in the target.
check_conversion() { # FOLDER LISTING TARGET EXPECTED_LINES
  local status=0
  (cd "$1" && ./rivlet "$2" "$3") </dev/null >"$1/console.txt" 2>&1 || status=$?
  if ((status != 0)) || ! grep -q "=done=" "$1/console.txt"; then
    tail -c 600 "$1/console.txt" >&2 || true
    fail "rivlet $2 $3 did not complete (status $status); see $1/console.txt"
  fi
  local got
  got=$(wc -l <"$1/$3")
  ((got == $4)) || fail "rivlet wrote $got lines to $3, expected $4"
}

peak_rss_kib() { # LISTING TARGET: the peak resident set of one conversion, in KiB
  if ((have_time == 0)); then
    echo "n/a"
    return
  fi
  /usr/bin/time -v -o "$run/time.txt" "$run/t100/rivlet" "$run/t100/$1" "$run/t100/$2" \
    </dev/null >/dev/null 2>&1 ||
    fail "rivlet $1 $2 failed under /usr/bin/time"
  awk -F': *' '/Maximum resident set size/ {print $2}' "$run/time.txt"
}

calc() { awk "BEGIN { printf \"%.3f\", $* }"; }
holds() { awk "BEGIN { exit !($*) }"; }

cores=$(nproc)
cpu=$(awk -F': *' '/^model name/ {print $2; exit}' /proc/cpuinfo 2>/dev/null || true)
[[ -n $cpu ]] || cpu=$(uname -m)
size_1x=$(stat -c %s "$listing_1x")
size_10x=$(stat -c %s "$listing_10x")
size_small=$(stat -c %s "$listing_small")

echo "Checking the conversions ..."
for rows in 1 100 1000; do
  check_conversion "$run/t$rows" L1X.BA OUT1X.NEC "$lines_1x"
done
check_conversion "$run/t100" L10K.BA OUT10K.NEC "$lines_small"
check_conversion "$run/tdef" R1X.BA OUTR1X.NEC "$lines_1x"
check_conversion "$run/tdef" SMALL.BA OUTSMALL.NEC "$(wc -l <"$real_small")"
# What the conversions write, which the I/O floor writes too.
bytes() { stat -c %s "$1"; }
floor_1x=("$(bytes "$run/t100/OUT1X.NEC")" "$(bytes "$run/t100/OUT1X.RPT")")
floor_real=("$(bytes "$run/tdef/OUTR1X.NEC")" "$(bytes "$run/tdef/OUTR1X.RPT")")
for piece in "${long_pieces[@]}"; do
  check_conversion "$run/t100" "L${piece}1M.BA" OUTLONG.NEC 1
done

echo "Timing (medians of $reps rounds, the 10 KB listing of $small_reps; the commands take turns) ..."
jobs_large=$run/jobs-large.txt
jobs_small=$run/jobs-small.txt
{
  job rivlet /dev/null /dev/null "$(outputs "$run/t100" OUT1X.NEC)" \
    "$run/t100/rivlet" "$run/t100/L1X.BA" "$run/t100/OUT1X.NEC"
  job floor /dev/null /dev/null "$run/floor.NEC|$run/floor.RPT" "$io_floor" "$listing_1x" \
    "$run/floor.NEC" "${floor_1x[0]}" "$run/floor.RPT" "${floor_1x[1]}"
  job real /dev/null /dev/null "$(outputs "$run/tdef" OUTR1X.NEC)" \
    "$run/tdef/rivlet" "$run/tdef/R1X.BA" "$run/tdef/OUTR1X.NEC"
  job floor_real /dev/null /dev/null "$run/floor.NEC|$run/floor.RPT" "$io_floor" \
    "$listing_real" "$run/floor.NEC" "${floor_real[0]}" "$run/floor.RPT" "${floor_real[1]}"
  job sed /dev/null /dev/null - sed -E 's/PRINT@([0-9]+),/LOCATE \1:PRINT /g' "$listing_1x"
  job tr "$listing_1x" /dev/null - tr a-z A-Z
  job cat /dev/null /dev/null - cat "$listing_1x"
  job 10x /dev/null /dev/null "$(outputs "$run/t100" OUT10X.NEC)" \
    "$run/t100/rivlet" "$run/t100/L10X.BA" "$run/t100/OUT10X.NEC"
  job rows1 /dev/null /dev/null "$(outputs "$run/t1" OUT1X.NEC)" \
    "$run/t1/rivlet" "$run/t1/L1X.BA" "$run/t1/OUT1X.NEC"
  job rows1000 /dev/null /dev/null "$(outputs "$run/t1000" OUT1X.NEC)" \
    "$run/t1000/rivlet" "$run/t1000/L1X.BA" "$run/t1000/OUT1X.NEC"
} >"$jobs_large"
{
  job small /dev/null /dev/null "$(outputs "$run/t100" OUT10K.NEC)" \
    "$run/t100/rivlet" "$run/t100/L10K.BA" "$run/t100/OUT10K.NEC"
  job cat_small /dev/null /dev/null - cat "$listing_small"
  job real_small /dev/null /dev/null "$(outputs "$run/tdef" OUTSMALL.NEC)" \
    "$run/tdef/rivlet" "$run/tdef/SMALL.BA" "$run/tdef/OUTSMALL.NEC"
  job cat_real_small /dev/null "$run/cat.out" "$run/cat.out" cat "$real_small"
} >"$jobs_small"
# For information: a conversion that writes over the target of the run before, which the file
# system may first have to finish writing out.
jobs_over=$run/jobs-over.txt
job over /dev/null /dev/null - "$run/t100/rivlet" "$run/t100/L1X.BA" "$run/t100/OUT1X.NEC" \
  >"$jobs_over"
jobs_long=$run/jobs-long.txt
for piece in "${long_pieces[@]}"; do
  for mb in 1 2; do
    job "long_${piece}_$mb" /dev/null /dev/null "$(outputs "$run/t100" OUTLONG.NEC)" \
      "$run/t100/rivlet" "$run/t100/L${piece}${mb}M.BA" "$run/t100/OUTLONG.NEC"
  done
done >"$jobs_long"
timed_jobs "$jobs_large" "$reps"
timed_jobs "$jobs_small" "$small_reps"
timed_jobs "$jobs_over" "$reps"
timed_jobs "$jobs_long" "$reps"
for name in rivlet floor real floor_real sed tr cat 10x rows1 rows1000 small cat_small \
  real_small cat_real_small over \
  long_{THEN,ELSE,COLON}_{1,2}; do
  var=t_$name
  [[ -n ${!var:-} ]] || fail "the timer gave no figure for $name"
done
echo "  peak memory ..."
rss_1x=$(peak_rss_kib L1X.BA OUT1X.NEC)
rss_10x=$(peak_rss_kib L10X.BA OUT10X.NEC)

ms() { calc "$1 * 1000"; }
mbps() { calc "$2 / $1 / 1e6"; }
row() { printf '  %-44s %10s ms %9s MB/s\n' "$1" "$(ms "$2")" "$(mbps "$2" "$3")"; }

echo
echo "Machine: $cores cores, $cpu"
echo "Listings: 1x $lines_1x lines ($size_1x bytes), 10x $lines_10x lines ($size_10x bytes)," \
  "small $lines_small lines ($size_small bytes)"
echo
size_real=$(stat -c %s "$listing_real")
size_real_small=$(stat -c %s "$real_small")
echo "Median wall times:"
row "rivlet 1x (100-row table)" "$t_rivlet" "$size_1x"
row "I/O floor 1x" "$t_floor" "$size_1x"
row "rivlet real density 1x (default table)" "$t_real" "$size_real"
row "I/O floor real density 1x" "$t_floor_real" "$size_real"
row "sed -E one PRINT@ substitution 1x" "$t_sed" "$size_1x"
row "tr a-z A-Z 1x" "$t_tr" "$size_1x"
row "cat 1x" "$t_cat" "$size_1x"
row "rivlet 10x (100-row table)" "$t_10x" "$size_10x"
row "rivlet 1x, 1-row table" "$t_rows1" "$size_1x"
row "rivlet 1x, 1000-row table" "$t_rows1000" "$size_1x"
row "rivlet 10 KB listing" "$t_small" "$size_small"
row "cat 10 KB listing" "$t_cat_small" "$size_small"
row "rivlet STARTREK.BAS (real 10 KB)" "$t_real_small" "$size_real_small"
row "cat STARTREK.BAS > file" "$t_cat_real_small" "$size_real_small"
row "rivlet 1x over its last target (info)" "$t_over" "$size_1x"
echo
echo "One line, HIMEM after pieces that hold no keyword:"
long_worst=0
for piece in "${long_pieces[@]}"; do
  one=t_long_${piece}_1
  two=t_long_${piece}_2
  ratio=$(calc "${!two} / ${!one}")
  holds "$ratio > $long_worst" && long_worst=$ratio
  printf '  %-6s 1 MB %10s ms, 2 MB %10s ms, 2 MB / 1 MB %s\n' \
    "$piece" "$(ms "${!one}")" "$(ms "${!two}")" "$ratio"
done
echo
r_floor=$(calc "$t_rivlet / $t_floor")
r_real=$(calc "$t_real / $t_floor_real")
r_sed=$(calc "$t_rivlet / $t_sed")
r_tr=$(calc "$t_rivlet / $t_tr")
r_10x=$(calc "$t_10x / $t_rivlet")
r_rows=$(calc "$t_rows1000 / $t_rows1")
r_small=$(calc "$t_real_small / $t_cat_real_small")
echo "Ratios:"
echo "  rivlet / I/O floor           $r_floor"
echo "  real density / I/O floor     $r_real"
echo "  rivlet / sed (LC_ALL=C)      $r_sed"
echo "  rivlet / tr                  $r_tr"
echo "  STARTREK / cat > file        $r_small"
echo "  10x / 1x                     $r_10x"
echo "  1000-row / 1-row table       $r_rows"
echo
if [[ $rss_1x == n/a ]]; then
  echo "Peak resident memory: n/a (/usr/bin/time is not installed)"
else
  echo "Peak resident memory: 1x $rss_1x KiB ($(calc "$rss_1x / 1024") MiB)," \
    "10x $rss_10x KiB ($(calc "$rss_10x / 1024") MiB)"
fi
echo

failed=0
goal() { # TEXT CONDITION
  if holds "$2"; then
    printf '  %-4s %s\n' "yes" "$1"
  else
    printf '  %-4s %s\n' "NO" "$1"
    failed=$((failed + 1))
  fi
}
echo "Goals:"
goal "rivlet <= 1.6 x I/O floor      ($r_floor x)" "$t_rivlet <= 1.6 * $t_floor"
goal "rivlet <= 0.55 x sed           ($r_sed x)" "$t_rivlet <= 0.55 * $t_sed"
goal "real density <= 1.4 x floor    ($r_real x)" "$t_real <= 1.4 * $t_floor_real"
goal "STARTREK <= 1.3 x cat > file   ($r_small x)" "$t_real_small <= 1.3 * $t_cat_real_small"
if [[ $rss_1x == n/a ]]; then
  echo "  n/a  peak RSS <= 8 MiB for 1x and 10x (no /usr/bin/time)"
else
  goal "peak RSS <= 8 MiB, 1x and 10x  ($rss_1x / $rss_10x KiB)" \
    "$rss_1x <= 8192 && $rss_10x <= 8192"
fi
goal "10x / 1x within 9.5 to 10.5    ($r_10x x)" "$t_10x >= 9.5 * $t_rivlet && $t_10x <= 10.5 * $t_rivlet"
goal "1000-row <= 1.2 x 1-row table  ($r_rows x)" "$t_rows1000 <= 1.2 * $t_rows1"
goal "long lines: 2 MB <= 2.5 x 1 MB ($long_worst x at worst)" "$long_worst <= 2.5"
echo
if ((failed == 0)); then
  echo "All goals hold."
else
  echo "$failed goal(s) do not hold."
  [[ ${STRICT:-0} == 1 ]] && exit 3
fi
exit 0
