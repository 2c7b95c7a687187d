"""mintid.new and new_many: every kind read back as itself, now and at a time given, in order
across threads, never repeated by a forked child, and their errors."""
import datetime
import multiprocessing
import os
import threading

import pytest

import mintid
import sql_cases

UTC = datetime.timezone.utc
AT = datetime.datetime(2024, 3, 15, 14, 25, 30, 123456, UTC)


def test_every_kind_now_and_at_a_time_given(mintid_parse):
    checks = sql_cases.Checks()
    now_ns = datetime.datetime.now(UTC).timestamp() * 10**9
    for kind, expected in sql_cases.MADE_KINDS:
        sql_cases.check_made(checks, mintid_parse, kind, expected, mintid.new_many(kind, 3), now_ns=now_ns)
        sql_cases.check_made(checks, mintid_parse, kind, expected, mintid.new_many(kind, 3, at=AT), at=sql_cases.MADE_AT)
        assert mintid.read(mintid.new(kind, at=AT)).valid or kind == "w3c"
    made = mintid.new_many("snowflake", 3, at=AT, snowflake="discord", worker=3)
    sql_cases.check_made(checks, mintid_parse, "snowflake", "snowflake", made, at=sql_cases.MADE_AT, snowflake="discord")
    assert not checks.failures, checks.failures
    assert mintid.read(mintid.new(), snowflake=None).kind == "uuid7"
    assert mintid.new_many("ulid", 0) == []


def test_a_million_in_order():
    made = mintid.new_many("uuid7", 10**6)
    assert len(set(made)) == 10**6
    assert made == sorted(made)


def test_threads_share_one_order():
    found = []

    def make():
        found.append(mintid.new_many("ulid", 20000))

    threads = [threading.Thread(target=make) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    every = [made for block in found for made in block]
    assert len(set(every)) == len(every)
    assert all(block == sorted(block) for block in found)


def _child_makes(queue):
    queue.put(mintid.new_many("ulid", 5000, at=AT) + mintid.new_many("objectid", 5000, at=AT))


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork here")
def test_a_forked_child_repeats_nothing_of_its_parent():
    mintid.new_many("ulid", 10, at=AT)  # the parent's state and random bytes, read ahead
    mintid.new_many("objectid", 10, at=AT)
    context = multiprocessing.get_context("fork")
    queue = context.Queue()
    child = context.Process(target=_child_makes, args=(queue,))
    child.start()
    theirs = queue.get(timeout=60)
    child.join()
    ours = mintid.new_many("ulid", 5000, at=AT) + mintid.new_many("objectid", 5000, at=AT)
    assert not set(theirs) & set(ours)


@pytest.mark.parametrize("call, error, message", [
    (lambda: mintid.new("nope"), ValueError, "unknown kind 'nope'; the kinds are uuid, uuid7"),
    (lambda: mintid.new("cuid"), ValueError, "kind not made 'cuid'"),
    (lambda: mintid.new("typeid:User"), ValueError, "invalid TypeID prefix in 'typeid:User'"),
    (lambda: mintid.new("snowflake"), ValueError, "the kind snowflake needs a Snowflake layout"),
    (lambda: mintid.new("snowflake", snowflake="linkedin"), ValueError, "Snowflake layout not made 'linkedin'"),
    (lambda: mintid.new("snowflake", snowflake="twitter", worker=1024), ValueError, "is 0 to 1023"),
    (lambda: mintid.new("ulid", worker=1), ValueError, "a worker goes with the kind snowflake only"),
    (lambda: mintid.new("ksuid", at=datetime.datetime(2000, 1, 1, tzinfo=UTC)), ValueError,
     "ksuid holds times from 2014-05-13T16:53:20Z to 2150-06-19T23:21:35Z"),
    (lambda: mintid.new("ulid", at=datetime.datetime(2024, 1, 1)), ValueError, "at is an aware datetime"),
    (lambda: mintid.new_many("ulid", -1), ValueError, "n >= 0"),
    (lambda: mintid.new(3), TypeError, ""),
])
def test_errors(call, error, message):
    with pytest.raises(error, match=message.replace("(", r"\(").replace(")", r"\)")):
        call()
