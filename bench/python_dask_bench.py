#!/usr/bin/env python3
"""The Dask recipe's rows a second, printed, judged by no one (bench/python.sh runs it): a
folder of CSV files of ULIDs read with dd.read_csv, then each partition's times taken with
s.mintid.time(), on a LocalCluster of one and then two worker processes. Each run's count of
times is checked, so that a figure is never that of work left undone.

Usage: python_dask_bench.py ROWS"""
import logging
import os
import sys
import tempfile
import time

import dask.dataframe as dd
import distributed
import pandas as pd

import mintid
import mintid.pandas  # noqa: F401

FILES = 10
RUNS = 3


def ulids(rows):
    """`rows` distinct ULIDs, a thousand to a millisecond from 2020 on."""
    heads = {}
    ids = []
    for n in range(rows):
        ms = 1_577_836_800_000 + n // 1000
        if ms not in heads:
            heads[ms] = mintid.lowest("ulid", pd.Timestamp(ms, unit="ms", tz="UTC").to_pydatetime())[:10]
        ids.append(heads[ms] + format(n * 2654435761 % 16**16, "016X"))
    return ids


def forgotten(client):
    """Waits until the scheduler holds no task, so that no run is handed results of the one
    before (they are released after compute returns, not at once)."""
    while client.run_on_scheduler(lambda dask_scheduler: len(dask_scheduler.tasks)) > 0:
        time.sleep(0.05)


def timed(client, function, expected):
    """The fastest of RUNS runs, each on a scheduler that holds nothing."""
    fastest = float("inf")
    for _ in range(RUNS):
        forgotten(client)
        start = time.perf_counter()
        got = function()
        fastest = min(fastest, time.perf_counter() - start)
        assert got == expected, (got, expected)
    return fastest


def main(rows):
    per_file = rows // FILES
    with tempfile.TemporaryDirectory() as folder:
        frame = pd.DataFrame({"id": ulids(per_file)})
        for part in range(FILES):
            frame.to_csv(os.path.join(folder, f"part-{part:02}.csv"), index=False)
        frame.head(1000).to_csv(os.path.join(folder, "warm-up.csv"), index=False)
        total = per_file * FILES
        print(f"Dask {distributed.__version__}: {total:,} ULIDs in {FILES} CSV files, best of {RUNS}")
        print(f"{'worker processes':<18} {'read_csv alone':>16} {'+ s.mintid.time()':>18} {'rows/s':>14}")
        for workers in (1, 2):
            with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                          dashboard_address=None, worker_dashboard_address=None,
                                          preload=["mintid.pandas"],
                                          silence_logs=logging.ERROR) as cluster, \
                    distributed.Client(cluster) as client:
                def in_time(path):
                    ids = dd.read_csv(os.path.join(folder, path), dtype={"id": object}).id
                    return ids, ids.map_partitions(lambda s: s.mintid.time(), meta=("id", "datetime64[ns, UTC]"))

                ids, times = in_time("part-*.csv")
                # The workers' first task makes the imports that reading a CSV needs.
                in_time("warm-up.csv")[1].count().compute()
                reading = timed(client, lambda: int(ids.count().compute()), total)
                with_times = timed(client, lambda: int(times.count().compute()), total)
                print(f"{workers:<18} {reading:15.2f}s {with_times:17.2f}s {total / with_times:14,.0f}")


if __name__ == "__main__":
    main(int(sys.argv[1]))
