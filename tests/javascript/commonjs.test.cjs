// The package loaded with require(), as much of npm still loads it: the CommonJS entry gives
// the ES module's functions, typed, and the same answers.
const assert = require("node:assert/strict");
const { readFileSync } = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");

const common = require("mintid");

test("require() gives every function of the ES module, with the same answers", async () => {
  const esm = await import("mintid");
  assert.deepEqual(Object.keys(common).sort(), Object.keys(esm).sort());
  const ids = ["01ARZ3NDEKTSV4RRFFQ69G5FAV", "507f1f77bcf86cd799439011", "junk", "175928847299117063"];
  assert.deepEqual(common.readMany(ids, { snowflake: "discord" }), esm.readMany(ids, { snowflake: "discord" }));
  assert.deepEqual(common.scan("a 01ARZ3NDEKTSV4RRFFQ69G5FAV b"), esm.scan("a 01ARZ3NDEKTSV4RRFFQ69G5FAV b"));
  assert.equal(common.convert("01ARZ3NDEKTSV4RRFFQ69G5FAV", "uuid"), esm.convert("01ARZ3NDEKTSV4RRFFQ69G5FAV", "uuid"));
  assert.equal(common.read(common.newId("uuid7")).kind, "uuid7");
  assert.throws(() => common.read("1", { snowflake: "nope" }), RangeError);
});

test("both entries name their types, and no address is made up", () => {
  const folder = path.dirname(require.resolve("mintid"));
  const manifest = JSON.parse(readFileSync(path.join(folder, "package.json"), "utf8"));
  const readme = readFileSync(path.join(folder, "README.md"), "utf8");
  assert.doesNotMatch(JSON.stringify(manifest) + readme, /example\.(org|com|net)/);
  for (const condition of ["import", "require"]) {
    const entry = manifest.exports["."][condition];
    const declarations = readFileSync(path.join(folder, entry.types), "utf8");
    for (const name of Object.keys(common)) {
      assert.match(declarations, new RegExp(`export function ${name}\\b`), `${entry.types} declares ${name}`);
    }
  }
});
