// The npm package as a user gets it: installed from its tarball into a fresh folder, read
// against mintid-parse on the shared table of cases, scans against --scan --json, the
// conversions against --to, the column functions against read, and the errors.
// Run by tests/javascript/run.sh, which sets MINTID_PARSE, MINTID_CASES and MINTID_DOCS.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { test } from "node:test";

import { convert, kinds, lowest, read, readMany, scan, scanColumns, timesMs } from "mintid";

const parse = process.env.MINTID_PARSE;
const shared = JSON.parse(readFileSync(process.env.MINTID_CASES, "utf8"));

function command(args, input) {
  return execFileSync(parse, args, { input, maxBuffer: 1 << 28, stdio: ["pipe", "pipe", "ignore"] }).toString();
}

function commandLines(args, input) {
  try {
    return command(args, input);
  } catch (error) {
    return error.stdout.toString();  // exit 1: something invalid, or nothing found
  }
}

test("read agrees with mintid-parse --json on every case", () => {
  const byLayout = new Map();
  for (const [id, snowflake] of shared.cases) {
    if (!byLayout.has(snowflake)) byLayout.set(snowflake, []);
    byLayout.get(snowflake).push(id);
  }
  for (const [snowflake, ids] of byLayout) {
    const layout = snowflake === null ? [] : [`--snowflake=${snowflake}`];
    const lines = commandLines(["--json", ...layout, "--", ...ids]).split("\n").slice(0, -1);
    assert.equal(lines.length, ids.length);
    const readings = readMany(ids, { snowflake });
    const times = timesMs(ids, { snowflake });
    const kindsRead = kinds(ids, { snowflake });
    ids.forEach((id, i) => {
      const expected = JSON.parse(lines[i]);
      const { timeNs, untilNs, ...reading } = readings[i];
      assert.deepEqual(reading, expected, `${JSON.stringify(id)} with ${snowflake}`);
      assert.equal(timeNs === null, expected.time === null, id);
      assert.equal(kindsRead[i], expected.kind, id);
      // Microseconds as the reader rounds them (the start down, the end up), where both fit
      // 64 bits: the span timesMs takes the start of.
      const start = expected.zone === "UTC" ? timeNs / 1000n - (timeNs % 1000n < 0n ? 1n : 0n) : null;
      const end = expected.zone === "UTC" ? untilNs / 1000n + (untilNs % 1000n > 0n ? 1n : 0n) : null;
      const fits = (us) => us !== null && us >= -(2n ** 63n) && us < 2n ** 63n;
      if (fits(start) && fits(end)) {
        assert.equal(times[i], Number(start) / 1000, id);
      } else {
        assert.ok(Number.isNaN(times[i]), id);
      }
    });
  }
});

test("the span in exact nanoseconds", () => {
  const v1 = read("c232ab05-9414-11ec-b3c8-9f6bdeced846");
  assert.equal(v1.timeNs, 1645557742000000500n);
  assert.equal(v1.untilNs - v1.timeNs, 100n);
  assert.equal(read("ffffffff-ffff-7fff-bfff-ffffffffffff").timeNs, 281474976710655000000n);
  assert.equal(read("2024-03-15 14:25:30").timeNs, 1710512730000000000n);  // local, in its own calendar
});

test("convert agrees with mintid-parse --to", () => {
  for (const row of shared.conversions) {
    assert.equal(convert(row.id, row.form, { snowflake: row.snowflake }), row.converted,
      `${row.form} ${JSON.stringify(row.id)} ${row.snowflake}`);
  }
});

test("scan agrees with --scan --json, columns in bytes of UTF-8, on a 1 MB text", () => {
  const lines = [];
  for (let i = 0, size = 0; size < 1 << 20; ++i) {
    size += lines[lines.push(`2024-03-15T14:25:30Z ünïcödé ✓ req=01J00CF73VV3RS3DTR98H6BCFN user=${i} ` +
      `trace=1-65f45d6a-2f1e4c3b2a19080712345678 oid=507f1f77bcf86cd799439011 😀 018e424a-018b-7540-b102-47b2e50b249a`) - 1].length + 1;
  }
  const text = lines.join("\n");
  const expected = command(["--scan", "--json"], text).split("\n").slice(0, -1).map((line) => JSON.parse(line));
  const found = scan(text);
  assert.equal(found.length, expected.length);
  assert.deepEqual(found, expected);
  assert.equal(found[0].column, Buffer.byteLength("2024-03-15T14:25:30Z ünïcödé ✓ req=") + 1);
  assert.deepEqual(scan("a 0ujtsYcgvSTl8PAuAdqWYSMnLOv b", { kinds: ["ksuid", "ulid"] }).map((f) => f.kind), ["ksuid"]);
  assert.deepEqual(scan("nothing here"), []);
});

test("scanColumns holds what scan finds, row for row", () => {
  // A byte-order mark, CRLF, letters of two to four bytes, local times, a Snowflake layout.
  const text = "\ufeff01J00CF73VV3RS3DTR98H6BCFN ✓\r\n\r\nünï 2024-03-15 14:25:30 😀 user_01h455vb4pex5vsknk084sn02q\n" +
    "x=1541815603606036480 {018e424a-018b-7540-b102-47b2e50b249a} 1-65f45d6a-2f1e4c3b2a19080712345678";
  for (const options of [{}, { kinds: "hr,ulid,typeid,uuid7,xray,snowflake", snowflake: "twitter" }]) {
    const rows = scan(text, options);
    const columns = scanColumns(text, options);
    assert.ok(rows.length >= 4, JSON.stringify(options));
    const spanMs = (time, zone) => (zone === "UTC" ? Date.parse(time) : NaN);
    assert.deepEqual(columns, {
      id: rows.map((r) => r.id),
      line: Uint32Array.from(rows, (r) => r.line),
      column: Uint32Array.from(rows, (r) => r.column),
      kind: rows.map((r) => r.kind),
      timeMs: Float64Array.from(rows, (r) => spanMs(r.time, r.zone)),
      untilMs: Float64Array.from(rows, (r) => spanMs(r.until, r.zone)),
    });
  }
  assert.equal(scanColumns("nothing here").id.length, 0);
  assert.throws(() => scanColumns("x", { kinds: "ulid,nosuch" }), { name: "RangeError", message: /unknown kind 'nosuch'.*ulid/ });
});

test("junk never throws; refused layouts, kinds and forms throw RangeError naming those taken", () => {
  for (const junk of ["", " ", "x".repeat(5000), "\u0000", "\ud800", "💥", 12, true, {}, [1, 2], 10n]) {
    assert.equal(read(junk).kind, "invalid", String(junk));
  }
  assert.equal(read(null), null);
  assert.equal(read(undefined), null);
  assert.equal(read(1541815603606036480n, { snowflake: "twitter" }).time, "2022-06-28T16:07:40.105Z");
  assert.deepEqual(kinds(["01ARZ3NDEKTSV4RRFFQ69G5FAV", null, "junk", undefined]), ["ulid", null, "invalid", null]);
  assert.throws(() => read("1", { snowflake: "tweeter" }), { name: "RangeError", message: /twitter, discord/ });
  assert.throws(() => timesMs(["1"], { snowflake: "all" }), RangeError);
  // A layout is refused for an empty column too, and where every id takes a quick road.
  assert.throws(() => timesMs([], { snowflake: "tweeter" }), RangeError);
  assert.throws(() => kinds([], { snowflake: "tweeter" }), RangeError);
  assert.throws(() => timesMs(["018e424a-018b-7540-b102-47b2e50b249a"], { snowflake: "tweeter" }), RangeError);
  assert.throws(() => scan("x", { kinds: "ulid,nosuch" }), { name: "RangeError", message: /unknown kind 'nosuch'.*ulid/ });
  assert.throws(() => scan("x", { kinds: "snowflake" }), RangeError);
  assert.throws(() => convert("x", "uuid4"), { name: "RangeError", message: /the forms are uuid, ulid/ });
  assert.throws(() => lowest("ts", new Date()), { name: "RangeError", message: /uuid7, uuid-v6, ulid/ });
  assert.throws(() => lowest("ulid", "yesterday"), RangeError);
});

test("lowest and convert", () => {
  assert.equal(lowest("ulid", new Date("2024-03-15T00:00:00Z")), "01HRZPH3000000000000000000");
  assert.equal(lowest("uuid7", "2024-03-15T19:10:30.123+05:45"), "018e424a-018b-7000-8000-000000000000");
  assert.equal(lowest("snowflake", "2022-06-28T16:07:40.105Z", { snowflake: "twitter" }), "1541815603604488192");
  assert.equal(lowest("ulid", "1969-12-31T23:59:59Z"), null);
  assert.equal(convert("01HRZPH300E008000000000000", "uuid"), "018e3f68-8c00-7000-8000-000000000000");
  assert.equal(convert("0ujtsYcgvSTl8PAuAdqWYSMnLOv", "uuid"), null);
  assert.equal(convert(null, "uuid"), null);
});

// Each js block of docs/javascript.md runs as written; what a console.log line is marked to
// print ("// ..." after it) is what it prints.
test("the examples of docs/javascript.md and docs/making.md", () => {
  const pages = process.env.MINTID_DOCS.split(":").map((path) => readFileSync(path, "utf8"));
  const blocks = pages.flatMap((page) => [...page.matchAll(/^```js\n([\s\S]*?)^```$/gm)].map((match) => match[1]));
  assert.ok(blocks.length >= 6);
  blocks.forEach((block, i) => {
    const expected = [...block.matchAll(/console\.log\(.*\);\s*\/\/ (.*)$/gm)].map((match) => match[1]);
    const file = `docs-example-${i}.mjs`;
    writeFileSync(file, block);
    const printed = execFileSync(process.execPath, [file]).toString().trimEnd().split("\n");
    assert.deepEqual(printed, expected, `block ${i + 1}:\n${block}`);
  });
});
