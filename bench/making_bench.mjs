// The JavaScript sides of bench/making_bench.py, one a run, each printing its seconds:
//   node making_bench.mjs lines-uuid PEERS N        Node's crypto.randomUUID() loop writing lines
//   node making_bench.mjs lines-ulid PEERS N        npm ulid's monotonicFactory() loop writing lines
//   node making_bench.mjs package PEERS N PACKAGE   newIds beside npm uuid's v7() and ulid's loops
//   node making_bench.mjs duckdb MODULES N EXTENSION  mintid_uuid7() beside DuckDB's uuidv7()
import { randomUUID } from "node:crypto";
import { createRequire } from "node:module";
import path from "node:path";

const [mode, where, count, extra] = process.argv.slice(2);
const n = Number(count);
const requireFrom = createRequire(path.resolve(where) + "/");

// Lines gathered and written a block at a time, as a program that makes many writes them.
function writeLines(make) {
  let block = [];
  for (let i = 0; i < n; ++i) {
    block.push(make());
    if (block.length === 16384) {
      process.stdout.write(block.join("\n") + "\n");
      block = [];
    }
  }
  if (block.length > 0) {
    process.stdout.write(block.join("\n") + "\n");
  }
}

function median(f, runs = 5) {
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const start = performance.now();
    f();
    times.push((performance.now() - start) / 1000);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}

if (mode === "lines-uuid") {
  writeLines(randomUUID);
} else if (mode === "lines-ulid") {
  writeLines(requireFrom("ulid").monotonicFactory());
} else if (mode === "package") {
  const { newIds } = await import(path.resolve(extra) + "/node_modules/mintid/mintid.mjs");
  const { v7 } = requireFrom("uuid");
  const next = requireFrom("ulid").monotonicFactory();
  const loop = (make) => () => Array.from({ length: n }, make);
  console.log(JSON.stringify({
    "newIds('uuid7', n)": median(() => newIds("uuid7", n)),
    "uuid v7() loop": median(loop(() => v7())),
    "newIds('ulid', n)": median(() => newIds("ulid", n)),
    "ulid monotonicFactory() loop": median(loop(() => next())),
  }));
} else if (mode === "duckdb") {
  const { DuckDBInstance, version } = requireFrom("@duckdb/node-api");
  const instance = await DuckDBInstance.create(":memory:", { allow_unsigned_extensions: "true", threads: "1" });
  const db = await instance.connect();
  await db.run(`LOAD '${path.resolve(extra).replaceAll("'", "''")}'`);
  const times = {};
  for (const [name, sql] of [["count(*)", "count(*)"], ["mintid_uuid7()", "count(mintid_uuid7())"],
    ["uuidv7()", "count(uuidv7())"], ["gen_random_uuid()", "count(gen_random_uuid())"]]) {
    const runs = [];
    for (let run = 0; run < 9; ++run) {
      const start = process.hrtime.bigint();
      await db.runAndReadAll(`SELECT ${sql} FROM range(${n})`);
      runs.push(Number(process.hrtime.bigint() - start) / 1e9);
    }
    times[name] = runs.sort((a, b) => a - b)[4];
  }
  console.log(JSON.stringify({ version: version(), ...times }));
}
