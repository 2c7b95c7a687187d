// mintid-parse.html's reader side: runs in a Web Worker (or, where the browser refuses one, in
// the page itself) and does all the reading, so that the page answers the pointer and the
// keyboard while a large file is read. It keeps where the input's blocks lie (a file's are read
// again when their lines are needed), and the reading's columns (kind, zone, span in
// milliseconds, line, column) in the module's memory, where the timeline, the order by time and
// the filter are worked out; the page gets what it draws: the counts, the timeline's marks or
// bins, the rows shown, texts only for the rows in view, and the conversions and JSON Lines
// when asked.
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
  // The reading in the module's columns: its number, its blocks of whole lines, its choices, and
  // its files: each {file, name, linesBefore} (the lines of the files before it), whose rows
  // are named where there are several.
  let input = {number: 0, blocks: [], epoch: "", scan: false, files: [], named: false};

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


  // The blocks of whole lines of `bytes` (one) or `file` (of about kBlockBytes), each with its
  // offset, until a later reading is asked for. A file's stream reads into one buffer again
  // and again: a file of any size costs a block's memory, and no fresh memory a block.
  async function* blocksOf(file, bytes, number) {
    if (bytes) {
      yield {bytes, offset: 0};
      return;
    }
    const stream = file.stream().getReader({mode: "byob"});
    let buffer = new ArrayBuffer(2 * kBlockBytes);
    let filled = 0;
    let offset = 0;
    let wanted = kBlockBytes;
    let done = false;
    let yielded = false;
    let searched = 0;  // the bytes held that are known to hold no LF
    while (!done || filled > 0 || !yielded) {
      while (!done && filled < wanted) {
        const read = await stream.read(new Uint8Array(buffer, filled, buffer.byteLength - filled));
        buffer = read.value ? read.value.buffer : buffer;
        done = read.done;
        filled += read.done ? 0 : read.value.length;
      }
      if (number !== latest) {
        stream.cancel();
        return;
      }
      const held = new Uint8Array(buffer, 0, filled);
      // Only the bytes read since the last look can hold the LF that ends the block: a line of
      // any length is looked through once.
      const lastFeed = held.subarray(searched).lastIndexOf(10);
      const end = done ? filled : lastFeed === -1 ? 0 : searched + lastFeed + 1;
      if (end === 0 && !done) {  // a line longer than a block: a larger buffer reads on to its end
        searched = filled;
        if (buffer.byteLength - filled < kBlockBytes) {  // twice as large: each byte is copied a few times at most
          const larger = new Uint8Array(2 * buffer.byteLength);
          larger.set(held);
          buffer = larger.buffer;
        }
        wanted = filled + kBlockBytes;
        continue;
      }
      searched = 0;
      wanted = kBlockBytes;
      yield {bytes: held.subarray(0, end), offset};
      yielded = true;
      held.copyWithin(0, end, filled);
      filled -= end;
      offset += end;
      await nextTask();  // where a later reading's message can arrive
    }
  }

  // A block's bytes: those given, or read again from its file (the last few are kept); null
  // where the file can no longer be read (changed or removed since).
  const kept = new Map();
  async function blockBytes(block) {
    if (block.bytes) {
      return block.bytes;
    }
    if (!kept.has(block)) {
      try {
        const {file} = input.files[block.file];
        kept.set(block, new Uint8Array(await file.slice(block.offset, block.offset + block.length).arrayBuffer()));
      } catch {
        return null;
      }
      if (kept.size > 4) {
        kept.delete(kept.keys().next().value);
      }
    }
    return kept.get(block);
  }

  // The text of a UTF-16 file as UTF-8: big-endian where its byte-order mark or its first
  // byte of zero says so, little-endian otherwise; the mark dropped.
  async function utf8OfUtf16(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const bigEndian = bytes[0] === 0xFE ? bytes[1] === 0xFF : bytes[0] === 0 && bytes[1] !== 0;
    return encoder.encode(new TextDecoder(bigEndian ? "utf-16be" : "utf-16le").decode(bytes));
  }

  // Reads `bytes` or `files` (one after another, their lines counted on) into the module's
  // columns, block by block, telling the page how far it has got; answers with the columns.
  // A file in UTF-16 is decoded as a browser decodes it, to the UTF-8 the reader reads, as the
  // command's message says to do with iconv (`decoded` names it). A binary file read one
  // identifier a line is refused, as the command refuses it; among several, it is skipped
  // (`skipped`: its name and the offset of its NUL byte), as the command skips one in a folder.
  async function read(message) {
    const {number, bytes, epoch, scan} = message;
    const sources = bytes ? [{file: null, name: "", bytes}] : message.files.map((file) => ({file, name: file.name}));
    const size = sources.reduce((sum, {file}) => sum + (file ? file.size : bytes.length), 0);
    const started = performance.now();
    // The columns are this reading's from its first block on: no question is answered from
    // them about the one before.
    input = {number: 0, blocks: [], epoch: "", scan: false, files: [], named: false};
    const blocks = [];
    const files = [];
    const decoded = [];
    const skipped = [];
    let linesBefore = 0;
    let count = 0;
    for (const source of sources) {
      let fileBytes = source.bytes;
      let first = true;
      const fileLinesBefore = linesBefore;
      for (let retry = true; retry;) {
        retry = false;
        for await (const {bytes: block, offset} of blocksOf(source.file, fileBytes, number)) {
          const read = withBytes(block, epoch, (data, epochAt) => reader._mintid_page_records(data, block.length,
            epochAt, scan ? 1 : 0, linesBefore, blocks.length === 0 ? 1 : first ? 2 : 0));
          if (read === -2 && first && !fileBytes) {
            fileBytes = await utf8OfUtf16(source.file);
            decoded.push(source.name);
            retry = true;
            break;
          }
          if (read === -3 && sources.length > 1) {
            skipped.push({name: source.name, nulOffset: reader._mintid_page_nul_offset()});
            break;
          }
          if (read < 0) {
            return {error: read === -1 ? "epoch" : read === -2 ? "utf16" : "binary",
              nulOffset: reader._mintid_page_nul_offset()};
          }
          count = read;
          if (blocks.length === 0 && size > block.length) {
            // Room for the whole reading, at the first block's rows a byte.
            const scale = size / Math.max(block.length, 1) * 1.1;
            reader._mintid_page_reserve(count * scale);
          }
          first = false;
          blocks.push({file: files.length, bytes: fileBytes ? block : null, offset, length: block.length, linesBefore,
            starts: null});
          linesBefore += reader._mintid_page_block_lines();
          scope.postMessage({id: message.id, progress: count});
        }
      }
      if (!first) {
        files.push({file: source.file, name: source.name, linesBefore: fileLinesBefore});
      }
    }
    if (number !== latest) {
      return {stale: true};
    }
    input = {number, blocks, epoch, scan, files, named: sources.length > 1};
    kept.clear();
    const answer = {count, invalid: reader._mintid_page_invalid_count(), timeline: timeline({whole: false}).answer,
      named: input.named, decoded, skipped};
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

  // What a block that can no longer be read throws.
  class Unreadable extends Error {}

  // The block that holds line `number` (from 1).
  function blockOf(number) {
    let low = 0;
    let high = input.blocks.length - 1;
    while (low < high) {  // the last block that starts before the line
      const middle = (low + high + 1) >> 1;
      if (input.blocks[middle].linesBefore < number) low = middle; else high = middle - 1;
    }
    return input.blocks[low];
  }

  // The bytes of line `number` of `block`, whose bytes `bytes` are, without its LF, nor, on
  // a file's first line, the UTF-8 byte-order mark that the reader skips (its columns count
  // after it, as the command's do).
  function lineOf(block, bytes, number) {
    if (!block.starts) {
      const starts = [0];
      for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) starts.push(at + 1);
      block.starts = Uint32Array.from(starts);
    }
    const index = number - block.linesBefore - 1;
    const from = block.starts[index];
    const to = index + 1 < block.starts.length ? block.starts[index + 1] - 1 : bytes.length;
    const line = bytes.subarray(from, to);
    const marked = number === input.files[block.file].linesBefore + 1 && line[0] === 0xEF && line[1] === 0xBB &&
      line[2] === 0xBF;
    return marked ? line.subarray(3) : line;
  }

  async function readBlock(block) {
    const bytes = await blockBytes(block);
    if (bytes === null) {
      throw new Unreadable();
    }
    return bytes;
  }

  // The page's text rows (the JSON line --json prints, a TAB, the table's note, a TAB, the
  // identifier as the table shows it) of `bytes`, which follow `linesBefore` lines of `file`
  // (an index into input.files), and `columnBase` bytes of their first line (a slice of a
  // long line). Where the rows name their files, each JSON line begins with "file", as the
  // command's do.
  function textRows(bytes, file, linesBefore, columnBase = 0) {
    const rows = withBytes(bytes, input.epoch, (data, epochAt) => {
      const at = reader._mintid_page_read(data, bytes.length, epochAt, input.scan ? 1 : 0, linesBefore, columnBase);
      return decoder.decode(reader.HEAPU8.subarray(at, at + reader._mintid_page_rows_size()));
    });
    if (!input.named) {
      return rows;
    }
    const named = "{\"file\":" + JSON.stringify(input.files[file].name) + ",";
    return rows.replace(/^\{/gm, named);
  }

  // A scanned line longer than this has a row described from a slice of it around the row's
  // identifier, kSliceMargin bytes either side, rather than from all of it: a line of 100 MB
  // holds hundreds of thousands of rows.
  const kSliceLineBytes = 1 << 16;
  const kSliceMargin = 4096;

  // The text row of the identifier of `size` bytes at `column` of the long line `bytes`, the
  // `nth` of the rows at that column (a Snowflake in every layout has one a layout), read from
  // a slice; null where the slice does not give it as the whole line did (a context past the
  // margin), for the caller to read the whole line.
  function sliceRow(bytes, file, linesBefore, column, size, nth) {
    const from = Math.max(0, column - 1 - kSliceMargin);
    const to = Math.min(bytes.length, column - 1 + size + kSliceMargin);
    const wanted = '"column":' + column + ",";
    const atColumn = textRows(bytes.subarray(from, to), file, linesBefore, from).split("\n")
      .filter((text) => text.includes(wanted));
    return nth < atColumn.length ? atColumn[nth] : null;
  }

  // The rows `rows` (numbers from 0), read again from their lines as they were: [json, note,
  // the identifier as the command's table shows it, the file's name where rows name one].
  async function describe({rows}) {
    // Each row's line, its place among the line's rows and among those at its column, worked
    // out before any reading, which may move the module's memory.
    const count = reader._mintid_page_row_count();
    const lines = new Uint32Array(reader.HEAPU8.buffer, reader._mintid_page_lines(), count);
    const columns = new Uint32Array(reader.HEAPU8.buffer, reader._mintid_page_columns(), count);
    const sizes = new Uint16Array(reader.HEAPU8.buffer, reader._mintid_page_id_sizes(), count);
    const wanted = rows.map((row) => {
      let low = 0;
      let high = row;
      while (low < high) {  // the line's first row: lines never go down
        const middle = (low + high) >> 1;
        if (lines[middle] < lines[row]) low = middle + 1; else high = middle;
      }
      let nth = 0;
      while (row - nth > low && columns[row - nth - 1] === columns[row]) ++nth;
      return {line: lines[row], place: row - low, column: columns[row], size: sizes[row], nth};
    });
    const ofLine = new Map();
    const answer = [];
    for (const {line, place, column, size, nth} of wanted) {
      const block = blockOf(line);
      const {linesBefore, name} = input.files[block.file];
      const bytes = lineOf(block, await readBlock(block), line);
      let text = input.scan && bytes.length > kSliceLineBytes && size !== kCutIdSize
        ? sliceRow(bytes, block.file, line - 1 - linesBefore, column, size, nth) : null;
      if (text === null) {
        if (!ofLine.has(line)) {
          ofLine.set(line, textRows(bytes, block.file, line - 1 - linesBefore).split("\n").slice(0, -1));
        }
        text = ofLine.get(line)[place];
      }
      answer.push([...text.split("\t"), input.named ? name : ""]);
    }
    return {answer};
  }

  // The whole reading as mintid-parse --json (or --scan --json) prints it.
  async function jsonLines() {
    const texts = [];
    for (const block of input.blocks) {
      const rows = textRows(await readBlock(block), block.file, block.linesBefore - input.files[block.file].linesBefore);
      texts.push(rows.replace(/\t[^\n]*\n/g, "\n"));
    }
    return {answer: texts.join("")};
  }

  // Each row's identifier converted to `form` as mintid-parse --to converts it, one a line;
  // null for a form or an epoch it does not take. The identifiers are taken from their lines,
  // block by block.
  async function convert({form}) {
    const count = reader._mintid_page_row_count();
    const heap = reader.HEAPU8.buffer;
    const lines = new Uint32Array(heap, reader._mintid_page_lines(), count).slice();
    const columns = new Uint32Array(heap, reader._mintid_page_columns(), count).slice();
    const sizes = new Uint16Array(heap, reader._mintid_page_id_sizes(), count).slice();
    const ids = [];
    let length = 0;
    for (let row = 0; row < count;) {
      const block = blockOf(lines[row]);
      const bytes = await readBlock(block);
      for (; row < count && blockOf(lines[row]) === block; ++row) {
        const id = sizes[row] === kCutIdSize ? new Uint8Array(0)
          : lineOf(block, bytes, lines[row]).subarray(columns[row] - 1, columns[row] - 1 + sizes[row]);
        ids.push(id);
        length += id.length + 1;
      }
    }
    const text = new Uint8Array(length);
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

  // New identifiers: `count` of `kind`, at `at` (text as mintid-gen --at takes it; empty for
  // the clock's time), a Snowflake of the `epoch` chosen. Their texts, each ended by a LF, or
  // why none were made.
  function make({kind, count, at, epoch}) {
    const status = reader._mintid_page_alloc(8);
    const size = reader._mintid_page_alloc(8);
    try {
      return withText(kind, (kindAt) => withText(at, (atAt) => withText(epoch, (epochAt) => {
        const textAt = reader._mintid_js_new(kindAt, encoder.encode(kind).length, count, at === "" ? 0 : 2, 0, 0,
          atAt, encoder.encode(at).length, epoch === "" ? 0 : epochAt, encoder.encode(epoch).length, 0, 0, status, size);
        const words = new DataView(reader.HEAPU8.buffer);
        const text = decoder.decode(reader.HEAPU8.subarray(textAt, textAt + words.getUint32(size, true)));
        return words.getInt32(status, true) === 0 ? {answer: text} : {answer: null, refused: text};
      })));
    } finally {
      reader._free(status);
      reader._free(size);
    }
  }

  const handlers = {read, describe, jsonLines, convert, timeline, shownRows, make};
  const moduleReady = createReader();
  let queue = Promise.resolve();
  scope.onmessage = ({data: message}) => {
    if (message.type === "read") {
      latest = message.number;
    }
    queue = queue.then(async () => {
      reader = reader ?? await moduleReady;
      let result = {stale: true};
      if (message.type === "read" || message.type === "make" || message.number === input.number) {
        try {
          result = await handlers[message.type](message);
        } catch (error) {
          if (!(error instanceof Unreadable)) {
            throw error;
          }
          result = {error: "unreadable"};
        }
      }
      scope.postMessage({id: message.id, ...result, transfer: undefined}, result.transfer ?? []);
    });
  };
}
