// mintid-parse.html's reader side: runs in a Web Worker (or, where the browser refuses one, in
// the page itself) and does all the reading, so that the page answers the pointer and the
// keyboard while a large file is read. It keeps the input's bytes; what it sends the page is
// binary columns (kind, zone, span in milliseconds, line, column), and texts only for the rows
// in view, the conversions and JSON Lines, when asked.
//
// Self-contained, for the page turns its source into the worker's script: readerWorker(scope,
// createReader) answers the messages posted to `scope` with the module createReader makes.
function readerWorker(scope, createReader) {
  "use strict";
  const kBlockBytes = 1 << 20;  // a file is read a mebibyte (some 30,000 lines) at a time
  const kDrawable = 8.64e15;    // milliseconds a Date holds
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const moduleReady = createReader();
  let reader = null;
  let latest = 0;  // the latest reading asked for; an earlier one that is still going stops
  // What was read: its blocks of whole lines, the choices read with, and the identifiers.
  let input = {blocks: [], epoch: "", scan: false, ids: new Uint8Array(0), idEnd: new Uint32Array(0),
    start: new Float64Array(0)};

  function allocated(bytes) {
    const at = reader._mintid_page_alloc(bytes.length);
    reader.HEAPU8.set(bytes, at);
    return at;
  }

  function withBytes(bytes, epoch, use) {
    const data = allocated(bytes);
    const epochAt = allocated(encoder.encode(epoch + "\0"));
    try {
      return use(data, epochAt);
    } finally {
      reader._free(data);
      reader._free(epochAt);
    }
  }

  function copied(Type, at, count) {
    return new Type(reader.HEAPU8.buffer.slice(at, at + count * Type.BYTES_PER_ELEMENT));
  }

  // A block's records as columns; -1 for an epoch the reader refuses, -2 for UTF-16.
  function records(bytes, epoch, scan, linesBefore) {
    const count = withBytes(bytes, epoch,
      (data, epochAt) => reader._mintid_page_records(data, bytes.length, epochAt, scan ? 1 : 0, linesBefore));
    if (count < 0) {
      return count;
    }
    const column = (which) => reader._mintid_page_column(which);
    return {count, start: copied(Float64Array, column(0), count), until: copied(Float64Array, column(1), count),
      line: copied(Uint32Array, column(2), count), column: copied(Uint32Array, column(3), count),
      idEnd: copied(Uint32Array, column(4), count), kind: copied(Uint8Array, column(5), count),
      zone: copied(Uint8Array, column(6), count), ids: copied(Uint8Array, column(7), reader._mintid_page_ids_size())};
  }

  // The parts' columns end to end; the identifiers' ends count from the first part's start.
  function joined(parts, count) {
    const out = {count};
    for (const [name, Type] of [["start", Float64Array], ["until", Float64Array], ["line", Uint32Array],
      ["column", Uint32Array], ["kind", Uint8Array], ["zone", Uint8Array], ["idEnd", Uint32Array]]) {
      out[name] = new Type(count);
      let at = 0;
      let idBase = 0;
      for (const part of parts) {
        if (name === "idEnd") {
          for (let i = 0; i < part.count; ++i) out.idEnd[at + i] = part.idEnd[i] + idBase;
          idBase += part.ids.length;
        } else {
          out[name].set(part[name], at);
        }
        at += part.count;
      }
    }
    out.ids = new Uint8Array(parts.reduce((n, part) => n + part.ids.length, 0));
    let at = 0;
    for (const part of parts) {
      out.ids.set(part.ids, at);
      at += part.ids.length;
    }
    return out;
  }

  function countLines(bytes) {
    let count = 0;
    for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) ++count;
    return count;
  }

  // The first and third quartiles of the times the page can draw, for its timeline.
  function quartiles(start) {
    const times = start.filter((t) => Math.abs(t) <= kDrawable).sort();
    return times.length === 0 ? [0, 0]
      : [times[Math.floor((times.length - 1) / 4)], times[Math.ceil((times.length - 1) * 3 / 4)]];
  }

  // Reads `bytes` or `file` in blocks of whole lines; each block's records go into the
  // reading, and the page hears how far it has got.
  async function read(message) {
    const mine = ++latest;
    const {file, bytes, epoch, scan} = message;
    const size = file ? file.size : bytes.length;
    const blocks = [];
    const parts = [];
    let count = 0;
    let linesBefore = 0;
    let carried = new Uint8Array(0);
    for (let offset = 0; offset < size || offset === 0; offset += kBlockBytes) {
      const chunk = file ? new Uint8Array(await file.slice(offset, offset + kBlockBytes).arrayBuffer())
        : bytes.subarray(offset, offset + kBlockBytes);
      if (mine !== latest) {
        return {answer: null};  // a later reading was asked for
      }
      const whole = new Uint8Array(carried.length + chunk.length);
      whole.set(carried);
      whole.set(chunk, carried.length);
      const end = offset + kBlockBytes >= size ? whole.length : whole.lastIndexOf(10) + 1;
      const block = whole.subarray(0, end);
      const part = records(block, epoch, scan, linesBefore);
      if (typeof part === "number") {
        return {error: part === -1 ? "epoch" : "utf16"};
      }
      const lines = countLines(block) + (end > 0 && block[end - 1] !== 10 ? 1 : 0);
      blocks.push({bytes: block, linesBefore, lines, starts: null});
      linesBefore += lines;
      parts.push(part);
      count += part.count;
      carried = whole.slice(end);
      scope.postMessage({id: message.id, progress: count});
    }
    const columns = joined(parts, count);
    input = {blocks, epoch, scan, ids: columns.ids, idEnd: columns.idEnd, start: columns.start.slice()};
    const answer = {count, start: columns.start, until: columns.until, line: columns.line, column: columns.column,
      kind: columns.kind, zone: columns.zone, quartiles: quartiles(columns.start), kinds: kindNames()};
    return {answer, transfer: ["start", "until", "line", "column", "kind", "zone"].map((name) => answer[name].buffer)};
  }

  function kindNames() {
    const at = reader._mintid_page_kind_names();
    return decoder.decode(reader.HEAPU8.subarray(at, reader.HEAPU8.indexOf(0, at))).split(",");
  }

  // The bytes of line `number` (from 1), without its LF.
  function lineBytes(number) {
    let low = 0;
    let high = input.blocks.length - 1;
    while (low < high) {  // the last block that starts before the line
      const middle = (low + high + 1) >> 1;
      if (input.blocks[middle].linesBefore < number) low = middle; else high = middle - 1;
    }
    const block = input.blocks[low];
    if (!block.starts) {
      const starts = [0];
      for (let at = block.bytes.indexOf(10); at !== -1; at = block.bytes.indexOf(10, at + 1)) starts.push(at + 1);
      block.starts = Uint32Array.from(starts);
    }
    const index = number - block.linesBefore - 1;
    const from = block.starts[index];
    const to = index + 1 < block.starts.length ? block.starts[index + 1] - 1 : block.bytes.length;
    return block.bytes.subarray(from, to);
  }

  // The page's text rows (the JSON line --json prints, a TAB, the table's note) of `bytes`.
  function textRows(bytes, linesBefore) {
    return withBytes(bytes, input.epoch, (data, epochAt) => {
      const at = reader._mintid_page_read(data, bytes.length, epochAt, input.scan ? 1 : 0, linesBefore);
      return decoder.decode(reader.HEAPU8.subarray(at, at + reader._mintid_page_rows_size()));
    });
  }

  // Each line's rows, read again as they were: [json, note] pairs, the lines' rows in order.
  function describe({lines}) {
    const rows = lines.map((number) => {
      const text = textRows(lineBytes(number), number - 1);
      return text.split("\n").slice(0, -1).map((row) => {
        const tab = row.indexOf("\t");
        return [row.slice(0, tab), row.slice(tab + 1)];
      });
    });
    return {answer: {lines, rows}};
  }

  // The whole reading as mintid-parse --json (or --scan --json) prints it.
  function jsonLines() {
    const texts = input.blocks.map((block) => textRows(block.bytes, block.linesBefore).replace(/\t[^\n]*\n/g, "\n"));
    return {answer: texts.join("")};
  }

  // Each row's identifier converted to `form` as mintid-parse --to converts it, one a line;
  // null for a form or an epoch it does not take.
  function convert({form}) {
    const count = input.idEnd.length;
    const lines = new Uint8Array(input.ids.length + count);
    let from = 0;
    for (let i = 0; i < count; ++i) {
      lines.set(input.ids.subarray(from, input.idEnd[i]), from + i);
      lines[input.idEnd[i] + i] = 10;
      from = input.idEnd[i];
    }
    const formAt = allocated(encoder.encode(form + "\0"));
    const text = withBytes(lines, input.epoch, (data, epochAt) => {
      const at = reader._mintid_page_convert(data, lines.length, formAt, epochAt);
      return at === 0 ? null : decoder.decode(reader.HEAPU8.subarray(at, at + reader._mintid_page_rows_size()));
    });
    reader._free(formAt);
    return {answer: text};
  }

  // The rows in the order of their times, those without one last.
  function timeOrder() {
    const count = input.start.length;
    const times = reader._mintid_page_alloc(count * 8);
    const order = reader._mintid_page_alloc(count * 4);
    reader.HEAPF64.set(input.start, times / 8);
    reader._mintid_page_time_order(times, count, order);
    const answer = copied(Uint32Array, order, count);
    reader._free(times);
    reader._free(order);
    return {answer, transfer: [answer.buffer]};
  }

  const handlers = {read, describe, jsonLines, convert, timeOrder};
  scope.onmessage = async ({data: message}) => {
    reader = reader ?? await moduleReady;
    const result = await handlers[message.type](message);
    if (result) {
      scope.postMessage({id: message.id, ...result, transfer: undefined}, result.transfer ?? []);
    }
  };
}
