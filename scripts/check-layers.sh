#!/usr/bin/env bash
# The include direction: a folder of src/ includes only its own and lower folders.
#   engine <- support <- level <- board <-> candies <- play <- meta <- bridge <- app
# board and candies call each other (the one cycle). The host bridge is reached from
# play and meta through its interface headers only (bridge/GGBridge.h,
# bridge/HostInterface.h). Includes of anything that is not a folder of src/ (the
# standard library, rapidjson, SDL, a tool's own headers) are not looked at.
# Known breaches are listed in scripts/layers-allowed.txt, one "FILE -> HEADER" a line;
# the list only shrinks: a breach not in it fails, and so does a line of it that no
# longer breaks anything.
#   scripts/check-layers.sh            check src/
#   scripts/check-layers.sh --list     print every breach (to write the list anew)
# Exit code: 0 no breach outside the list, 1 breaches or stale lines (listed), 2 bad arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
allowed=scripts/layers-allowed.txt
list=false
case "${1:-}" in
  "") ;;
  --list) list=true ;;
  *) echo "check-layers.sh: unknown argument $1 (see the comment at the top)" >&2; exit 2 ;;
esac

breaches=$(grep -rEo '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/[^"]*"' src --include='*.h' --include='*.cpp' |
  sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/ /; s/"$//' |
  awk '
    BEGIN {
      split("engine support level board candies play meta bridge app", order, " ")
      for (i in order) rank[order[i]] = i
      rank["candies"] = rank["board"]
    }
    {
      file = $1; header = $2
      split(file, f, "/"); from = f[2]
      split(header, h, "/"); to = h[1]
      if (!(from in rank) || !(to in rank)) next
      if (to == "bridge" && from != "bridge" && from != "app") {
        if ((from == "play" || from == "meta") && (header == "bridge/GGBridge.h" || header == "bridge/HostInterface.h")) next
        print file " -> " header
        next
      }
      if (rank[to] > rank[from]) print file " -> " header
    }' | sort -u)

if $list; then
  [[ -n "$breaches" ]] && echo "$breaches"
  exit 0
fi
known=$(grep -v '^[[:space:]]*\(#\|$\)' "$allowed" | sort -u || true)
new=$(comm -23 <(echo "$breaches" | sed '/^$/d') <(echo "$known" | sed '/^$/d'))
stale=$(comm -13 <(echo "$breaches" | sed '/^$/d') <(echo "$known" | sed '/^$/d'))
status=0
if [[ -n "$new" ]]; then
  echo "check-layers.sh: includes against the direction engine <- support <- level <- board <-> candies <- play <- meta <- bridge <- app:"
  echo "$new" | sed 's/^/  /'
  status=1
fi
if [[ -n "$stale" ]]; then
  echo "check-layers.sh: lines of $allowed that break nothing any more (take them out):"
  echo "$stale" | sed 's/^/  /'
  status=1
fi
if [[ $status == 0 ]]; then
  echo "check-layers.sh: no include against the direction outside $allowed ($(echo "$known" | sed '/^$/d' | wc -l) listed)"
fi
exit $status
