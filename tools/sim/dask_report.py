#!/usr/bin/env python3
"""The bot's report with its games played on a Dask cluster.

Splits the games of every (level, policy) into shards of consecutive runs, sends
each shard to a worker of a Dask distributed scheduler, where it runs
`glimmerby-sim bot LEVEL --worker FIRST:COUNT` (the same games a local run plays:
game i is seeded with seed + i, whoever plays it), merges the workers' lines into
OUT/games.jsonl and has `glimmerby-sim report --games` sum them up into the same
report.json, report.csv and report.html as a local run (only the timings differ).

    dask_report.py --sim PATH [--scheduler HOST:PORT | --local-workers N]
                   --runs N --out DIR [--policies LIST] [--seed S] [--shard K]
                   [--assets DIR] LEVELS...

Every worker needs glimmerby-sim at PATH, the game's resources and the level files
at the paths given (a shared folder, or the same install on every machine).
Exit code: 0 done, 1 a shard or the report failed, 2 bad arguments, 77 when the
Dask distributed package is not installed.
"""
import argparse
import json
import os
import subprocess
import sys


def expand(inputs):
    """The levels the inputs stand for, named as glimmerby-sim report names them."""
    levels = []
    for item in inputs:
        if os.path.basename(item) == "levels.txt" and os.path.isfile(item):
            with open(item, encoding="utf-8") as f:
                count = len(json.load(f)["levels"])
            levels += [os.path.join(os.path.dirname(item), f"{n}.txt") for n in range(1, count + 1)]
        else:
            levels.append(item)
    return levels


def run_shard(sim, level, policy, seed, first, count, extra):
    """Runs on a worker: one shard's games, each a JSON line with its level and policy."""
    args = [sim, "bot", level, "--worker", f"{first}:{count}", "--seed", str(seed), "--policy", policy] + extra
    done = subprocess.run(args, capture_output=True, text=True, check=False)
    lines = []
    for line in done.stdout.splitlines():
        game = json.loads(line)
        if "error" in game:
            raise RuntimeError(f"{level} ({policy}) run {game.get('run')}: {game['error']}")
        game["level"], game["policy"] = level, policy
        lines.append(json.dumps(game, separators=(",", ":")))
    if done.returncode != 0 or len(lines) != count:
        raise RuntimeError(f"{level} ({policy}) runs {first}..{first + count - 1}: "
                           f"exit {done.returncode}: {done.stderr.strip()[:300]}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("levels", nargs="+")
    parser.add_argument("--sim", required=True, help="glimmerby-sim on the workers")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="address of a running Dask scheduler (tcp://host:8786)")
    where.add_argument("--local-workers", type=int, default=2, help="a local cluster of N worker processes")
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--policies", default="random,hint")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--shard", type=int, default=50, help="games a task (default 50)")
    parser.add_argument("--assets")
    o = parser.parse_args()
    if o.runs < 1 or o.shard < 1:
        parser.error("--runs and --shard must be 1 or more")
    try:
        from distributed import Client, LocalCluster
    except ImportError:
        print("dask_report: the Dask distributed package is not installed "
              "(scripts/bootstrap.sh --cluster)", file=sys.stderr)
        return 77
    extra = ["--assets", o.assets] if o.assets else []
    policies = o.policies.split(",")
    levels = expand(o.levels)
    cluster = None
    if o.scheduler:
        client = Client(o.scheduler)
    else:
        cluster = LocalCluster(n_workers=o.local_workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        futures = [client.submit(run_shard, o.sim, level, policy, o.seed, first, min(o.shard, o.runs - first),
                                 extra, pure=False)
                   for level in levels for policy in policies for first in range(0, o.runs, o.shard)]
        lines = [line for shard in client.gather(futures) for line in shard]
    except RuntimeError as fault:
        print(f"dask_report: {fault}", file=sys.stderr)
        return 1
    finally:
        client.close()
        if cluster:
            cluster.close()
    os.makedirs(o.out, exist_ok=True)
    games = os.path.join(o.out, "games.jsonl")
    with open(games, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    report = [o.sim, "report", *o.levels, "--runs", str(o.runs), "--policies", o.policies,
              "--seed", str(o.seed), "--games", games, "--out", o.out] + extra
    return subprocess.run(report, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
