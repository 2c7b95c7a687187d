// The DuckDB extension's costs, printed, judged by no one (bench/duckdb.sh runs it): per row
// over a count(column) baseline on a million rows, mintid_time beside a ULID macro in SQL and
// beside DuckDB's own uuid_extract_timestamp, after checking that each pair agrees on every
// row; every family's rows a second on one thread and on two; mintid_scan's MB/s over a log.
//
// Usage: node duckdb_bench.mjs MODULES EXTENSION WORK, where WORK holds the benchmark's
// all-families and log files (bench/parse_input) and the ULID macro is in bench/.
import { createRequire } from "node:module";
import { readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [modules, extension, work] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modules), "package.json"));
const { DuckDBInstance, version } = require("@duckdb/node-api");
const here = path.dirname(fileURLToPath(import.meta.url));
const ROWS = 1_000_000;
const RUNS = 10;

const instance = await DuckDBInstance.create(":memory:", { allow_unsigned_extensions: "true" });
const db = await instance.connect();
const quoted = (text) => `'${text.replaceAll("'", "''")}'`;
const value = async (sql) => (await db.runAndReadAll(sql)).getRows()[0][0];
await db.run(`LOAD ${quoted(extension)}`);
await db.run(readFileSync(path.join(here, "ulid_decoder_duckdb.sql"), "utf8"));

// Best wall time of RUNS runs, in seconds (a shared machine only ever adds time).
async function best(sql) {
  let fastest = Infinity;
  for (let run = 0; run < RUNS; ++run) {
    const start = process.hrtime.bigint();
    await db.runAndReadAll(sql);
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return fastest;
}

async function agree(sql) {
  const wrong = await value(sql);
  if (String(wrong) !== "0") {
    throw new Error(`they disagree on ${wrong} rows: ${sql}`);
  }
}

const readLines = (file, column) =>
  `read_csv(${quoted(path.join(work, file))}, columns = {'${column}': 'VARCHAR'}, delim = '\\x1f', header = false, quote = '')`;
await db.run(`CREATE TABLE ulids AS SELECT left(mintid_lowest('ulid', to_timestamp(1577836800 + i * 0.997)), 10)
  || upper(left(md5(i::VARCHAR), 16)) AS id FROM range(${ROWS}) t(i)`);
await db.run(`CREATE TABLE uuids AS SELECT (left(mintid_lowest('uuid7', to_timestamp(1577836800 + i * 0.997)), 15)
  || substr(md5(i::VARCHAR), 1, 3) || '-8' || substr(md5(i::VARCHAR), 4, 3) || '-' || substr(md5(i::VARCHAR), 7, 12))::UUID
  AS id FROM range(${ROWS}) t(i)`);
await db.run(`CREATE TABLE all_families AS SELECT id, coalesce(nullif(mintid_kind(id), 'invalid'), mintid_kind(id, 'twitter'))
  AS kind FROM ${readLines("all-families", "id")}`);
await db.run(`CREATE TABLE log AS SELECT line FROM ${readLines("log", "line")}`);

console.log(`DuckDB ${version()}, ${ROWS.toLocaleString("en")} rows a table, best of ${RUNS}`);
console.log("\nPer row over count(id), one thread:");
console.log(`${"query".padEnd(50)} ${"seconds".padStart(8)} ${"ns/row".padStart(8)}`);
await db.run("SET threads = 1");
const perRow = {};
for (const [table, label, sql] of [
  ["ulids", "count(id) (baseline)", "count(id)"],
  ["ulids", "mintid_time(id), ULIDs", "count(mintid_time(id))"],
  ["ulids", "the SQL macro ulid_time(id), ULIDs", "count(ulid_time(id))"],
  ["ulids", "mintid_convert(id, 'uuid'), ULIDs", "count(mintid_convert(id, 'uuid'))"],
  ["ulids", "mintid_to_uuid(id), ULIDs", "count(mintid_to_uuid(id))"],
  ["uuids", "count(id) (baseline)", "count(id)"],
  ["uuids", "mintid_time(id), v7 UUIDs", "count(mintid_time(id))"],
  ["uuids", "uuid_extract_timestamp(id), v7 UUIDs", "count(uuid_extract_timestamp(id))"],
]) {
  const seconds = await best(`SELECT ${sql} FROM ${table}`);
  const base = perRow[`${table}:baseline`] ?? seconds;
  perRow[`${table}:${sql}`] = seconds;
  if (sql === "count(id)") perRow[`${table}:baseline`] = seconds;
  const ns = ((seconds - base) * 1e9) / ROWS;
  console.log(`${label.padEnd(50)} ${seconds.toFixed(4).padStart(8)} ${ns.toFixed(1).padStart(8)}`);
}
await agree("SELECT count(*) FROM ulids WHERE epoch_ms(mintid_time(id)) IS DISTINCT FROM ulid_ms(id)");
await agree("SELECT count(*) FROM uuids WHERE mintid_time(id) IS DISTINCT FROM uuid_extract_timestamp(id)");
const over = (a, b) => (perRow[a] - perRow[b.split(":")[0] + ":baseline"]) / (perRow[b] - perRow[b.split(":")[0] + ":baseline"]);
console.log(`the ULID macro takes ${over("ulids:count(ulid_time(id))", "ulids:count(mintid_time(id))").toFixed(1)}x ` +
  `mintid_time's time a row; uuid_extract_timestamp ${over("uuids:count(uuid_extract_timestamp(id))", "uuids:count(mintid_time(id))").toFixed(2)}x`);

console.log(`\nmintid_time over each family's identifiers (${ROWS.toLocaleString("en")} rows each), rows a second:`);
console.log(`${"family".padEnd(12)} ${"1 thread".padStart(12)} ${"2 threads".padStart(12)}`);
const kinds = (await db.runAndReadAll("SELECT DISTINCT kind FROM all_families ORDER BY kind")).getRows().map((r) => r[0]);
for (const kind of kinds) {
  const layout = kind === "snowflake" ? ", 'twitter'" : "";
  await db.run(`CREATE OR REPLACE TABLE family AS SELECT id FROM (SELECT id FROM all_families WHERE kind = ${quoted(kind)}),
    range(${ROWS}) t(i) LIMIT ${ROWS}`);
  const rates = [];
  for (const threads of [1, 2]) {
    await db.run(`SET threads = ${threads}`);
    const base = await best("SELECT count(id) FROM family");
    const seconds = await best(`SELECT count(mintid_time(id${layout})) FROM family`);
    rates.push(ROWS / Math.max(seconds - base, 1e-9));
  }
  console.log(`${kind.padEnd(12)} ${rates.map((r) => Math.round(r).toLocaleString("en").padStart(12)).join(" ")}`);
}

const logBytes = statSync(path.join(work, "log")).size;
console.log(`\nmintid_scan over ${(await value("SELECT count(*) FROM log")).toLocaleString("en")} log lines (${(logBytes / 1e6).toFixed(1)} MB):`);
for (const threads of [1, 2]) {
  await db.run(`SET threads = ${threads}`);
  const base = await best("SELECT count(line) FROM log");
  const seconds = await best("SELECT sum(len(mintid_scan(line))) FROM log");
  console.log(`${threads} thread${threads > 1 ? "s" : ""}: ${seconds.toFixed(3)} s, ` +
    `${(logBytes / 1e6 / (seconds - base)).toFixed(0)} MB/s over count(line)`);
}
