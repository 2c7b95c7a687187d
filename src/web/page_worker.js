// mintid-parse.html's reader side: runs in a Web Worker (or, where the browser refuses one, in
// the page itself) and does all the reading, so that the page answers the pointer and the
// keyboard while a large file is read. It keeps the input's bytes, and the reading's columns
// (kind, zone, span in milliseconds, line, column) in the module's memory, where the timeline,
// the order by time and the filter are worked out; the page gets what it draws: the counts,
// the timeline's marks or bins, the rows shown, texts only for the rows in view, and the
// conversions and JSON Lines when asked.
//
// Self-contained, for the page turns its source into the worker's script: readerWorker(scope,
// createReader) answers the messages posted to `scope` with the module createReader makes,
// one after another. Each names the reading it is about; one about a reading that is no
// longer the latest is answered {stale: true}.
function readerWorker(scope, createReader) {
  "use strict";
  const kBlockBytes = 1 << 20;  // a file is read a mebibyte (some 30,000 lines) at a time
  const kMostMarks = 200;  // more rows with a time than this make a histogram
  const kBins = 80;
  const kCutIdSize = 0xFFFF;  // the start of an over-long line, which converts to nothing
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let reader = null;
  let latest = 0;  // the latest reading asked for; an earlier one that is still going stops
  // The reading in the module's columns: its number, its blocks of whole lines, its choices.
  let input = {number: 0, blocks: [], epoch: "", scan: false};

  function allocated(bytes) {
    const at = reader._mintid_page_alloc(bytes.length);
    reader.HEAPU8.set(bytes, at);
    return at;
  }

  function withText(text, use) {
    const at = allocated(encoder.encode(text + "\0"));
    try {
      return use(at);
    } finally {
      reader._free(at);
    }
  }

  function withBytes(bytes, epoch, use) {
    const data = allocated(bytes);
    try {
      return withText(epoch, (epochAt) => use(data, epochAt));
    } finally {
      reader._free(data);
    }
  }

  function copied(Type, at, count) {
    return new Type(reader.HEAPU8.buffer.slice(at, at + count * Type.BYTES_PER_ELEMENT));
  }


  // A pause for the messages waiting, far shorter than a timer's.
  function nextTask() {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(null);
    });
  }


  // The blocks of whole lines of `bytes` (one) or `file` (of about kBlockBytes, as its stream
  // brings them), until a later reading is asked for.
  async function* blocksOf(file, bytes, number) {
    if (!file || typeof FileReaderSync !== "undefined") {
      // A worker takes the whole file at once, which costs far less than its stream.
      const whole = bytes ?? new Uint8Array(new FileReaderSync().readAsArrayBuffer(file));
      for (let from = 0; from < whole.length || from === 0;) {
        let end = whole.length;
        if (from + kBlockBytes < whole.length) {
          end = whole.indexOf(10, from + kBlockBytes) + 1 || whole.length;
        }
        yield whole.subarray(from, end);
        from = end;
        await nextTask();  // where a later reading's message can arrive
        if (number !== latest || from === whole.length) {
          return;
        }
      }
    }
    const chunks = file.stream().getReader();
    let parts = [];
    let length = 0;
    let wanted = kBlockBytes;
    let yielded = false;
    for (;;) {
      const {done, value} = await chunks.read();
      if (number !== latest) {
        chunks.cancel();
        return;
      }
      if (!done) {
        parts.push(value);
        length += value.length;
        if (length < wanted) {
          continue;
        }
      }
      const whole = new Uint8Array(length);
      let at = 0;
      for (const part of parts) {
        whole.set(part, at);
        at += part.length;
      }
      const end = done ? whole.length : whole.lastIndexOf(10) + 1;
      if (end === 0 && !done) {  // a line longer than the block: read on to its end
        parts = [whole];
        wanted = length + kBlockBytes;
        continue;
      }
      if (end > 0 || !yielded) {
        yield whole.subarray(0, end);
        yielded = true;
      }
      if (done) {
        return;
      }
      parts = end < whole.length ? [whole.subarray(end)] : [];
      length = whole.length - end;
      wanted = kBlockBytes;
    }
  }

  // Reads `bytes` or `file` into the module's columns, block by block, telling the page how
  // far it has got; answers with the columns.
  async function read(message) {
    const {number, file, bytes, epoch, scan} = message;
    const size = file ? file.size : bytes.length;
    const started = performance.now();
    const blocks = [];
    let linesBefore = 0;
    let count = 0;
    for await (const block of blocksOf(file, bytes, number)) {
      count = withBytes(block, epoch, (data, epochAt) => reader._mintid_page_records(data, block.length, epochAt,
        scan ? 1 : 0, linesBefore, blocks.length === 0 ? 1 : 0));
      if (count < 0) {
        input = {number: 0, blocks: [], epoch: "", scan: false};
        return {error: count === -1 ? "epoch" : "utf16"};
      }
      if (blocks.length === 0 && size > block.length) {
        // Room for the whole reading, at the first block's rows a byte.
        const scale = size / Math.max(block.length, 1) * 1.1;
        reader._mintid_page_reserve(count * scale);
      }
      blocks.push({bytes: block, linesBefore, starts: null});
      linesBefore += reader._mintid_page_block_lines();
      scope.postMessage({id: message.id, progress: count});
    }
    if (number !== latest) {
      return {stale: true};
    }
    input = {number, blocks, epoch, scan};
    const answer = {count, invalid: reader._mintid_page_invalid_count(), timeline: timeline({whole: false}).answer};
    answer.readMs = performance.now() - started;  // for the benchmark
    return {answer};
  }

  // What the timeline draws: {timed, drawn, from, to} and either the marks (rows, spans and
  // zones) or the histogram's bins.
  function timeline({whole}) {
    const room = reader._mintid_page_alloc(16 + kMostMarks * 17);
    const numbers = reader._mintid_page_timeline(whole ? 1 : 0, kMostMarks, kBins, room, room + 16, room + 16 +
      kMostMarks * 16) / 4;
    const heap = new Uint32Array(reader.HEAPU8.buffer);
    const [timed, drawn, marks, bins] = heap.subarray(numbers, numbers + 4);
    const [from, to] = copied(Float64Array, room, 2);
    const spans = copied(Float64Array, room + 16, 2 * marks);
    const answer = {timed, drawn, from, to, marks: Array.from(heap.subarray(numbers + 4, numbers + 4 + marks)),
      starts: spans.filter((_, i) => i % 2 === 0), untils: spans.filter((_, i) => i % 2 === 1),
      zones: Array.from(copied(Uint8Array, room + 16 + kMostMarks * 16, marks)),
      utcBins: Array.from(heap.subarray(numbers + 4 + marks, numbers + 4 + marks + bins)),
      localBins: Array.from(heap.subarray(numbers + 4 + marks + bins, numbers + 4 + marks + 2 * bins))};
    reader._free(room);
    return {answer};
  }

  // The rows the table shows, by time or in input order, all or the invalid ones alone; null
  // for all in input order.
  function shownRows({byTime, onlyInvalid}) {
    if (!byTime && !onlyInvalid) {
      return {answer: null};
    }
    const count = reader._mintid_page_alloc(4);
    const rows = reader._mintid_page_shown_rows(byTime ? 1 : 0, onlyInvalid ? 1 : 0, count);
    const answer = copied(Uint32Array, rows, new Uint32Array(reader.HEAPU8.buffer, count, 1)[0]);
    reader._free(count);
    return {answer, transfer: [answer.buffer]};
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

  // The rows `rows` (numbers from 0), read again from their lines as they were: [json, note]
  // for each.
  function describe({rows}) {
    const lines = new Uint32Array(reader.HEAPU8.buffer, reader._mintid_page_lines(), rows.length === 0 ? 0 :
      Math.max(...rows) + 1);
    const ofLine = new Map();
    const answer = Array.from(rows, (row) => {
      const line = lines[row];
      if (!ofLine.has(line)) {
        ofLine.set(line, textRows(lineBytes(line), line - 1).split("\n").slice(0, -1));
      }
      let first = row;  // the line's first row
      while (first > 0 && lines[first - 1] === line) --first;
      const text = ofLine.get(line)[row - first];
      const tab = text.indexOf("\t");
      return [text.slice(0, tab), text.slice(tab + 1)];
    });
    return {answer};
  }

  // The whole reading as mintid-parse --json (or --scan --json) prints it.
  function jsonLines() {
    const texts = input.blocks.map((block) => textRows(block.bytes, block.linesBefore).replace(/\t[^\n]*\n/g, "\n"));
    return {answer: texts.join("")};
  }

  // Each row's identifier converted to `form` as mintid-parse --to converts it, one a line;
  // null for a form or an epoch it does not take.
  function convert({form}) {
    const count = reader._mintid_page_row_count();
    const heap = reader.HEAPU8.buffer;
    const lines = new Uint32Array(heap, reader._mintid_page_lines(), count);
    const columns = new Uint32Array(heap, reader._mintid_page_columns(), count);
    const sizes = new Uint16Array(heap, reader._mintid_page_id_sizes(), count);
    const ids = Array.from(lines, (line, row) => sizes[row] === kCutIdSize ? new Uint8Array(0)
      : lineBytes(line).subarray(columns[row] - 1, columns[row] - 1 + sizes[row]));
    const text = new Uint8Array(ids.reduce((total, id) => total + id.length + 1, 0));
    let at = 0;
    for (const id of ids) {
      text.set(id, at);
      text[at + id.length] = 10;
      at += id.length + 1;
    }
    const converted = withBytes(text, input.epoch, (data, epochAt) => withText(form, (formAt) => {
      const rows = reader._mintid_page_convert(data, text.length, formAt, epochAt);
      return rows === 0 ? null : decoder.decode(reader.HEAPU8.subarray(rows, rows + reader._mintid_page_rows_size()));
    }));
    return {answer: converted};
  }

  const handlers = {read, describe, jsonLines, convert, timeline, shownRows};
  const moduleReady = createReader();
  let queue = Promise.resolve();
  scope.onmessage = ({data: message}) => {
    if (message.type === "read") {
      latest = message.number;
    }
    queue = queue.then(async () => {
      reader = reader ?? await moduleReady;
      const result = message.type === "read" || message.number === input.number
        ? await handlers[message.type](message) : {stale: true};
      scope.postMessage({id: message.id, ...result, transfer: undefined}, result.transfer ?? []);
    });
  };
}
