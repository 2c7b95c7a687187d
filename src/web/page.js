// mintid-parse.html's script: hands the list, a file or the address's fragment to the reader
// (mintid-parse's own front end in WebAssembly, in a Web Worker: page_worker.js), and shows its
// answers as a table, a timeline and JSON Lines. The reader keeps the reading, in binary
// columns, and answers with what is drawn: so a million rows cost the page no more than a
// hundred; the table draws the rows in view, and texts come only for those. Identifiers are
// only ever put into the page as text.
"use strict";

const kTableRowsDrawnWhole = 500;  // more rows than this are drawn as they scroll into view
const kRowHeightGuess = 30;        // pixels, until the rows drawn are measured
const kJsonLinesShown = 10000;     // beyond this the JSON Lines box fills when opened
const kFragmentLimit = 65536;      // longer lists stay out of the address

const $ = (id) => document.getElementById(id);
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// ---- The reader -------------------------------------------------------------------------

let reader = null;  // post(message, transfer) → a promise of the answer

// The worker's script is the reader's module and readerWorker, from this page's own scripts:
// nothing is fetched. Where a worker is refused, at once or by an error event before it
// answers, the same code answers in the page, and what was asked is asked there again.
function startReader() {
  const pending = new Map();  // id → {message, resolve, progress}
  let next = 0;
  const answered = ({data}) => {
    const waiting = pending.get(data.id);
    if (waiting && "progress" in data) {
      waiting.progress?.(data.progress);
    } else if (waiting) {
      pending.delete(data.id);
      waiting.resolve(data);
    }
  };
  const inPage = () => {
    const scope = {postMessage: (data) => queueMicrotask(() => answered({data}))};
    readerWorker(scope, createPageReader);
    return (message) => queueMicrotask(() => scope.onmessage({data: message}));
  };
  let send;
  try {
    const source = document.scripts[0].textContent + "\n(" + readerWorker.toString() + ")(self, createPageReader);\n";
    const worker = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
    let answering = false;
    worker.onmessage = (event) => {
      answering = true;
      answered(event);
    };
    worker.onerror = () => {
      if (!answering) {
        worker.terminate();
        send = inPage();
        pending.forEach(({message}) => send(message));
      }
    };
    send = (message, transfer) => worker.postMessage(message, transfer);
  } catch {
    send = inPage();
  }
  return (message, transfer = [], progress = null) => new Promise((resolve) => {
    const id = ++next;
    pending.set(id, {message: {...message, id}, resolve, progress});
    send({...message, id}, transfer);
  });
}

// What a question about a reading that a later one has replaced throws: what was being drawn
// of it is given up, for the later one is drawn in its place.
class Stale extends Error {}

// What a question about a file that can no longer be read (changed or removed since it was
// read) throws.
class Unreadable extends Error {}

// Asks the reader about the reading `of`; its answer.
async function ask(of, message) {
  const answer = await reader({...message, number: of.number});
  if (answer.stale) {
    throw new Stale();
  }
  if (answer.error === "unreadable") {
    throw new Unreadable();
  }
  return answer.answer;
}

function epochText() {
  const choice = $("epoch").value;
  return choice === "custom" ? $("epoch-ms").value.trim() : choice;
}

function scanning() {
  return $("scan").checked;
}

// What was read: its number of rows and of invalid ones, its timeline, and what was asked of
// it since: the texts of the rows described, the rows shown in each order, conversions, JSON.
function emptyReading() {
  return {number: 0, count: 0, invalid: 0, scan: false, timeline: null, wholeTimeline: null, details: new Map(),
    shown: new Map(), converted: new Map(), jsonLines: null, named: false, decoded: [], skipped: []};
}
let reading = emptyReading();
let readingNumber = 0;   // the latest reading asked for
let sourceBytes = null;  // the bytes read, when they came from the list or the fragment
let sourceFiles = null;  // the files read, so that a change of epoch or of --scan reads them again

const kLocalZone = 2;

// Reads `bytes` or `files` with the choices made; resolves to the reading, or to null when a
// later one was asked for meanwhile, or {error} for an epoch refused or a binary file.
async function readInput({bytes, files}, progress) {
  const number = ++readingNumber;
  const message = {type: "read", number, epoch: epochText(), scan: scanning(), ...(files ? {files} : {bytes})};
  const answer = await reader(message, [], progress);
  if (number !== readingNumber || answer.stale) {
    return null;
  }
  if (answer.error) {
    return {error: answer.error, nulOffset: answer.nulOffset};
  }
  return {...emptyReading(), ...answer.answer, number, scan: message.scan};
}

// Texts for the rows `indices` of the current reading: the --json line, its reading and the
// table's note, read again from their lines.
async function describe(indices) {
  const of = reading;
  const rows = [...new Set(indices)].filter((row) => !of.details.has(row));
  if (rows.length === 0) {
    return;
  }
  const answer = await ask(of, {type: "describe", rows});
  rows.forEach((row, n) => {
    const [json, note, shown, file] = answer[n];
    of.details.set(row, {json, reading: JSON.parse(json), note, shown, file});
  });
}

// The form of the "Convert to" column, as --to takes it; empty for no column.
function formText() {
  const choice = $("to").value;
  return choice === "typeid:" ? choice + $("to-prefix").value.trim() : choice;
}

// Every row's identifier in formText() ("" where it does not convert), as mintid-parse --to
// converts it; null for a form, or a layout, that the reader does not convert with. Worked out
// once for each reading and form.
async function conversions() {
  const of = reading;
  const form = formText();
  if (!of.converted.has(form)) {
    const answer = await ask(of, {type: "convert", form});
    of.converted.set(form, answer === null ? null : answer.split("\n").slice(0, of.count));
  }
  return of.converted.get(form);
}

// The reading as mintid-parse --json (or --scan --json) prints it, made when asked.
async function jsonLines() {
  const of = reading;
  of.jsonLines = of.jsonLines ?? await ask(of, {type: "jsonLines"});
  return of.jsonLines;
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
  // A narrow column wraps it between the date and the clock only: the offset keeps to the clock.
  return yearText(d.getFullYear()) + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " " +
    pad(d.getHours()) + ":" + pad(d.getMinutes()) + ":" + pad(d.getSeconds()) + fraction + "\u00a0" +
    (offset < 0 ? "-" : "+") + pad(Math.trunc(offset / 60)) + ":" + pad(offset % 60);
}

// ---- The table --------------------------------------------------------------------------

function cell(row, text, label, className) {
  const td = row.insertCell();
  td.textContent = text;
  td.dataset.label = label;
  if (className) {
    td.className = className;
  }
  return td;
}

// The rows the table shows, as indices into the reading: all, or the invalid ones, in input
// order or by time (identifiers without a time last, in input order); null for all in input
// order.
async function shownRows() {
  const of = reading;
  const byTime = $("order").value === "time";
  const onlyInvalid = $("only-invalid").checked;
  const key = byTime + " " + onlyInvalid;
  if (!of.shown.has(key)) {
    of.shown.set(key, of.count === 0 ? null : await ask(of, {type: "shownRows", byTime, onlyInvalid}));
  }
  return of.shown.get(key);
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
  const entry = reading.details.get(index);
  if (!entry) {
    return;
  }
  const what = entry.reading.kind === "invalid" ? "is invalid"
    : fieldsText(entry.json) || "holds nothing besides its time";
  $("row-fields").textContent = "#" + (index + 1) + "  " + entry.shown + "  " + what;
}

// The row under the pointer or the focus shows its fields.
function rowEntered(event) {
  const row = event.target.closest("tr[id^='row-']");
  if (row) {
    showFields(Number(row.id.slice(4)) - 1);
  }
}

// What the table shows: its rows, and whether it draws them all or those in view.
let table = {rows: null, length: 0, converted: null, columns: 0, drawn: null, rowHeight: 0, measured: false};

// The row shown `k`-th, and those from `first` to `last`.
const rowAt = (k) => table.rows ? table.rows[k] : k;
const rowsFrom = (first, last) => Array.from({length: last - first}, (_, n) => rowAt(first + n));

async function renderTable() {
  const rows = await shownRows();
  const converted = formText() !== "" ? await conversions() : null;
  const headings = ["#", ...(reading.named ? ["FILE"] : []), ...(reading.scan ? ["LINE", "COL"] : []), "ID", "KIND", "TIME", "UNTIL", "ZONE",
    "In your time zone", "NOTE", ...(converted ? [formText().toUpperCase()] : [])];
  const head = document.createElement("thead");
  const headRow = head.insertRow();
  for (const heading of headings) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = heading;
    headRow.appendChild(th);
  }
  $("readings").replaceChild(head, $("readings").tHead);
  const length = rows ? rows.length : reading.count;
  table = {rows, length, converted, columns: headings.length, drawn: null, rowHeight: table.rowHeight, measured: false};
  const frame = document.querySelector(".table-frame");
  frame.classList.toggle("in-view", length > kTableRowsDrawnWhole);
  frame.scrollTop = 0;
  await drawRows();
  return length;
}

// The rows from `first` to `last` (all, or those in view and a screenful either side), with
// rows of the height of those drawn standing in for the others, so that the scroll bar is
// the whole table's.
async function drawRows() {
  const {length} = table;
  const frame = document.querySelector(".table-frame");
  let first = 0;
  let last = length;
  if (length > kTableRowsDrawnWhole) {
    const height = table.rowHeight || kRowHeightGuess;
    const inView = Math.ceil(frame.clientHeight / height) + 1;
    first = Math.max(0, Math.floor(frame.scrollTop / height) - inView);
    last = Math.min(length, first + 3 * inView);
  }
  if (table.drawn && table.drawn[0] === first && table.drawn[1] === last) {
    return;
  }
  const drawing = table;
  const drawnRows = rowsFrom(first, last);
  await describe(drawnRows);
  if (drawing !== table) {
    return;
  }
  const body = document.createElement("tbody");
  const spacer = (count) => {
    if (count > 0) {
      const td = body.insertRow().insertCell();
      td.colSpan = table.columns;
      td.className = "spacer";
      td.style.height = count * (table.rowHeight || kRowHeightGuess) + "px";
    }
  };
  spacer(first);
  for (const index of drawnRows) {
    drawRow(body, index);
  }
  spacer(length - last);
  body.addEventListener("mouseover", rowEntered);
  body.addEventListener("focusin", rowEntered);
  $("readings").replaceChild(body, $("readings").tBodies[0]);
  table.drawn = [first, last];
  const drawn = body.querySelectorAll("tr[id]");
  if (drawn.length > 0 && length > kTableRowsDrawnWhole) {
    const measured = (drawn[drawn.length - 1].getBoundingClientRect().bottom - drawn[0].getBoundingClientRect().top) /
      drawn.length;
    // Once a table: rows of a phone's layout differ in height, and a second measure would
    // draw other rows again.
    if (!table.measured && measured > 0 && Math.abs(measured - table.rowHeight) > 0.5) {
      table.measured = true;
      table.rowHeight = measured;
      table.drawn = null;
      await drawRows();  // again, at the height measured
    }
  }
}

function drawRow(body, index) {
  const entry = reading.details.get(index);
  const r = entry.reading;
  const row = body.insertRow();
  row.id = "row-" + (index + 1);
  row.tabIndex = 0;
  row.className = r.kind === "invalid" ? "invalid" : "";
  cell(row, String(index + 1), "#");
  if (reading.named) {
    cell(row, entry.file, "FILE", "file").title = entry.file;
  }
  if (reading.scan) {
    cell(row, String(r.line), "LINE");
    cell(row, String(r.column), "COL");
  }
  cell(row, entry.shown, "ID", "id").title = entry.shown;
  cell(row, r.kind, "KIND");
  cell(row, r.time ?? "-", "TIME", "time");
  cell(row, r.until ?? "-", "UNTIL", "time");
  cell(row, r.zone ?? "-", "ZONE");
  cell(row, browserTime(r), "yours", "time yours");
  cell(row, r.error ?? entry.note, "NOTE", "note");
  if (table.converted) {
    cell(row, table.converted[index], formText(), "converted");
  }
}

let scrollPending = false;
function tableScrolled() {
  if (!scrollPending && table.length > kTableRowsDrawnWhole) {
    scrollPending = true;
    requestAnimationFrame(acting(() => {
      scrollPending = false;
      return drawRows();
    }));
  }
}

async function renderJsonLines() {
  const box = $("jsonl");
  box.textContent = reading.count <= kJsonLinesShown || $("jsonl-box").open ? await jsonLines() : "";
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
  const entry = reading.details.get(index);
  const row = $("row-" + (index + 1));
  if (row) {
    row.classList.add("highlight");
  }
  const r = entry.reading;
  $("mark-detail").textContent = "#" + (index + 1) + "  " + entry.shown + "  " + r.kind + "  " + r.time + " to " +
    r.until + " " + r.zone + "  " + entry.note;
  showFields(index);
}

// Whether the timeline shows every reading, or keeps to the bulk of them (the default).
let timelineWhole = false;

function showOutside(outside, total) {
  const note = $("timeline-outside");
  note.hidden = outside === 0 && !timelineWhole;
  $("timeline-outside-text").textContent = timelineWhole
    ? "Every identifier with a time is drawn."
    : outside + " of " + total + " identifiers with a time lie far from the rest and are not drawn.";
  $("timeline-whole").textContent = timelineWhole ? "Keep to the bulk" : "Show all";
  note.dataset.outside = String(timelineWhole ? 0 : outside);
}

// What the reader worked out for the timeline (page_timeline.hpp): the readings it keeps to,
// its axis, and its marks or its histogram's bins.
async function timelineSummary() {
  const of = reading;
  if (!timelineWhole) {
    return of.timeline;
  }
  of.wholeTimeline = of.wholeTimeline ?? await ask(of, {type: "timeline", whole: true});
  return of.wholeTimeline;
}

async function renderTimeline() {
  const summary = await timelineSummary();
  const histogram = summary !== null && summary.marks.length === 0 && summary.drawn > 0;
  if (summary !== null && !histogram) {
    await describe(summary.marks);  // the marks' titles
  }
  const frame = $("timeline");
  frame.textContent = "";
  $("mark-detail").textContent = "";
  // Drawn at the frame's own width, so that its text keeps its size on a narrow screen.
  const width = Math.max(frame.clientWidth, 280);
  if (summary === null || summary.timed === 0) {
    showOutside(0, 0);
    frame.textContent = "No identifier with a time.";
    return;
  }
  showOutside(summary.timed - summary.drawn, summary.timed);
  const {from, to} = summary;
  const x = (ms) => kLeft + (ms - from) / (to - from) * (width - kLeft - kRight);
  const narrow = width < kNarrow;
  const height = histogram ? 170 : narrow ? 150 : 130;
  const axisY = height - 30;
  const chart = svg("svg", {viewBox: `0 0 ${width} ${height}`, width, height, role: "group", id: "timeline-chart",
    "data-kind": histogram ? "histogram" : "marks", "aria-label": "Times of " + summary.drawn + " identifiers"}, frame);
  svg("line", {x1: kLeft, x2: width - kRight, y1: axisY, y2: axisY, class: "axis"}, chart);
  const {step, at} = ticks(from, to, Math.max(2, Math.floor(width / 120)));
  for (const t of at) {
    svg("line", {x1: x(t), x2: x(t), y1: axisY, y2: axisY + 5, class: "axis"}, chart);
    svg("text", {x: x(t), y: axisY + 18, "text-anchor": "middle"}, chart).textContent = tickLabel(t, step);
  }
  if (histogram) {
    drawHistogram(chart, summary, x, axisY);
  } else {
    drawMarks(chart, summary, x, axisY, narrow ? 8 : 5);
  }
}

// Marks of `radius` (half a bar's height) in three lanes above the axis. The longest spans
// are drawn first, so that a second's bar never covers the millisecond points within it.
function drawMarks(chart, {marks, starts, untils, zones}, x, axisY, radius) {
  const gap = 2 * radius + 10;
  const lanes = [axisY - 20 - 2 * gap, axisY - 20 - gap, axisY - 20];
  const order = marks.map((_, n) => n).sort((a, b) => (untils[b] - starts[b]) - (untils[a] - starts[a]));
  for (const n of order) {
    const index = marks[n];
    const zone = zones[n] === kLocalZone ? "local" : "utc";
    const y = lanes[n % lanes.length];
    const width = x(untils[n]) - x(starts[n]);
    const title = "#" + (index + 1) + " " + reading.details.get(index).shown;
    const mark = width >= 4
      ? svg("rect", {x: x(starts[n]), y: y - radius, width, height: 2 * radius, rx: 2, class: "mark bar " + zone}, chart)
      : svg("circle", {cx: x(starts[n]), cy: y, r: radius, class: "mark point " + zone}, chart);
    mark.setAttribute("tabindex", "0");
    mark.setAttribute("data-row", String(index + 1));
    mark.setAttribute("aria-label", title);
    svg("title", {}, mark).textContent = title;
    mark.addEventListener("mouseenter", () => highlight(index));
    mark.addEventListener("focus", () => highlight(index));
  }
}

// The bins the reader counted, a bar for each zone.
function drawHistogram(chart, {from, to, utcBins, localBins}, x, axisY) {
  const bins = utcBins.length;
  const width = (to - from) / bins;
  const counts = {utc: utcBins, local: localBins};
  let most = 0;
  for (let i = 0; i < bins; ++i) most = Math.max(most, utcBins[i] + localBins[i]);
  const scale = (axisY - 20) / most;
  // The count axis: the tallest bin's count and its half, as lines across the chart.
  for (const count of most >= 2 ? [most, Math.round(most / 2)] : [most]) {
    const y = axisY - count * scale;
    svg("line", {x1: kLeft, x2: x(to), y1: y, y2: y, class: "grid"}, chart);
    svg("text", {x: kLeft + 2, y: y - 3, class: "count", "data-axis-count": String(count)}, chart).textContent =
      count.toLocaleString("en-US") + (count === most ? " identifiers" : "");
  }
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

// ---- Showing a reading ------------------------------------------------------------------

// The page is busy from an action until what it changed is drawn again; the tests wait for
// the body's data-busy to go.
let actions = 0;
function acting(action) {
  return async (...args) => {
    actions += 1;
    document.body.dataset.busy = "true";
    try {
      await action(...args);
    } catch (error) {
      if (error instanceof Unreadable) {
        $("status").textContent = "The file read can no longer be read (it was changed or removed since): " +
          "choose it again.";
      } else if (!(error instanceof Stale)) {
        throw error;
      }
    } finally {
      actions -= 1;
      if (actions === 0) {
        delete document.body.dataset.busy;
      }
    }
  };
}

async function show() {
  // The timeline first: it reads its frame's width, which would otherwise make the browser
  // lay out the new table there and then rather than once afterwards.
  await renderTimeline();
  const rows = await renderTable();
  await renderJsonLines();
  const {invalid} = reading;
  let conversion = "";
  if (formText() !== "") {
    const all = await conversions();
    conversion = all === null ? " Nothing is converted: a TypeID prefix has 1 to 63 of a-z and _, a letter first " +
      "and last, and Snowflakes convert with one layout chosen, not all."
      : " " + all.filter((text) => text !== "").length + " converted to " + formText() + ".";
  }
  $("copy-converted").hidden = formText() === "";
  $("status").textContent = reading.count + " identifiers" + (reading.scan ? " found" : "") + ", " + invalid +
    " invalid" + ($("only-invalid").checked ? "; the table shows the " + rows : "") + "." + conversion;
}

const kUtf16Status = "This text is UTF-16, which the reader does not read: save it as UTF-8 " +
  "(or convert it: iconv -f UTF-16 -t UTF-8 FILE) and read it again.";

// Shows what a reading of the whole input came to: its rows, or why there are none. False
// when a later reading took its place.
async function showFound(found) {
  if (found === null) {
    return false;
  }
  reading = found.error ? emptyReading() : found;
  await show();
  if (found.error === "epoch") {
    $("status").textContent = "The Snowflake layout must be an epoch in Unix milliseconds from 0 to " +
      "8640000000000000, or EPOCH_MS:SHIFT:UNIT_MS with SHIFT from 1 to 63 and UNIT_MS at least 1.";
  } else if (found.error === "utf16") {
    $("status").textContent = kUtf16Status;
  } else if (found.error === "binary") {
    // As the command refuses it: the lines of a binary file are no identifiers.
    $("status").textContent = "This file is binary (a NUL byte at offset " + found.nulOffset + "): tick \"Find " +
      "identifiers inside lines\" to find the identifiers inside it.";
  }
  return !found.error;
}

async function readAll(bytes) {
  await showFound(await readInput({bytes: bytes.slice()}));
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
  sourceFiles = null;
  $("ids").value = decoder.decode(sourceBytes);
  return readAll(sourceBytes);
}

let editTimer = 0;
function listEdited() {
  clearTimeout(editTimer);
  editTimer = setTimeout(acting(async () => {
    sourceBytes = null;
    const text = $("ids").value;
    const read = readAll(encoder.encode(text));
    sourceFiles = null;
    const fragment = fragmentOfText(text);
    history.replaceState(null, "", location.pathname + location.search +
      (fragment.length <= kFragmentLimit ? "#" + fragment : ""));
    await read;
  }), 150);
}

// A new epoch or --scan reads again what was read: the list, or the file.
function choicesChanged() {
  $("epoch-ms").hidden = $("epoch").value !== "custom";
  writeChoicesToAddress();
  return sourceFiles ? readFiles(sourceFiles, false) : readAll(sourceBytes ?? encoder.encode($("ids").value));
}

const sizeText = (bytes) => bytes / 1e6 < 0.1 ? bytes + " bytes" : (bytes / 1e6).toFixed(1) + " MB";

// Files are read by the reader's worker, a block at a time, one after another, each row
// naming its file where there are several; the page says how far it has got. Files just
// dropped or chosen are scanned for identifiers inside their lines (logs), unless the choice
// is taken back.
async function readFiles(files, fresh = true) {
  if (fresh) {
    $("scan").checked = true;
    writeChoicesToAddress();
  }
  sourceFiles = files;
  // Until the answer comes, nothing of the last reading is shown as if it were this one's.
  const what = files.length === 1 ? files[0].name : files.length + " files";
  $("status").textContent = "Reading " + what + " (" + sizeText(files.reduce((sum, f) => sum + f.size, 0)) + ")…";
  $("timeline").textContent = "Reading " + what + "…";
  $("mark-detail").textContent = "";
  const progress = (count) => {
    $("status").textContent = "Reading " + what + ": " + count + " identifiers so far.";
  };
  const found = await readInput({files}, progress);
  if (found && !found.error) {
    sourceBytes = null;
    $("ids").value = "";
    history.replaceState(null, "", location.pathname + location.search);
  }
  if (await showFound(found)) {
    // A file in UTF-16 is decoded as a browser decodes it; a binary one among several is
    // skipped, as the command skips one in a folder.
    const decoded = (name) => found.decoded.includes(name) ? ", decoded from UTF-16" : "";
    const skipped = found.skipped.map(({name, nulOffset}) => " Skipped " + name + ": binary (a NUL byte at offset " +
      nulOffset + "); tick \"Find identifiers inside lines\" to find the identifiers inside it.").join("");
    $("status").textContent += (files.length === 1 ? " Read from " + files[0].name + decoded(files[0].name)
      : " Read from " + files.map((f) => f.name + decoded(f.name)).join(", ")) + " (not kept in the address)." + skipped;
  }
}

// Another form needs no new reading: the column is worked out again.
function formChanged() {
  $("to-prefix").hidden = $("to").value !== "typeid:";
  writeChoicesToAddress();
  return show();
}

// The conversions, one a line in the rows' order, as mintid-parse --to prints them.
async function copyConversions() {
  const all = (await conversions()) ?? [];
  await copyText(all.map((text) => text + "\n").join(""));
  $("status").textContent = all.length + " lines of conversions copied.";
}

async function copyJsonLines() {
  await copyText(await jsonLines());
  $("status").textContent = reading.count + " JSON lines copied.";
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

// A benchmark: with ?benchmark in the address, the next file chosen is read with the
// address's choices (--scan only with scan=1) and timed: #status then holds the seconds until
// its table and timeline were drawn, and the longest the page kept a key press waiting
// meanwhile, the longest delay of a timer set every 10 ms (bench/web_bench.py reads them).
async function benchmark(file) {
  let longest = 0;
  let due = performance.now() + 10;
  const timer = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - due);
    due = now + 10;
  }, 10);
  const started = performance.now();
  await readFiles([file], false);
  const seconds = (performance.now() - started) / 1000;
  clearInterval(timer);
  const status = $("status");
  status.dataset.rows = String(reading.count);
  status.dataset.seconds = seconds.toFixed(3);
  status.dataset.longestPauseMs = longest.toFixed(0);
  status.dataset.readerSeconds = (reading.readMs / 1000).toFixed(3);
  status.textContent = "benchmark: " + file.name + " in " + seconds.toFixed(3) + " s, " + reading.count +
    " rows; the page paused at most " + longest.toFixed(0) + " ms";
}

// ---- Making ----------------------------------------------------------------------------

const kMostMade = 10000;
let made = "";  // the identifiers made last, each ended by a LF

// New identifiers of the kind chosen, as many as asked (1 to 10,000), now or at the time given:
// they become the list, and the list is read.
async function makeIdentifiers() {
  const count = Number($("make-count").value);
  if (!Number.isInteger(count) || count < 1 || count > kMostMade) {
    $("status").textContent = "Make 1 to " + kMostMade + " identifiers at a time.";
    return;
  }
  const kind = $("make-kind").value;
  const epoch = kind === "snowflake" ? epochText() : "";
  if (kind === "snowflake" && (epoch === "" || epoch === "all")) {
    $("status").textContent = "Snowflakes are made in one layout: choose it under Snowflake layout above.";
    return;
  }
  const answer = await reader({type: "make", kind, count, at: $("make-at").value.trim(), epoch});
  if (answer.answer === null) {
    $("status").textContent = "None made: " + answer.refused + ".";
    return;
  }
  made = answer.answer;
  $("copy-made").hidden = false;
  $("ids").value = made.slice(0, -1);
  $("scan").checked = false;
  writeChoicesToAddress();
  sourceBytes = null;
  sourceFiles = null;
  await readAll(encoder.encode($("ids").value));
  const fragment = fragmentOfText($("ids").value);
  history.replaceState(null, "", location.pathname + location.search +
    (fragment.length <= kFragmentLimit ? "#" + fragment : ""));
  $("status").textContent = count + " made: " + $("status").textContent;
}

async function copyMade() {
  await copyText(made);
  $("status").textContent = made.split("\n").length - 1 + " identifiers copied.";
}

// The page's content policy lets nothing reach the network; any attempt is counted on the
// page, where the tests look for it.
let blocked = 0;
document.addEventListener("securitypolicyviolation", () => {
  blocked += 1;
  document.body.dataset.blocked = String(blocked);
});

async function start() {
  reader = startReader();
  $("ids").addEventListener("input", listEdited);
  $("epoch").addEventListener("change", acting(choicesChanged));
  $("epoch-ms").addEventListener("input", acting(choicesChanged));
  $("scan").addEventListener("change", acting(choicesChanged));
  $("only-invalid").addEventListener("change", acting(show));
  $("order").addEventListener("change", acting(show));
  document.querySelector(".table-frame").addEventListener("scroll", tableScrolled);
  let resizeTimer = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(acting(renderTimeline), 100);
  });
  const query = new URLSearchParams(location.search);
  const filesChosen = acting(query.has("benchmark") ? (files) => benchmark(files[0]) : readFiles);
  $("file").addEventListener("change", (e) => { if (e.target.files.length > 0) filesChosen([...e.target.files]); });
  $("copy-json").addEventListener("click", acting(copyJsonLines));
  $("copy-converted").addEventListener("click", acting(copyConversions));
  $("make").addEventListener("click", acting(makeIdentifiers));
  $("copy-made").addEventListener("click", acting(copyMade));
  $("to").addEventListener("change", acting(formChanged));
  $("to-prefix").addEventListener("input", acting(formChanged));
  $("jsonl-box").addEventListener("toggle", acting(renderJsonLines));
  $("timeline-whole").addEventListener("click", acting(() => {
    timelineWhole = !timelineWhole;
    return renderTimeline();
  }));
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length > 0) acting(readFiles)([...e.dataTransfer.files]);
  });
  window.addEventListener("hashchange", acting(readFragment));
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
  await acting(readFragment)();
  document.body.dataset.ready = "true";
}

start();
