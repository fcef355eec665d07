#!/usr/bin/env bash
# Builds the fuzz build (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer)
# in build/fuzz and runs every file fuzzer, or the ones named, for a while each.
#   scripts/fuzz.sh [--short | --long | --seconds N] [--jobs N] [TARGET...]
#     --short      30 s each (CI; the default)
#     --long       600 s each
#     --seconds N  N seconds each
#     --jobs N     fuzzers run at once (default: the cores this process may use, at most 4)
# Each fuzzer starts from the shipped files of its kind plus generated inputs that
# nest 300,000 deep or list 50,000 nodes or 12,000 glyphs, takes inputs up to 1 MB,
# and keeps what it learns in build/fuzz/corpus/TARGET between runs. A crash,
# a hang (one input over 10 s), a leak or a sanitizer report fails the run; the
# input that did it is kept as build/fuzz/artifacts/TARGET-crash-... and the tail
# of the fuzzer's log is printed. One line of figures per fuzzer on stdout.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
jobs=$(nproc)
((jobs > 4)) && jobs=4
targets=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --short) seconds=30 ;;
    --long) seconds=600 ;;
    --seconds) seconds="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
all=(level_fuzz level_text_fuzz layout_fuzz sheet_fuzz font_fuzz settings_fuzz)
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || { echo "fuzz: no fuzzer $t (${all[*]})" >&2; exit 2; }
done

bash scripts/bootstrap.sh --fuzz
dir=build/fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DGLIMMERBY_FUZZ=ON -DGLIMMERBY_SANITIZE=ON -DBUILD_TESTING=OFF \
      -DGLIMMERBY_SDL=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

# Seeds: the shipped files of each kind, flattened into one folder per fuzzer.
seeds="$dir/seeds"
rm -rf "$seeds"
copy_seeds() {  # TARGET FILE...
  local t=$1; shift
  mkdir -p "$seeds/$t"
  for f in "$@"; do cp "$f" "$seeds/$t/$(echo "$f" | tr '/' '_')"; done
}
mapfile -t levels < <(find assets/match_data/level tests/fixtures/level -name '*.txt' | sort)
mapfile -t layouts < <(find assets -name '*.csb' | sort)
mapfile -t sheets < <(find assets -name '*.plist' | sort)
mapfile -t fonts < <(find assets -name '*.fnt' | sort)
copy_seeds level_fuzz "${levels[@]}"
mapfile -t level_texts < <(find tests/fixtures/level -name '*.level' | sort)
copy_seeds level_text_fuzz "${levels[@]}" "${level_texts[@]}"
copy_seeds layout_fuzz "${layouts[@]}"
copy_seeds sheet_fuzz "${sheets[@]}"
copy_seeds font_fuzz "${fonts[@]}"
mkdir -p "$seeds/settings_fuzz"
printf '%s\n' '{"format":"glimmerby-settings","version":1,"values":{"coin":{"type":"int","value":500},"lasttime":{"type":"string","value":"1700000000"},"musicon":{"type":"bool","value":true},"ratio":{"type":"double","value":0.25},"time_rate":{"type":"data","value":"AAECAw=="},"volume":{"type":"float","value":0.5}}}' \
  >"$seeds/settings_fuzz/shipped-shape.json"
# Deep nesting and long lists, which the fuzzers would take long to grow on their own.
python3 - "$seeds" <<'EOF'
import sys
seeds = sys.argv[1]
deep = 300000
for t in ("level_fuzz", "layout_fuzz", "sheet_fuzz", "settings_fuzz"):
    with open(f"{seeds}/{t}/gen-deep-arrays.json", "w") as f:
        f.write("[" * deep + "]" * deep)
    with open(f"{seeds}/{t}/gen-deep-nodes.json", "w") as f:
        f.write('{"version":1,"nodes":[' + '{"type":"Node","children":[' * 30000 + "]}" * 30000 + "]}")
    with open(f"{seeds}/{t}/gen-long-list.json", "w") as f:
        f.write('{"version":1,"nodes":[' + ",".join(['{"type":"Node"}'] * 50000) + "]}")
with open(f"{seeds}/font_fuzz/gen-long-list.fnt", "w") as f:
    f.write('info face="x" size=32\ncommon lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1\n'
            'page id=0 file="fnt_common.png"\nchars count=12000\n')
    f.write("".join(f"char id={i} x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n"
                    for i in range(12000)))
EOF

mkdir -p "$dir/artifacts" "$dir/logs"
# The fuzzers write the file under test into a scratch folder of their own below
# TMPDIR; the settings fuzzer saves and syncs one per input, which costs nothing
# on a RAM disk. Removed when the run ends.
scratch_base=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch_base=/dev/shm
TMPDIR=$(mktemp -d "$scratch_base/glimmerby-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
run_one() {  # TARGET
  local t=$1
  mkdir -p "$dir/corpus/$t"
  "$dir/fuzz/$t" "$dir/corpus/$t" "$seeds/$t" -max_total_time="$seconds" -max_len=1048576 -timeout=10 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" >"$dir/logs/$t.log" 2>&1
  echo $? >"$dir/logs/$t.rc"
}
status=0
start=$SECONDS
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  rm -f "$dir/logs/$t.rc"
  (set +e; run_one "$t") &
done
wait
for t in "${targets[@]}"; do
  log="$dir/logs/$t.log"
  if [[ "$(cat "$dir/logs/$t.rc" 2>/dev/null)" == 0 ]]; then result="no crash"; else result="FAILED"; status=1; fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1 || true)
  echo "fuzz: $t ${seconds} s: ${execs:-?} execs, ${cov:-no coverage line}, $result"
  if [[ $result == FAILED ]]; then
    tail -n 40 "$log" >&2
    ls "$dir/artifacts/$t-"* >&2 2>/dev/null || true
  fi
done
echo "fuzz: ${#targets[@]} fuzzer(s) in $((SECONDS - start)) s of fuzzing"
exit $status
