// mintid-parse.html's script: feeds the reader (WebAssembly, mintid-parse's own front end)
// the bytes of the list, a file or the address's fragment, and shows its answers as a table,
// a timeline and JSON Lines. Identifiers are only ever put into the page as text.
"use strict";

const kTableRowsShown = 2000;     // more rows than this are counted, not drawn
const kJsonLinesShown = 10000;    // beyond this the JSON Lines box fills when opened
const kMarksDrawn = 200;          // more identifiers with a time become a histogram
const kFileChunkBytes = 1 << 18;  // a dropped file is read 256 KiB (some 8,000 lines) at a time
const kFragmentLimit = 65536;     // longer lists stay out of the address

const $ = (id) => document.getElementById(id);
const encoder = new TextEncoder();
const decoder = new TextDecoder();

let reader = null;
let entries = [];      // {json, reading, note}, in input order
let sourceBytes = null; // the bytes read, when they came from the fragment untouched
let sourceFile = null;  // the file read, so that a change of epoch or of --scan reads it again

// ---- The reader -------------------------------------------------------------------------

function epochText() {
  const choice = $("epoch").value;
  return choice === "custom" ? $("epoch-ms").value.trim() : choice;
}

function scanning() {
  return $("scan").checked;
}

const kUtf16 = "utf16";

// Reads a block of whole lines, which `linesBefore` lines of the input precede; returns its
// entries, null for an epoch the reader refuses, or kUtf16 for input in UTF-16.
function readBlock(bytes, epoch, linesBefore = 0) {
  const epochBytes = encoder.encode(epoch + "\0");
  const data = reader._mintid_page_alloc(bytes.length);
  const epochAt = reader._mintid_page_alloc(epochBytes.length);
  reader.HEAPU8.set(bytes, data);
  reader.HEAPU8.set(epochBytes, epochAt);
  const at = reader._mintid_page_read(data, bytes.length, epochAt, scanning() ? 1 : 0, linesBefore);
  reader._free(data);
  reader._free(epochAt);
  if (at === 0) {
    return null;
  }
  if (at === reader._mintid_page_utf16()) {
    return kUtf16;
  }
  const text = decoder.decode(reader.HEAPU8.subarray(at, at + reader._mintid_page_rows_size()));
  const found = [];
  let start = 0;
  while (start < text.length) {
    const end = text.indexOf("\n", start);
    const tab = text.indexOf("\t", start);
    const json = text.slice(start, tab);
    found.push({json, reading: JSON.parse(json), note: text.slice(tab + 1, end)});
    start = end + 1;
  }
  return found;
}

// The form of the "Convert to" column, as --to takes it; empty for no column.
function formText() {
  const choice = $("to").value;
  return choice === "typeid:" ? choice + $("to-prefix").value.trim() : choice;
}

let converted = null;  // each entry's identifier in formText(), "" where it does not convert
let convertedKey = null;

// Converts every entry's identifier as mintid-parse --to does; null for a form, or a layout,
// that the reader does not convert with. Worked out once for each list, form and layout.
function conversions() {
  const key = [entries, formText(), epochText()];
  if (convertedKey && key.every((part, i) => part === convertedKey[i])) {
    return converted;
  }
  const ids = encoder.encode(entries.map((entry) => entry.reading.id).join("\n"));
  const form = encoder.encode(formText() + "\0");
  const epoch = encoder.encode(epochText() + "\0");
  const data = reader._mintid_page_alloc(ids.length);
  const formAt = reader._mintid_page_alloc(form.length);
  const epochAt = reader._mintid_page_alloc(epoch.length);
  reader.HEAPU8.set(ids, data);
  reader.HEAPU8.set(form, formAt);
  reader.HEAPU8.set(epoch, epochAt);
  const at = reader._mintid_page_convert(data, ids.length, formAt, epochAt);
  reader._free(data);
  reader._free(formAt);
  reader._free(epochAt);
  converted = at === 0 ? null
    : decoder.decode(reader.HEAPU8.subarray(at, at + reader._mintid_page_rows_size())).split("\n").slice(0, entries.length);
  convertedKey = key;
  return converted;
}

// ---- Times ------------------------------------------------------------------------------

const kIsoTime = /^([+-]\d{6}|\d{4})(?:-(\d\d)(?:-(\d\d)(?:T(\d\d):(\d\d)(?::(\d\d)(?:\.(\d+))?)?)?)?)?Z?$/;

// Milliseconds since 1970 of a time as the reader writes it; local times are taken at their
// wall-clock reading, as if they were UTC.
function timeMs(text) {
  const m = kIsoTime.exec(text);
  if (!m) {
    return NaN;
  }
  const date = new Date(0);
  date.setUTCFullYear(Number(m[1]), Number(m[2] || 1) - 1, Number(m[3] || 1));
  date.setUTCHours(Number(m[4] || 0), Number(m[5] || 0), Number(m[6] || 0),
    Math.floor(Number(((m[7] || "") + "000").slice(0, 3))));
  return date.getTime();
}

const pad = (n, width = 2) => String(Math.abs(n)).padStart(width, "0");

function yearText(year) {
  return year >= 0 && year <= 9999 ? pad(year, 4) : (year < 0 ? "-" : "+") + pad(year, 6);
}

// A UTC time in the browser's own zone, as precise as the reading.
function browserTime(reading) {
  const ms = timeMs(reading.time);
  if (reading.zone !== "UTC" || Number.isNaN(ms)) {
    return "";
  }
  const d = new Date(ms);
  const offset = -d.getTimezoneOffset();
  const fraction = /\.\d+/.test(reading.time) ? "." + pad(d.getMilliseconds(), 3) : "";
  return yearText(d.getFullYear()) + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " " +
    pad(d.getHours()) + ":" + pad(d.getMinutes()) + ":" + pad(d.getSeconds()) + fraction + " " +
    (offset < 0 ? "-" : "+") + pad(Math.trunc(offset / 60)) + ":" + pad(offset % 60);
}

// ---- The table --------------------------------------------------------------------------

// Characters that act rather than show: C0 and C1 controls, DEL, and the invisible and
// bidirectional formatting characters. They show as their UTF-8 bytes, \xNN, and a backslash
// as two, as the command's table shows them, so that no identifier can hide or reorder text.
const kActing = /[\u0000-\u001f\u007f-\u009f\u00ad\u061c\u115f\u1160\u180e\u200b-\u200f\u202a-\u202e\u2060-\u206f\u3164\ufeff\ufff9-\ufffb\\]/g;

function visible(text) {
  return text.replace(kActing, (c) => c === "\\" ? "\\\\"
    : Array.from(encoder.encode(c), (b) => "\\x" + b.toString(16).padStart(2, "0")).join(""));
}

function cell(row, text, label, className) {
  const td = row.insertCell();
  td.textContent = text;
  td.dataset.label = label;
  if (className) {
    td.className = className;
  }
  return td;
}

// The rows the table shows, as indices into entries: all, or the invalid ones, in input
// order or by time (identifiers without a time last, in input order).
function shownRows() {
  let rows = entries.map((_, index) => index);
  if ($("only-invalid").checked) {
    rows = rows.filter((index) => entries[index].reading.kind === "invalid");
  }
  if ($("order").value === "time") {
    const at = (index) => entries[index].reading.time ? timeMs(entries[index].reading.time) : Infinity;
    rows.sort((a, b) => (at(a) - at(b)) || (a - b));
  }
  return rows;
}

// The "fields" of a JSON line as the command's --fields column writes them: name=value pairs.
// Read from the line's text, not through JSON.parse, so that numbers past 2^53 keep every
// digit; the values are numbers, true, false, or strings that need no escapes.
function fieldsText(json) {
  const fields = /"fields":\{([^}]*)\}/.exec(json);
  if (!fields) {
    return "";
  }
  return [...fields[1].matchAll(/"([a-z_]+)":("[^"]*"|[^,]*)/g)]
    .map(([, name, value]) => name + "=" + value.replace(/^"|"$/g, "")).join(" ");
}

function showFields(index) {
  const entry = entries[index];
  const what = entry.reading.kind === "invalid" ? "is invalid"
    : fieldsText(entry.json) || "holds nothing besides its time";
  $("row-fields").textContent = "#" + (index + 1) + "  " + visible(entry.reading.id) + "  " + what;
}

// The row under the pointer or the focus shows its fields.
function rowEntered(event) {
  const row = event.target.closest("tr[id^='row-']");
  if (row) {
    showFields(Number(row.id.slice(4)) - 1);
  }
}

function renderTable() {
  const scan = entries.some((entry) => "line" in entry.reading);
  const head = document.createElement("thead");
  const converting = formText() !== "" && conversions() !== null;
  const headings = ["#", ...(scan ? ["LINE", "COL"] : []), "ID", "KIND", "TIME", "UNTIL", "ZONE",
    "In your time zone", "NOTE", ...(converting ? [formText().toUpperCase()] : [])];
  const headRow = head.insertRow();
  for (const heading of headings) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = heading;
    headRow.appendChild(th);
  }
  const body = document.createElement("tbody");
  const rows = shownRows();
  for (const index of rows.slice(0, kTableRowsShown)) {
    const entry = entries[index];
    const r = entry.reading;
    const row = body.insertRow();
    row.id = "row-" + (index + 1);
    row.tabIndex = 0;
    row.className = r.kind === "invalid" ? "invalid" : "";
    cell(row, String(index + 1), "#");
    if (scan) {
      cell(row, String(r.line), "LINE");
      cell(row, String(r.column), "COL");
    }
    const id = visible(r.id);
    cell(row, id, "ID", "id").title = id;
    cell(row, r.kind, "KIND");
    cell(row, r.time ?? "-", "TIME", "time");
    cell(row, r.until ?? "-", "UNTIL", "time");
    cell(row, r.zone ?? "-", "ZONE");
    cell(row, browserTime(r), "yours", "time yours");
    cell(row, r.error ?? entry.note, "NOTE", "note");
    if (converting) {
      cell(row, converted[index], formText(), "converted");
    }
  }
  body.addEventListener("mouseover", rowEntered);
  body.addEventListener("focusin", rowEntered);
  const table = $("readings");
  table.replaceChild(head, table.tHead);
  table.replaceChild(body, table.tBodies[0]);
  return rows.length;
}

function jsonLines() {
  return entries.map((entry) => entry.json + "\n").join("");
}

function renderJsonLines() {
  const box = $("jsonl");
  box.textContent = entries.length <= kJsonLinesShown || $("jsonl-box").open ? jsonLines() : "";
}

// ---- The timeline -----------------------------------------------------------------------

const kLeft = 20, kRight = 20;
// Below this width the timeline is a phone's: larger marks, for a finger.
const kNarrow = 600;
const SVG = "http://www.w3.org/2000/svg";

function svg(name, attributes, parent) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) {
    element.setAttribute(key, value);
  }
  if (parent) {
    parent.appendChild(element);
  }
  return element;
}

const kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
const kMonth = 30.436875 * kDay, kYear = 365.2425 * kDay;
// Tick steps from a millisecond to a millennium: [length in ms, calendar unit or null, count].
const kSteps = [
  ...[1, 2, 5, 10, 20, 50, 100, 200, 500].map((n) => [n, null, n]),
  ...[1, 2, 5, 10, 15, 30].map((n) => [n * kSecond, null, n]),
  ...[1, 2, 5, 10, 15, 30].map((n) => [n * kMinute, null, n]),
  ...[1, 2, 3, 6, 12].map((n) => [n * kHour, null, n]),
  ...[1, 2, 7, 14].map((n) => [n * kDay, null, n]),
  ...[1, 2, 3, 6].map((n) => [n * kMonth, "month", n]),
  ...[1, 2, 5, 10, 20, 50, 100, 200, 500, 1000].map((n) => [n * kYear, "year", n]),
];

function tickLabel(ms, step) {
  const d = new Date(ms);
  const date = yearText(d.getUTCFullYear()) + "-" + pad(d.getUTCMonth() + 1) + "-" + pad(d.getUTCDate());
  const clock = pad(d.getUTCHours()) + ":" + pad(d.getUTCMinutes());
  if (step[1] === "year") return yearText(d.getUTCFullYear());
  if (step[1] === "month") return date.slice(0, -3);
  if (step[0] >= kDay) return date;
  if (step[0] >= kMinute) return (d.getUTCHours() === 0 && d.getUTCMinutes() === 0) ? date : clock;
  if (step[0] >= kSecond) return clock + ":" + pad(d.getUTCSeconds());
  return clock + ":" + pad(d.getUTCSeconds()) + "." + pad(d.getUTCMilliseconds(), 3);
}

// At least two ticks inside [from, to], as many as `count` or a few more: a step that fits
// one tick alone gives way to the next smaller one.
function ticks(from, to, count) {
  let index = kSteps.findIndex((s) => s[0] >= (to - from) / count);
  if (index === -1) index = kSteps.length - 1;
  for (;;) {
    const found = ticksOfStep(from, to, kSteps[index]);
    if (found.at.length >= 2 || index === 0) return found;
    index -= 1;
  }
}

function ticksOfStep(from, to, step) {
  const out = [];
  if (step[1]) {
    const d = new Date(from);
    const months = step[1] === "year" ? 12 * step[2] : step[2];
    let month = d.getUTCFullYear() * 12 + d.getUTCMonth();
    month = Math.ceil(month / months) * months;
    for (;; month += months) {
      const t = new Date(0);
      t.setUTCFullYear(Math.floor(month / 12), month % 12, 1);
      if (t.getTime() > to) break;
      if (t.getTime() >= from) out.push(t.getTime());
    }
  } else {
    for (let t = Math.ceil(from / step[0]) * step[0]; t <= to; t += step[0]) out.push(t);
  }
  return {step, at: out};
}

function highlight(index) {
  document.querySelectorAll("tr.highlight").forEach((row) => row.classList.remove("highlight"));
  const entry = entries[index];
  const row = $("row-" + (index + 1));
  if (row) {
    row.classList.add("highlight");
  }
  const r = entry.reading;
  $("mark-detail").textContent = "#" + (index + 1) + "  " + visible(r.id) + "  " + r.kind + "  " + r.time + " to " +
    r.until + " " + r.zone + "  " + entry.note;
  showFields(index);
}

// Whether the timeline shows every reading, or keeps to the bulk of them (the default).
let timelineWhole = false;

// The readings the timeline keeps to: all of them, or, when a few lie so far from the rest
// that the rest would shrink into one blob, those within ten times the middle half's spread
// of it, provided that leaves out no more than one reading in a hundred: a group of real
// readings (a quarter of them from another year) is never "far from the rest". Returns the
// kept ones; the others are counted.
function bulkOf(timed) {
  if (timelineWhole || timed.length < 4) {
    return timed;
  }
  const starts = timed.map((t) => t.start).sort((a, b) => a - b);
  const q1 = starts[Math.floor((starts.length - 1) / 4)];
  const q3 = starts[Math.ceil((starts.length - 1) * 3 / 4)];
  const reach = 10 * Math.max(q3 - q1, kSecond);
  const kept = timed.filter((t) => t.start >= q1 - reach && t.until <= q3 + reach);
  const span = (list) => list.reduce((most, t) => Math.max(most, t.until), -Infinity) -
    list.reduce((least, t) => Math.min(least, t.start), Infinity);
  const left = timed.length - kept.length;
  return left > 0 && left * 100 <= timed.length && span(timed) > 5 * Math.max(span(kept), kSecond) ? kept : timed;
}

function showOutside(outside, total) {
  const note = $("timeline-outside");
  note.hidden = outside === 0 && !timelineWhole;
  $("timeline-outside-text").textContent = timelineWhole
    ? "Every identifier with a time is drawn."
    : outside + " of " + total + " identifiers with a time lie far from the rest and are not drawn.";
  $("timeline-whole").textContent = timelineWhole ? "Keep to the bulk" : "Show all";
  note.dataset.outside = String(timelineWhole ? 0 : outside);
}

function renderTimeline() {
  const all = [];
  entries.forEach((entry, index) => {
    const r = entry.reading;
    if (r.time) {
      all.push({index, start: timeMs(r.time), until: timeMs(r.until), local: r.zone === "local"});
    }
  });
  const frame = $("timeline");
  frame.textContent = "";
  $("mark-detail").textContent = "";
  // Drawn at the frame's own width, so that its text keeps its size on a narrow screen.
  const width = Math.max(frame.clientWidth, 280);
  if (all.length === 0) {
    showOutside(0, 0);
    frame.textContent = "No identifier with a time.";
    return;
  }
  const timed = bulkOf(all);
  showOutside(all.length - timed.length, all.length);
  // Not Math.min(...times): a spread of a million arguments overflows the stack.
  let from = timed.reduce((least, t) => Math.min(least, t.start), Infinity);
  let to = timed.reduce((most, t) => Math.max(most, t.until), -Infinity);
  const margin = Math.max((to - from) * 0.05, 1);
  from -= margin;
  to += margin;
  const x = (ms) => kLeft + (ms - from) / (to - from) * (width - kLeft - kRight);
  const histogram = timed.length > kMarksDrawn;
  const narrow = width < kNarrow;
  const height = histogram ? 170 : narrow ? 150 : 130;
  const axisY = height - 30;
  const chart = svg("svg", {viewBox: `0 0 ${width} ${height}`, width, height, role: "group", id: "timeline-chart",
    "data-kind": histogram ? "histogram" : "marks", "aria-label": "Times of " + timed.length + " identifiers"}, frame);
  svg("line", {x1: kLeft, x2: width - kRight, y1: axisY, y2: axisY, class: "axis"}, chart);
  const {step, at} = ticks(from, to, Math.max(2, Math.floor(width / 120)));
  for (const t of at) {
    svg("line", {x1: x(t), x2: x(t), y1: axisY, y2: axisY + 5, class: "axis"}, chart);
    svg("text", {x: x(t), y: axisY + 18, "text-anchor": "middle"}, chart).textContent = tickLabel(t, step);
  }
  if (histogram) {
    drawHistogram(chart, timed, from, to, x, axisY);
  } else {
    drawMarks(chart, timed, x, axisY, narrow ? 8 : 5);
  }
}

// Marks of `radius` (half a bar's height) in three lanes above the axis. The longest spans
// are drawn first, so that a second's bar never covers the millisecond points within it.
function drawMarks(chart, timed, x, axisY, radius) {
  const gap = 2 * radius + 10;
  const lanes = [axisY - 20 - 2 * gap, axisY - 20 - gap, axisY - 20];
  const lane = new Map(timed.map((t, n) => [t, lanes[n % lanes.length]]));
  const drawn = [...timed].sort((a, b) => (b.until - b.start) - (a.until - a.start));
  drawn.forEach((t) => {
    const zone = t.local ? "local" : "utc";
    const y = lane.get(t);
    const width = x(t.until) - x(t.start);
    const title = "#" + (t.index + 1) + " " + visible(entries[t.index].reading.id);
    const mark = width >= 4
      ? svg("rect", {x: x(t.start), y: y - radius, width, height: 2 * radius, rx: 2, class: "mark bar " + zone}, chart)
      : svg("circle", {cx: x(t.start), cy: y, r: radius, class: "mark point " + zone}, chart);
    mark.setAttribute("tabindex", "0");
    mark.setAttribute("data-row", String(t.index + 1));
    mark.setAttribute("aria-label", title);
    svg("title", {}, mark).textContent = title;
    mark.addEventListener("mouseenter", () => highlight(t.index));
    mark.addEventListener("focus", () => highlight(t.index));
  });
}

function drawHistogram(chart, timed, from, to, x, axisY) {
  const bins = 80;
  const width = (to - from) / bins;
  const counts = {utc: new Array(bins).fill(0), local: new Array(bins).fill(0)};
  for (const t of timed) {
    const bin = Math.min(bins - 1, Math.floor((t.start - from) / width));
    counts[t.local ? "local" : "utc"][bin] += 1;
  }
  const most = Math.max(...counts.utc.map((n, i) => n + counts.local[i]));
  const scale = (axisY - 20) / most;
  for (let i = 0; i < bins; ++i) {
    let top = axisY;
    for (const zone of ["utc", "local"]) {
      const n = counts[zone][i];
      if (n === 0) continue;
      const h = Math.max(n * scale, 1);
      top -= h;
      const start = from + i * width;
      const bar = svg("rect", {x: x(start), y: top, width: Math.max(x(start + width) - x(start) - 1, 1), height: h,
        class: "mark bin bar " + zone, tabindex: "0", "data-count": String(n)}, chart);
      const label = n + (zone === "utc" ? " UTC" : " local") + " identifiers from " + tickLabel(start, [1]) +
        " to " + tickLabel(start + width, [1]);
      bar.setAttribute("aria-label", label);
      svg("title", {}, bar).textContent = label;
      const show = () => { $("mark-detail").textContent = label; };
      bar.addEventListener("mouseenter", show);
      bar.addEventListener("focus", show);
    }
  }
}

// ---- Input: the list, files and the fragment ---------------------------------------------

function show() {
  // The timeline first: it reads its frame's width, which would otherwise make the browser
  // lay out the new table there and then rather than once afterwards.
  renderTimeline();
  const rows = renderTable();
  renderJsonLines();
  const invalid = entries.filter((e) => e.reading.kind === "invalid").length;
  let conversion = "";
  if (formText() !== "") {
    const all = conversions();
    conversion = all === null ? " Nothing is converted: a TypeID prefix has 1 to 63 of a-z and _, a letter first " +
      "and last, and Snowflakes convert with one layout chosen, not all."
      : " " + all.filter((text) => text !== "").length + " converted to " + formText() + ".";
  }
  $("copy-converted").hidden = formText() === "";
  $("status").textContent = entries.length + " identifiers" + (scanning() ? " found" : "") + ", " + invalid +
    " invalid" + (rows > kTableRowsShown ? "; the table shows the first " + kTableRowsShown : "") + "." + conversion;
}

const kUtf16Status = "This text is UTF-16, which the reader does not read: save it as UTF-8 " +
  "(or convert it: iconv -f UTF-16 -t UTF-8 FILE) and read it again.";

// Shows what a reading of the whole input came to: its entries, or why there are none.
function showFound(found) {
  entries = Array.isArray(found) ? found : [];
  show();
  if (found === null) {
    $("status").textContent = "The Snowflake layout must be an epoch in Unix milliseconds from 0 to " +
      "8640000000000000, or EPOCH_MS:SHIFT:UNIT_MS with SHIFT from 1 to 63 and UNIT_MS at least 1.";
  } else if (found === kUtf16) {
    $("status").textContent = kUtf16Status;
  }
}

function readAll(bytes) {
  showFound(readBlock(bytes, epochText()));
}

// The choices that change a reading (the epoch, --scan) live in the address's query, so that
// a shared link reads the same.
function writeChoicesToAddress() {
  const query = new URLSearchParams(location.search);
  const epoch = epochText();
  if (epoch) {
    query.set("epoch", epoch);
  } else {
    query.delete("epoch");
  }
  if (scanning()) {
    query.set("scan", "1");
  } else {
    query.delete("scan");
  }
  if (formText()) {
    query.set("to", formText());
  } else {
    query.delete("to");
  }
  const search = query.toString();
  history.replaceState(null, "", location.pathname + (search ? "?" + search : "") + location.hash);
}

// The fragment: identifiers percent-encoded, separated by commas or encoded newlines. Bytes
// that are not UTF-8 stay the bytes they are, as the command reads them.
function bytesOfFragment(fragment) {
  const bytes = [];
  for (let i = 0; i < fragment.length; ++i) {
    const c = fragment[i];
    if (c === "%" && /^[0-9A-Fa-f]{2}$/.test(fragment.substr(i + 1, 2))) {
      bytes.push(parseInt(fragment.substr(i + 1, 2), 16));
      i += 2;
    } else if (c === ",") {
      bytes.push(10);
    } else {
      bytes.push(...encoder.encode(c));
    }
  }
  return new Uint8Array(bytes);
}

function fragmentOfText(text) {
  return text.split("\n").map(encodeURIComponent).join(",");
}

function readFragment() {
  const fragment = location.hash.slice(1);
  sourceBytes = bytesOfFragment(fragment);
  sourceFile = null;
  $("ids").value = decoder.decode(sourceBytes);
  readAll(sourceBytes);
}

let editTimer = 0;
function listEdited() {
  clearTimeout(editTimer);
  editTimer = setTimeout(() => {
    sourceBytes = null;
    const text = $("ids").value;
    readAll(encoder.encode(text));
    sourceFile = null;
    const fragment = fragmentOfText(text);
    history.replaceState(null, "", location.pathname + location.search +
      (fragment.length <= kFragmentLimit ? "#" + fragment : ""));
  }, 150);
}

// A new epoch or --scan reads again what was read: the list, or the file.
function choicesChanged() {
  $("epoch-ms").hidden = $("epoch").value !== "custom";
  writeChoicesToAddress();
  if (sourceFile) {
    readFile(sourceFile, false);
  } else {
    readAll(sourceBytes ?? encoder.encode($("ids").value));
  }
}

function countLines(bytes) {
  let count = 0;
  for (let at = bytes.indexOf(10); at !== -1; at = bytes.indexOf(10, at + 1)) {
    ++count;
  }
  return count;
}

// A file is read a block at a time, each ending at a line's end, with a pause between
// blocks so that the page stays responsive. A file just dropped or chosen is scanned for
// identifiers inside its lines (a log), unless the choice is taken back.
let fileReading = 0;  // the latest reading; an earlier one that is still going stops
async function readFile(file, fresh = true) {
  const reading = ++fileReading;
  if (fresh) {
    $("scan").checked = true;
    writeChoicesToAddress();
  }
  sourceFile = file;
  const epoch = epochText();
  const found = [];
  let linesBefore = 0;
  let carried = new Uint8Array(0);
  for (let offset = 0; offset < file.size; offset += kFileChunkBytes) {
    const chunk = new Uint8Array(await file.slice(offset, offset + kFileChunkBytes).arrayBuffer());
    const joined = new Uint8Array(carried.length + chunk.length);
    joined.set(carried);
    joined.set(chunk, carried.length);
    const last = offset + kFileChunkBytes >= file.size ? joined.length : joined.lastIndexOf(10) + 1;
    const block = readBlock(joined.subarray(0, last), epoch, linesBefore);
    if (!Array.isArray(block)) {
      showFound(block);
      return;
    }
    linesBefore += countLines(joined.subarray(0, last));
    for (const entry of block) found.push(entry);
    carried = joined.slice(last);
    $("status").textContent = "Reading " + file.name + ": " + found.length + " identifiers so far.";
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (reading !== fileReading) {
      return;
    }
  }
  entries = found;
  sourceBytes = null;
  $("ids").value = "";
  history.replaceState(null, "", location.pathname + location.search);
  show();
  $("status").textContent += " Read from " + file.name + " (not kept in the address).";
}

// Another form needs no new reading: the column is worked out again.
function formChanged() {
  $("to-prefix").hidden = $("to").value !== "typeid:";
  writeChoicesToAddress();
  show();
}

// The conversions, one a line in the rows' order, as mintid-parse --to prints them.
async function copyConversions() {
  const all = conversions() ?? [];
  await copyText(all.map((text) => text + "\n").join(""));
  $("status").textContent = all.length + " lines of conversions copied.";
}

async function copyJsonLines() {
  await copyText(jsonLines());
  $("status").textContent = entries.length + " JSON lines copied.";
}

// Where the clipboard's API is refused (a page opened from a file, in some browsers), the
// text is copied from a hidden box of its own.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const box = document.createElement("textarea");
    box.value = text;
    box.setAttribute("readonly", "");
    box.style.position = "fixed";
    box.style.opacity = "0";
    document.body.appendChild(box);
    box.select();
    document.execCommand("copy");
    box.remove();
  }
}

// A benchmark: ?benchmark=N repeats the fragment's lines to N lines and reads them as a
// dropped file is read, pauses between blocks included, then writes the figure into #status
// (bench/web.sh reads it).
async function benchmark(lines) {
  const text = decoder.decode(bytesOfFragment(location.hash.slice(1))).split("\n").filter((line) => line);
  const file = new File([Array.from({length: lines}, (_, i) => text[i % text.length]).join("\n") + "\n"], "benchmark");
  const started = performance.now();
  await readFile(file, false);
  const seconds = (performance.now() - started) / 1000;
  const status = $("status");
  status.dataset.lines = String(entries.length);
  status.dataset.seconds = seconds.toFixed(3);
  status.textContent = "benchmark: " + entries.length + " lines in " + seconds.toFixed(3) + " s, " +
    Math.round(entries.length / seconds) + " lines/s";
}

// The page's content policy lets nothing reach the network; any attempt is counted on the
// page, where the tests look for it.
let blocked = 0;
document.addEventListener("securitypolicyviolation", () => {
  blocked += 1;
  document.body.dataset.blocked = String(blocked);
});

// What arrives before the reader is ready (a drop, a chosen file, typing, a choice) waits for
// it: the latest such action runs once the reader is there. A drop is taken from the browser
// at once, so that it never leaves the page to show the file.
let pendingAction = null;
function whenReady(action) {
  return (...args) => {
    if (reader) {
      action(...args);
    } else {
      pendingAction = () => action(...args);
    }
  };
}

async function start() {
  $("ids").addEventListener("input", whenReady(listEdited));
  $("epoch").addEventListener("change", whenReady(choicesChanged));
  $("epoch-ms").addEventListener("input", whenReady(choicesChanged));
  $("scan").addEventListener("change", whenReady(choicesChanged));
  $("only-invalid").addEventListener("change", whenReady(show));
  $("order").addEventListener("change", whenReady(show));
  let resizeTimer = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(whenReady(renderTimeline), 100);
  });
  $("file").addEventListener("change", (e) => { if (e.target.files[0]) whenReady(readFile)(e.target.files[0]); });
  $("copy-json").addEventListener("click", whenReady(copyJsonLines));
  $("copy-converted").addEventListener("click", whenReady(copyConversions));
  $("to").addEventListener("change", whenReady(formChanged));
  $("to-prefix").addEventListener("input", whenReady(formChanged));
  $("jsonl-box").addEventListener("toggle", whenReady(renderJsonLines));
  $("timeline-whole").addEventListener("click", whenReady(() => {
    timelineWhole = !timelineWhole;
    renderTimeline();
  }));
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    if (e.dataTransfer.files[0]) whenReady(readFile)(e.dataTransfer.files[0]);
  });
  window.addEventListener("hashchange", whenReady(readFragment));
  reader = await createPageReader();
  const query = new URLSearchParams(location.search);
  if (query.has("epoch")) {
    const named = [...$("epoch").options].map((option) => option.value).filter((value) => value !== "custom");
    $("epoch").value = named.includes(query.get("epoch")) ? query.get("epoch") : "custom";
    $("epoch-ms").value = query.get("epoch");
    $("epoch-ms").hidden = $("epoch").value !== "custom";
  }
  $("scan").checked = query.get("scan") === "1";
  if (query.has("to")) {
    const to = query.get("to");
    const prefixed = to.toLowerCase().startsWith("typeid:");
    $("to").value = prefixed ? "typeid:" : to.toLowerCase();
    $("to-prefix").value = prefixed ? to.slice(7) : "";
    $("to-prefix").hidden = !prefixed;
  }
  if (query.has("benchmark")) {
    await benchmark(Number(query.get("benchmark")));
  } else if (pendingAction) {
    pendingAction();  // what the reader was given while it loaded, rather than the address's list
  } else {
    readFragment();
  }
  pendingAction = null;
  document.body.dataset.ready = "true";
}

start();
