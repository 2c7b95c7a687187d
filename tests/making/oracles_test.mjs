// What mintid-gen makes, read by each family's own reference library (pinned in
// package-lock.json): every kind now and at times given, its time as the library reads it, and
// the order the library's own comparison gives.
//
// Usage: MINTID_GEN=PATH node --test oracles_test.mjs, from this folder once install.sh has run
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { test } from "node:test";

const gen = process.env.MINTID_GEN;
const require = createRequire(process.cwd() + "/");
const { decodeTime, isValid } = require("ulid");
const uuid = await import(require.resolve("uuid"));
const KSUID = require("ksuid");
const { ObjectId } = require("bson");
const { TypeID } = require("typeid-js");
const { Xid } = await import(require.resolve("xid-ts"));
const { DiscordSnowflake, TwitterSnowflake, Snowflake } = require("@sapphire/snowflake");
const { TID } = require("@atproto/common-web");
const { TSID } = require("tsid-ts");
const firebaseKey = require("firebase-key");
const { Scru128Id } = require("scru128");

function made(kind, count, ...options) {
  return execFileSync(gen, ["-n", String(count), ...options, kind]).toString().split("\n").slice(0, -1);
}

// The times the tests make at, in Unix milliseconds, and the clock's.
const TIMES = [Date.parse("2024-03-15T14:25:30.123Z"), Date.parse("2038-01-19T03:14:08.001Z"), null];

// Each kind: the library's reading of one identifier's time in Unix milliseconds (rounded down
// to the kind's unit for the check), and its unit.
const READERS = [
  ["uuid7", (id) => (uuid.version(id) === 7 && uuid.validate(id) ? parseInt(id.replaceAll("-", "").slice(0, 12), 16) : NaN), 1],
  ["uuid6", (id) => (uuid.version(id) === 6 && uuid.validate(id) ? v6Ms(id) : NaN), 1],
  ["uuid1", (id) => (uuid.version(id) === 1 && uuid.validate(id) ? v6Ms(uuid.v1ToV6(id)) : NaN), 1],
  ["uuid", (id) => (uuid.version(id) === 4 && uuid.validate(id) ? 0 : NaN), 0],
  ["ulid", (id) => (isValid(id) ? decodeTime(id) : NaN), 1],
  ["typeid:user", (id) => {
    const t = TypeID.fromString(id);
    return t.getType() === "user" && uuid.version(t.toUUID()) === 7 ? decodeTime(TypeID.fromString(id).getSuffix().toUpperCase()) : NaN;
  }, 1],
  ["ksuid", (id) => KSUID.parse(id).date.getTime(), 1000],
  ["objectid", (id) => (ObjectId.isValid(id) ? new ObjectId(id).getTimestamp().getTime() : NaN), 1000],
  ["xid", (id) => Xid.parse(id).timestamp() * 1000, 1000],
  ["scru128", (id) => Scru128Id.fromString(id).timestamp, 1],
  ["tsid", (id) => Number(TSID.fromString(id).timestamp), 1],
  ["tid", (id) => Math.floor(TID.fromStr(id).timestamp() / 1000), 1],
  ["pushid", (id) => firebaseKey.date(id).getTime(), 1],
];

// Version 6's 60 bits of 100 ns since 1582-10-15, in Unix milliseconds.
function v6Ms(id) {
  const hex = id.replaceAll("-", "");
  const ticks = BigInt("0x" + hex.slice(0, 12) + hex.slice(13, 16));
  return Number((ticks - 122192928000000000n) / 10000n);
}

test("every kind reads back in its family's own library at its time", () => {
  for (const at of TIMES) {
    const options = at === null ? [] : [`--at=@${at}ms`];
    for (const [kind, readTime, unit] of READERS) {
      const before = Date.now();
      const ids = made(kind, 50, ...options);
      const after = Date.now();
      const times = ids.map(readTime);
      assert.ok(times.every((t) => !Number.isNaN(t)), `${kind}: ${ids[times.findIndex(Number.isNaN)]}`);
      if (unit === 0) {
        continue;
      }
      const low = at ?? before;
      const high = at ?? after;
      // The first bears the time (rounded down to the unit); later ones may bear a later tick.
      assert.ok(times[0] >= Math.floor(low / unit) * unit - (at === null ? unit : 0) && times[0] <= high, `${kind} at ${at}: ${ids[0]} reads ${times[0]}`);
      assert.ok(times.every((t, i) => i === 0 || t >= times[i - 1]), `${kind}: times go back`);
    }
  }
});

test("Snowflakes read back in @sapphire/snowflake with their worker and sequence", () => {
  const at = Date.parse("2024-03-15T14:25:30.123Z");
  for (const [layout, library] of [["discord", DiscordSnowflake], ["twitter", TwitterSnowflake],
    ["1700000000000", new Snowflake(1700000000000n)]]) {
    const ids = made("snowflake", 5, `--snowflake=${layout}`, "--worker=100", `--at=@${at}ms`);
    const parts = ids.map((id) => library.deconstruct(id));
    assert.deepEqual(parts.map((p) => Number(p.timestamp)), [at, at, at, at, at], layout);
    // The worker's ten bits are the library's worker (the top five) and process (the low five).
    assert.deepEqual(parts.map((p) => Number(p.workerId) * 32 + Number(p.processId)), [100, 100, 100, 100, 100], layout);
    assert.deepEqual(parts.map((p) => Number(p.increment)), [0, 1, 2, 3, 4], layout);
  }
});

test("the libraries' own order agrees: each greater than the one before", () => {
  const compareKsuid = made("ksuid", 1000).map((id) => KSUID.parse(id));
  assert.ok(compareKsuid.every((k, i) => i === 0 || compareKsuid[i - 1].compare(k) < 0));
  const scru = made("scru128", 1000).map((id) => Scru128Id.fromString(id));
  assert.ok(scru.every((s, i) => i === 0 || scru[i - 1].compareTo(s) < 0));
  const tids = made("tid", 1000).map((id) => TID.fromStr(id));
  assert.ok(tids.every((t, i) => i === 0 || t.newerThan(tids[i - 1])));
});
