// Runs SQL statements in a real DuckDB engine with the mintid extension loaded, for
// duckdb_test.py: `node duckdb_engine.mjs MODULES MODULE EXTENSION [ANY_PLATFORM]` takes a JSON array of
// statements on standard input and prints a JSON array with, for each, {"rows": [...]} (every
// value as text, or null) or {"error": "..."}. MODULE is the @duckdb/node-api package to
// load from the folder MODULES, so that one extension file is tried in several releases.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import path from "node:path";

const [modules, module, extension, anyPlatform] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modules), "package.json"));
const { DuckDBInstance } = require(module);

const statements = JSON.parse(readFileSync(0, "utf8"));
// An unsigned extension loads only where the instance allows it. DuckDB 1.2 names this
// platform linux_amd64_gcc4: it loads the linux_amd64 file when the metadata may differ
// (ANY_PLATFORM), which the newer releases are not told.
const settings = { allow_unsigned_extensions: "true" };
if (anyPlatform === "any-platform") {
  settings.allow_extensions_metadata_mismatch = "true";
}
const instance = await DuckDBInstance.create(":memory:", settings);
const connection = await instance.connect();
const results = [];
try {
  await connection.run(`LOAD '${extension.replaceAll("'", "''")}'`);
} catch (error) {
  console.log(JSON.stringify([{ error: "LOAD: " + error.message }]));
  process.exit(0);
}
for (const statement of statements) {
  try {
    const reader = await connection.runAndReadAll(statement);
    const rows = reader.getRows().map((row) => row.map((value) => (value === null ? null : String(value))));
    results.push({ rows });
  } catch (error) {
    results.push({ error: error.message });
  }
}
console.log(JSON.stringify(results));
