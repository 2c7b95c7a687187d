// The npm package's maker: every kind read back by mintid-parse as itself, now and at a time
// given (a Date, milliseconds, RFC 3339), in order, and the errors.
// Run by tests/javascript/run.sh, which sets MINTID_PARSE and MINTID_CASES.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";

import { newId, newIds, read } from "mintid";

const parse = process.env.MINTID_PARSE;
const { madeKinds, madeAt, unordered, makeErrors } = JSON.parse(readFileSync(process.env.MINTID_CASES, "utf8"));

function readBack(ids, snowflake) {
  const layout = snowflake ? [`--snowflake=${snowflake}`] : [];
  return execFileSync(parse, ["--json", ...layout, "--", ...ids]).toString().split("\n").slice(0, -1).map((line) => JSON.parse(line));
}

test("every kind, now and at a time given, reads back as itself in order", () => {
  const at = new Date(Date.parse(madeAt));
  for (const [kind, expected] of madeKinds) {
    for (const options of [{}, { at }, { at: at.getTime() }, { at: madeAt }]) {
      const ids = newIds(kind, 3, options);
      assert.equal(new Set(ids).size, 3, kind);
      if (!unordered.includes(kind)) {
        assert.ok(ids[0] < ids[1] && ids[1] < ids[2], `${kind}: ${ids}`);
      }
      if (expected === null) {
        assert.ok(ids.every((id) => /^[0-9a-f]{32}$/.test(id)), `${kind}: ${ids}`);
        continue;
      }
      const readings = readBack(ids);
      assert.deepEqual(readings.map((r) => r.kind), [expected, expected, expected], kind);
      const first = readings[0];
      if (first.time !== null) {
        const start = Date.parse(first.time);
        const when = options.at === undefined ? Date.now() : at.getTime();
        // A Date holds milliseconds: the given time's start is in the first identifier's span.
        assert.ok(options.at === undefined ? Math.abs(start - when) < 10000 : start <= when && when < Date.parse(first.until) + 1,
          `${kind} ${JSON.stringify(options)}: ${first.time}`);
      }
    }
  }
  const snowflakes = newIds("snowflake", 3, { snowflake: "discord", worker: 3, at: madeAt });
  assert.deepEqual(readBack(snowflakes, "discord").map((r) => r.fields.worker * 32 + r.fields.process), [3, 3, 3]);
  assert.equal(read(newId()).kind, "uuid7");
  assert.deepEqual(newIds("ulid", 0), []);
});

test("a million, in order", () => {
  const ids = newIds("uuid7", 1e6);
  assert.equal(ids.length, 1e6);
  for (let i = 1; i < ids.length; ++i) {
    if (!(ids[i - 1] < ids[i])) assert.fail(`${ids[i - 1]} then ${ids[i]}`);
  }
});

test("errors name what is taken", () => {
  for (const [kind, message] of makeErrors) {
    assert.throws(() => newId(kind), (error) => error instanceof RangeError && error.message.startsWith(message), kind);
  }
  assert.throws(() => newId("ksuid", { at: 0 }), /^RangeError: ksuid holds times from 2014-05-13T16:53:20Z/);
  assert.throws(() => newId("ulid", { at: "yesterday" }), /^RangeError: not a time/);
  assert.throws(() => newId("ulid", { at: NaN }), /^RangeError: not a time/);
  assert.throws(() => newIds("ulid", -1), /^RangeError: newIds makes a whole number/);
  assert.throws(() => newId("snowflake", { snowflake: "twitter", worker: 1024 }), /is 0 to 1023/);
});
