// The package's functions, over the reader compiled to WebAssembly above (createMintidReader,
// whose module holds the WebAssembly itself). Every function is synchronous once the module
// is imported: the reader is made once, here.
const reader = await createMintidReader();
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// MINTID_SQL_OK and MINTID_SQL_NULL of the reader's C face.
const OK = 0;
const NULL = 1;

// Copies each of `texts` (strings, or null for none) into the module's memory, calls `use`
// with [address, size] of each (0 for none) and frees them after.
function withTexts(texts, use) {
  const held = [];
  try {
    const args = [];
    for (const text of texts) {
      if (text === null || text === undefined) {
        args.push(0, 0);
        continue;
      }
      const bytes = encoder.encode(text);
      const at = reader._mintid_js_alloc(bytes.length);
      held.push(at);
      reader.HEAPU8.set(bytes, at);
      args.push(at, bytes.length);
    }
    return use(...args);
  } finally {
    for (const at of held) {
      reader._free(at);
    }
  }
}

function withStatus(use) {
  const at = reader._mintid_js_alloc(4);
  try {
    const result = use(at);
    return [result, reader.HEAP32[at >> 2]];
  } finally {
    reader._free(at);
  }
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

/** The identifiers inside `text`, as `mintid-parse --scan --json` gives them. */
export function scan(text, options = {}) {
  const args = ["--scan", "--json"];
  const kinds = options?.kinds;
  if (kinds !== null && kinds !== undefined) {
    args.push("--kinds=" + (typeof kinds === "string" ? kinds : Array.from(kinds, String).join(",")));
  }
  const layout = layoutOf(options);
  if (layout !== null) {
    args.push("--snowflake=" + layout);
  }
  const [out, err, status] = run(idText(text) ?? "", args);
  if (status === 2 && !err.includes("is UTF-16")) {
    throw new RangeError(err.split("\n")[0].replace(/^mintid-parse: /, ""));
  }
  return out.split("\n").filter((line) => line !== "").map((line) => JSON.parse(line));
}

// mintid-parse over `text` with `args`: its output, its errors and its exit status.
function run(text, args) {
  const [at, status] = withTexts([text, args.map((a) => a + "\0").join("")], (textAt, textSize, argsAt, argsSize) =>
    withStatus((statusAt) => reader._mintid_js_run(textAt, textSize, argsAt, argsSize, statusAt)));
  const answer = answerAt(at);
  const nul = answer.indexOf("\0");
  return [answer.slice(0, nul), answer.slice(nul + 1), status];
}

/** The lowest identifier of `kind` whose span holds `at` (a Date or RFC 3339 text); null
 * where none does. */
export function lowest(kind, at, options = {}) {
  let seconds;
  let nanosecond;
  if (at instanceof Date) {
    const ms = at.getTime();
    if (Number.isNaN(ms)) {
      throw new RangeError("an invalid Date");
    }
    seconds = Math.floor(ms / 1000);
    nanosecond = (ms - seconds * 1000) * 1e6;
  } else {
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
    [seconds, nanosecond] = parsed;
  }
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
// end and where each ends.
function withColumn(ids, options, elementBytes, use) {
  const texts = Array.from(ids, (id) => idText(id) ?? "");
  let length = 0;
  for (const text of texts) {
    length += text.length;
  }
  // Each UTF-16 unit takes at most three bytes of UTF-8.
  const room = new Uint8Array(length * 3);
  const ends = new Uint32Array(texts.length);
  let end = 0;
  for (let i = 0; i < texts.length; ++i) {
    end += encoder.encodeInto(texts[i], room.subarray(end)).written;
    ends[i] = end;
  }
  const bytes = room.subarray(0, end);
  return withTexts([layoutOf(options)], (layoutAt, layoutSize) => {
    const bytesAt = reader._mintid_js_alloc(bytes.length);
    const endsAt = reader._mintid_js_alloc(ends.byteLength);
    const outAt = reader._mintid_js_alloc(texts.length * elementBytes);
    try {
      reader.HEAPU8.set(bytes, bytesAt);
      reader.HEAPU32.set(ends, endsAt >> 2);
      const status = use(bytesAt, endsAt, texts.length, layoutAt, layoutSize, outAt);
      if (status !== OK) {
        throw refused(status, layoutOf(options));
      }
      return outAt;
    } finally {
      reader._free(bytesAt);
      reader._free(endsAt);
    }
  });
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
