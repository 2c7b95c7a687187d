// The package's functions, over `reader`, the reader compiled to WebAssembly that load.mjs or
// load.cjs makes just above, once. Every function is synchronous.
// Both module forms are made of this file: each public function is an `export function`.
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// MINTID_SQL_OK and MINTID_SQL_NULL of the reader's C face.
const OK = 0;
const NULL = 1;

// One region of the module's memory, kept and grown as needed, for the texts of a call: a
// call costs no allocation in the module. Calls are synchronous, so one is enough.
let scratchAt = 0;
let scratchSize = 0;
function scratch(size) {
  if (size > scratchSize) {
    if (scratchAt !== 0) {
      reader._free(scratchAt);
    }
    scratchSize = Math.max(size, 2 * scratchSize, 1 << 16);
    scratchAt = reader._mintid_js_alloc(scratchSize);
  }
  return scratchAt;
}
const statusAt = reader._mintid_js_alloc(8);

// Copies each of `texts` (strings, or null for none) into the module's memory, one after
// another, and calls `use` with [address, size] of each (0, 0 for none).
function withTexts(texts, use) {
  let room = 0;
  for (const text of texts) {
    room += text === null || text === undefined ? 0 : text.length * 3;
  }
  const base = scratch(room);
  const heap = reader.HEAPU8;
  const args = [];
  let at = base;
  for (const text of texts) {
    if (text === null || text === undefined) {
      args.push(0, 0);
      continue;
    }
    const written = encoder.encodeInto(text, heap.subarray(at, base + room)).written;
    args.push(at, written);
    at += written;
  }
  return use(...args);
}

// `use(statusAddress)`'s result and the status it left there.
function withStatus(use) {
  const result = use(statusAt);
  return [result, reader.HEAP32[statusAt >> 2]];
}

function answerAt(at) {
  return decoder.decode(reader.HEAPU8.subarray(at, at + reader._mintid_js_answer_size()));
}

function refused(status, value) {
  const message = reader.UTF8ToString(reader._mintid_js_message(status));
  return new RangeError(value === undefined ? message : `${message}: ${JSON.stringify(value)}`);
}

// What an identifier is given as: a string, or String(x) of anything else; null for none.
function idText(id) {
  return id === null || id === undefined ? null : typeof id === "string" ? id : String(id);
}

function layoutOf(options) {
  const snowflake = options?.snowflake;
  return snowflake === null || snowflake === undefined ? null : String(snowflake);
}

/** What `mintid-parse --json` prints for `id`, with `timeNs` and `untilNs`. */
export function read(id, options = {}) {
  const text = idText(id);
  if (text === null) {
    return null;
  }
  const layout = layoutOf(options);
  const [at, status] = withTexts([text, layout], (idAt, idSize, layoutAt, layoutSize) =>
    withStatus((statusAt) => reader._mintid_js_read(idAt, idSize, layoutAt, layoutSize, statusAt)));
  if (at === 0) {
    throw refused(status, layout);
  }
  const [json, time, until] = answerAt(at).split("\t");
  const reading = JSON.parse(json);
  reading.timeNs = time === "" ? null : BigInt(time);
  reading.untilNs = until === "" ? null : BigInt(until);
  return reading;
}

/** `read` of each identifier, in order. */
export function readMany(ids, options = {}) {
  return Array.from(ids, (id) => read(id, options));
}

// mintid-parse's arguments for a scan with `options`' kinds and layout.
function scanArguments(options) {
  const args = ["--scan", "--json"];
  const kinds = options?.kinds;
  if (kinds !== null && kinds !== undefined) {
    args.push("--kinds=" + (typeof kinds === "string" ? kinds : Array.from(kinds, String).join(",")));
  }
  const layout = layoutOf(options);
  if (layout !== null) {
    args.push("--snowflake=" + layout);
  }
  return args;
}

// A scan's errors: a kind or layout refused throws, as its message says.
function checkScan(err, status) {
  if (status === 2 && !err.includes("is UTF-16")) {
    throw new RangeError(err.split("\n")[0].replace(/^mintid-parse: /, ""));
  }
}

/** The identifiers inside `text`, as `mintid-parse --scan --json` gives them. */
export function scan(text, options = {}) {
  const [out, err, status] = run(idText(text) ?? "", scanArguments(options));
  checkScan(err, status);
  return out.split("\n").filter((line) => line !== "").map((line) => JSON.parse(line));
}

/** What `scan` finds, as columns: the identifiers, where each stands, its kind, and its span
 * in Unix milliseconds (NaN where there is none, and for local times). */
export function scanColumns(text, options = {}) {
  const args = scanArguments(options).map((a) => a + "\0").join("");
  const [at, status] = withTexts([idText(text) ?? "", args], (textAt, textSize, argsAt, argsSize) =>
    withStatus((statusAt) => reader._mintid_js_scan_columns(textAt, textSize, argsAt, argsSize, statusAt)));
  const [count, lines, columns, places, starts, untils, idsAt, idsSize, errAt] = reader.HEAPU32.subarray(at >> 2, (at >> 2) + 9);
  checkScan(answerAt(errAt), status);
  const id = decoder.decode(reader.HEAPU8.subarray(idsAt, idsAt + idsSize)).split("\n");
  id.pop();
  // A loop, not Array.from with a function: several times faster on a million rows.
  const kind = new Array(count);
  for (let i = 0, place = places; i < count; ++i, ++place) {
    kind[i] = kindNames[reader.HEAPU8[place]];
  }
  return {
    id,
    line: new Uint32Array(reader.HEAPU32.buffer, lines, count).slice(),
    column: new Uint32Array(reader.HEAPU32.buffer, columns, count).slice(),
    kind,
    timeMs: new Float64Array(reader.HEAPF64.buffer, starts, count).slice(),
    untilMs: new Float64Array(reader.HEAPF64.buffer, untils, count).slice(),
  };
}

// mintid-parse over `text` with `args`: its output, its errors and its exit status.
function run(text, args) {
  const [at, status] = withTexts([text, args.map((a) => a + "\0").join("")], (textAt, textSize, argsAt, argsSize) =>
    withStatus((statusAt) => reader._mintid_js_run(textAt, textSize, argsAt, argsSize, statusAt)));
  const answer = answerAt(at);
  const nul = answer.indexOf("\0");
  return [answer.slice(0, nul), answer.slice(nul + 1), status];
}

/** The lowest identifier of `kind` whose span holds `at` (a Date, Unix milliseconds or RFC 3339
 * text); null where none does. */
export function lowest(kind, at, options = {}) {
  const [seconds, nanosecond] = instantOf(at);
  const layout = layoutOf(options);
  const [result, status] = withTexts([String(kind), layout], (kindAt, kindSize, layoutAt, layoutSize) =>
    withStatus((statusAt) => reader._mintid_js_lowest(kindAt, kindSize, seconds, nanosecond, layoutAt, layoutSize, statusAt)));
  if (status === NULL) {
    return null;
  }
  if (status !== OK) {
    throw refused(status, status === 2 ? layout : String(kind));
  }
  return answerAt(result);
}

/** `id` in the form `to`, as `mintid-parse --to` gives it; null where it does not convert. */
export function convert(id, to, options = {}) {
  const text = idText(id);
  if (text === null) {
    return null;
  }
  const layout = layoutOf(options);
  const [result, status] = withTexts([text, String(to), layout], (idAt, idSize, formAt, formSize, layoutAt, layoutSize) =>
    withStatus((statusAt) => reader._mintid_js_convert(idAt, idSize, formAt, formSize, layoutAt, layoutSize, statusAt)));
  if (status === NULL) {
    return null;
  }
  if (status !== OK) {
    throw refused(status, status === 2 ? layout : String(to));
  }
  return answerAt(result);
}

// A column of identifiers in the module's memory, one crossing for all: their bytes end to
// end and where each ends; `use` writes `elementBytes` an id at its last argument, whose
// address is returned (the caller frees it). ASCII, the common case, is copied a unit a byte
// as it is checked; a string with more is encoded on its own.
function withColumn(list, options, elementBytes, use) {
  const count = list.length;
  let length = 0;
  for (let i = 0; i < count; ++i) {
    const id = list[i];
    length += (typeof id === "string" ? id : idText(id) ?? "").length;
  }
  const layout = layoutOf(options);
  // Each UTF-16 unit takes at most three bytes of UTF-8.
  const room = length * 3 + (layout === null ? 0 : layout.length * 3);
  const base = scratch(room);
  const endsAt = reader._mintid_js_alloc(4 * count);
  const outAt = reader._mintid_js_alloc(elementBytes * count);
  try {
    const heap = reader.HEAPU8;
    const ends = reader.HEAPU32.subarray(endsAt >> 2, (endsAt >> 2) + count);
    let at = base;
    for (let i = 0; i < count; ++i) {
      const id = list[i];
      const text = typeof id === "string" ? id : idText(id) ?? "";
      let ascii = true;
      for (let j = 0; j < text.length; ++j) {
        const unit = text.charCodeAt(j);
        if (unit >= 0x80) {
          ascii = false;
          break;
        }
        heap[at + j] = unit;
      }
      at += ascii ? text.length : encoder.encodeInto(text, heap.subarray(at, base + room)).written;
      ends[i] = at - base;
    }
    let layoutSize = 0;
    if (layout !== null) {
      layoutSize = encoder.encodeInto(layout, heap.subarray(at, base + room)).written;
    }
    const status = use(base, endsAt, count, layout === null ? 0 : at, layoutSize, outAt);
    if (status !== OK) {
      throw refused(status, layout);
    }
    return outAt;
  } catch (error) {
    reader._free(outAt);
    throw error;
  } finally {
    reader._free(endsAt);
  }
}

/** The start of each identifier's span in Unix milliseconds; NaN where there is none. */
export function timesMs(ids, options = {}) {
  const list = Array.isArray(ids) ? ids : Array.from(ids);
  const at = withColumn(list, options, 8, (...args) => reader._mintid_js_times_ms(...args));
  const times = new Float64Array(reader.HEAPF64.buffer, at, list.length).slice();
  reader._free(at);
  return times;
}

const kindNames = reader.UTF8ToString(reader._mintid_js_kind_names()).split(/, */);

/** Each identifier's kind, "invalid" for junk, null where there is no identifier. */
export function kinds(ids, options = {}) {
  const list = Array.isArray(ids) ? ids : Array.from(ids);
  const at = withColumn(list, options, 1, (...args) => reader._mintid_js_kinds(...args));
  const places = reader.HEAPU8.slice(at, at + list.length);
  reader._free(at);
  return Array.from(places, (place, i) => (idText(list[i]) === null ? null : place === 255 ? "invalid" : kindNames[place]));
}

// The instant of `at`: a Date, Unix milliseconds, or RFC 3339 text, as [seconds, nanosecond];
// RangeError for an invalid Date and for text that is no time.
function instantOf(at) {
  if (at instanceof Date || typeof at === "number") {
    const ms = at instanceof Date ? at.getTime() : at;
    if (!Number.isFinite(ms)) {
      throw new RangeError(at instanceof Date ? "an invalid Date" : `not a time: ${String(at)}`);
    }
    const seconds = Math.floor(ms / 1000);
    return [seconds, Math.floor((ms - seconds * 1000) * 1e6)];
  }
  const parsed = withTexts([String(at)], (textAt, textSize) => {
    const out = reader._mintid_js_alloc(16);
    try {
      return reader._mintid_js_parse_time(textAt, textSize, out) ? [reader.HEAPF64[out >> 3], reader.HEAPF64[(out >> 3) + 1]] : null;
    } finally {
      reader._free(out);
    }
  });
  if (parsed === null) {
    throw new RangeError(`not a time (RFC 3339: 2024-03-15T14:25:30Z): ${JSON.stringify(String(at))}`);
  }
  return parsed;
}

const sizeAt = reader._mintid_js_alloc(8);

/** `n` new identifiers of `kind`, each greater than the one before made in this module (but
 * uuid, w3c and uuid1), at the clock's time or at `options.at`. */
export function newIds(kind, n, options = {}) {
  const count = Number(n);
  if (!Number.isInteger(count) || count < 0) {
    throw new RangeError(`newIds makes a whole number of identifiers, 0 or more: ${JSON.stringify(String(n))}`);
  }
  const at = options?.at;
  const [seconds, nanosecond] = at === null || at === undefined ? [0, 0] : instantOf(at);
  const layout = layoutOf(options);
  const worker = options?.worker;
  const workerGiven = worker !== null && worker !== undefined;
  if (workerGiven && !Number.isSafeInteger(Number(worker))) {
    throw new RangeError(`the worker is a whole number: ${JSON.stringify(String(worker))}`);
  }
  const [textAt, status] = withTexts([String(kind), layout], (kindAt, kindSize, layoutAt, layoutSize) =>
    withStatus((statusAt) => reader._mintid_js_new(kindAt, kindSize, count, at === null || at === undefined ? 0 : 1,
      seconds, nanosecond, 0, 0, layoutAt, layoutSize, workerGiven ? 1 : 0, workerGiven ? Number(worker) : 0, statusAt,
      sizeAt)));
  const text = decoder.decode(reader.HEAPU8.subarray(textAt, textAt + reader.HEAPU32[sizeAt >> 2]));
  if (status !== OK) {
    throw (status === 3 ? new Error(text) : new RangeError(text));
  }
  const ids = text.split("\n");
  ids.pop();
  return ids;
}

/** A new identifier of `kind`, as `newIds`. */
export function newId(kind = "uuid7", options = {}) {
  return newIds(kind, 1, options)[0];
}
