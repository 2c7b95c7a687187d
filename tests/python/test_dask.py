"""The Dask recipe on a real distributed cluster: a LocalCluster of two worker processes reads
a folder of CSVs, each partition's column read by the accessor, and gets what mintid-parse
--json says; Readings travel between processes; docs/python.md's recipe runs as the script a
reader saves it as."""
import json
import os
import re
import subprocess
import sys

import pytest

pd = pytest.importorskip("pandas")

import mintid
import mintid.pandas  # noqa: F401 (registers the accessor)

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")

IDS = ["01ARZ3NDEKTSV4RRFFQ69G5FAV", "018e424a-018b-7540-b102-47b2e50b249a", "507f1f77bcf86cd799439011",
       "c232ab05-9414-11ec-b3c8-9f6bdeced846", "junk", "0ujtsYcgvSTl8PAuAdqWYSMnLOv", "9m4e2mr0ui3e8a215n4g"]


HERE = os.path.dirname(os.path.abspath(__file__))


@pytest.fixture(scope="module")
def client():
    # Each worker imports mintid.pandas as it starts, which gives its Series the accessor (a
    # real cluster: dask worker --preload mintid.pandas).
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  worker_dashboard_address=None, preload=["mintid.pandas"]) as cluster, \
            distributed.Client(cluster) as c:
        yield c


# Debian's distributed 2022.12 starts its event loop the way its tornado deprecates.
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_a_folder_of_csvs_on_two_worker_processes(client, tmp_path, mintid_parse):
    rows = [(n, IDS[n % len(IDS)]) for n in range(7000)]
    for part in range(4):
        pd.DataFrame(rows[part::4], columns=["n", "id"]).to_csv(tmp_path / f"export-{part}.csv", index=False)
    df = dd.read_csv(str(tmp_path / "export-*.csv"))
    assert df.npartitions >= 4
    times = df.id.map_partitions(lambda s: s.mintid.time(), meta=("id", "datetime64[ns, UTC]"))
    kinds = df.id.map_partitions(lambda s: s.mintid.kind(), meta=("id", "object"))
    result = df.assign(time=times, kind=kinds)[["n", "time", "kind"]].compute().sort_values("n")
    workers = client.run(os.getpid)
    assert len(set(workers.values())) == 2

    objects = {line["id"]: line for line in map(json.loads, subprocess.run(
        [mintid_parse, "--json", "--"] + IDS, capture_output=True, check=False).stdout.splitlines())}
    for n, time, kind in result.itertuples(index=False):
        expected = objects[IDS[n % len(IDS)]]
        assert kind == expected["kind"]
        if expected["zone"] == "UTC":
            assert time == pd.Timestamp(expected["time"]), n
        else:
            assert pd.isna(time), n


def test_readings_travel_between_processes(client):
    futures = client.map(mintid.read, IDS)
    readings = client.gather(futures)
    assert [r.as_dict() for r in readings] == [mintid.read(i).as_dict() for i in IDS]
    found = client.submit(mintid.scan, "a 01ARZ3NDEKTSV4RRFFQ69G5FAV\nb id=507f1f77bcf86cd799439011").result()
    assert [(r.line, r.column, r.kind) for r in found] == [(1, 3, "ulid"), (2, 6, "objectid")]
    # And back: a Reading sent to a worker is read there as here.
    assert client.submit(lambda r: r.as_dict(), readings[0]).result() == readings[0].as_dict()


def test_the_pages_recipe_runs_as_a_script(tmp_path):
    page = open(os.path.join(HERE, "..", "..", "docs", "python.md"), encoding="utf-8").read()
    recipe = re.search(r"^## Dask\n.*?^```python\n(.*?)^```", page, re.S | re.M).group(1)
    (tmp_path / "count_by_day.py").write_text(recipe)
    (tmp_path / "exports").mkdir()
    for part, ids in enumerate([["01ARZ3NDEKTSV4RRFFQ69G5FAV", "01ARZ3NDEKTSV4RRFFQ69G5FAW"],
                                ["507f1f77bcf86cd799439011", "01ARZ3NDEKTSV4RRFFQ69G5FAX"]]):
        pd.DataFrame({"id": ids}).to_csv(tmp_path / "exports" / f"part-{part}.csv", index=False)
    # Without its __main__ guard each worker process starts a cluster of its own, for ever.
    done = subprocess.run([sys.executable, "count_by_day.py"], cwd=tmp_path, capture_output=True, text=True,
                          timeout=120, check=False)
    assert done.returncode == 0, done.stderr
    assert re.search(r"^2016-07-30\s+3$", done.stdout, re.M), done.stdout
    assert re.search(r"^2012-10-17\s+1$", done.stdout, re.M), done.stdout
