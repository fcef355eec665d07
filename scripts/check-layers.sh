#!/usr/bin/env bash
# The include direction: a folder of src/ includes only its own and lower folders.
#   engine <- support <- level <- board <-> candies <- play <- meta <- bridge <- app
# board and candies call each other (the one cycle). The host bridge is reached from
# play and meta through its interface headers only (bridge/GGBridge.h,
# bridge/HostInterface.h). Includes of anything that is not a folder of src/ (the
# standard library, rapidjson, SDL, a tool's own headers) are not looked at. Where a
# lower folder needs something of a higher one, it declares an interface of its own
# that the higher folder defines (board/BoardServices.h, play/PlayerData.h,
# play/PlayDialogs.h).
#   scripts/check-layers.sh            check src/
# Exit code: 0 no include against the direction, 1 some (listed), 2 bad arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -gt 0 ]]; then
  echo "check-layers.sh: unknown argument $1 (see the comment at the top)" >&2
  exit 2
fi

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

if [[ -n "$breaches" ]]; then
  echo "check-layers.sh: includes against the direction engine <- support <- level <- board <-> candies <- play <- meta <- bridge <- app:"
  echo "$breaches" | sed 's/^/  /'
  exit 1
fi
echo "check-layers.sh: no include against the direction"
