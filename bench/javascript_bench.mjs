// The npm package's column path against what JavaScript code does today: timesMs over a
// million ULIDs beside a loop over the ulid package's decodeTime, and over a million version 7
// UUIDs beside a loop over the uuid package's parse with the 48 bits of time taken by hand;
// every id first checked to agree; then scan and scanColumns over a log beside mintid-parse
// --scan on one thread, reading the same file. Prints tables; judges nothing.
//
//   node bench/javascript_bench.mjs BENCH_MODULES PACKAGE_FOLDER LOG MINTID_PARSE
import { spawnSync } from "node:child_process";
import { openSync, closeSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";

const [peers, installed, log, mintidParse] = process.argv.slice(2);
const requirePeer = createRequire(peers + "/");
const { decodeTime, ulid } = requirePeer("ulid");
const { parse, v7 } = requirePeer("uuid");
const { timesMs, read, scan, scanColumns } = await import(installed + "/node_modules/mintid/mintid.mjs");

const N = 1_000_000;
const start = 1_700_000_000_000;
const ulids = Array.from({ length: N }, (_, i) => ulid(start + i * 37));
const uuids = Array.from({ length: N }, (_, i) => v7({ msecs: start + i * 37 }));

function uuidTime(id) {
  const b = parse(id);
  return ((b[0] * 256 + b[1]) * 256 + b[2]) * 16777216 + ((b[3] * 256 + b[4]) * 256 + b[5]);
}

function best(f) {
  let fastest = Infinity;
  let result;
  for (let run = 0; run < 5; ++run) {
    const t = performance.now();
    result = f();
    fastest = Math.min(fastest, performance.now() - t);
  }
  return [fastest, result];
}

console.log(`Node ${process.version}, ${N.toLocaleString("en")} ids, best of five`);
console.log("| column | mintid timesMs, ms | the peers' loop, ms | ratio |\n|---|---:|---:|---:|");
for (const [label, ids, decode] of [["ULIDs (ulid's decodeTime)", ulids, decodeTime],
  ["UUID v7 (uuid's parse, 48 bits by hand)", uuids, uuidTime]]) {
  const [ours, times] = best(() => timesMs(ids));
  const [theirs, expected] = best(() => ids.map(decode));
  for (let i = 0; i < N; ++i) {
    if (times[i] !== expected[i]) throw new Error(`they disagree on ${ids[i]}: ${times[i]} ${expected[i]}`);
  }
  console.log(`| ${label} | ${ours.toFixed(0)} | ${theirs.toFixed(0)} | ${(theirs / ours).toFixed(1)}× |`);
}
const [oneByOne] = best(() => ulids.slice(0, 100_000).map((id) => read(id).time));
console.log(`\nread(id).time, one call an id: ${(oneByOne * 10).toFixed(0)} ns an id`);

// The scans read the file as the command does, from the disk cache; each figure is the best
// of five, the first call (which compiles the module's code fully) left out.
const text = readFileSync(log, "utf8");
const megabytes = Buffer.byteLength(text) / 1e6;
const [command] = best(() => {
  const input = openSync(log, "r");
  try {
    spawnSync(mintidParse, ["--scan", "--json", "--threads=1"], { stdio: [input, "ignore", "inherit"] });
  } finally {
    closeSync(input);
  }
});
scanColumns(text.slice(0, 1 << 20));
const [columns, found] = best(() => scanColumns(text));
const [objects, rows] = best(() => scan(text));
if (rows.length !== found.id.length || rows.some((row, i) => row.id !== found.id[i])) {
  throw new Error("scan and scanColumns disagree");
}
console.log(`\nScans of a log of ${megabytes.toFixed(0)} MB, ${rows.length.toLocaleString("en")} identifiers, best of five`);
console.log("| scan | ms | MB/s | beside the command |\n|---|---:|---:|---:|");
for (const [label, ms] of [["mintid-parse --scan --json --threads=1 (a process)", command],
  ["scanColumns(text)", columns], ["scan(text)", objects]]) {
  console.log(`| ${label} | ${ms.toFixed(0)} | ${(megabytes / ms * 1000).toFixed(0)} | ${(command / ms).toFixed(2)}× |`);
}
