// Types of the npm package mintid: mintid-parse's reader in WebAssembly.

/** A Snowflake layout as mintid-parse --snowflake takes it: twitter, discord, instagram,
 * threads, mastodon, sony, sonyflake, linkedin, EPOCH_MS or EPOCH_MS:SHIFT:UNIT_MS. */
export interface ReadOptions {
  snowflake?: string | null;
}

export interface ScanOptions extends ReadOptions {
  /** The kinds to look for, as mintid-parse --kinds takes them: one string of names
   * separated by commas, or the names. */
  kinds?: string | Iterable<string> | null;
}

/** The keys of mintid-parse --json's object that a reading and a scan's find share. */
interface Parsed {
  id: string;
  kind: string;
  time: string | null;
  until: string | null;
  zone: "UTC" | "local" | null;
  version: number | null;
  variant: string | null;
  fields: Record<string, number | boolean | string> | null;
}

/** What mintid-parse --json prints for one identifier, with the span in nanoseconds. */
export interface Reading extends Parsed {
  error: string | null;
  warning: string | null;
  /** The start of the span in nanoseconds since 1970 (a local time's in its own calendar). */
  timeNs: bigint | null;
  /** The end of the span, excluded. */
  untilNs: bigint | null;
}

/** One identifier a scan found, as mintid-parse --scan --json gives it. */
export interface Found extends Parsed {
  /** The line, from 1. */
  line: number;
  /** The byte of the line's UTF-8 where the identifier starts, from 1. */
  column: number;
  error: null;
  warning: null;
}

/** Reads one identifier; junk reads as kind "invalid". Null for null or undefined. */
export function read(id: unknown, options?: ReadOptions): Reading | null;
export function readMany(ids: Iterable<unknown>, options?: ReadOptions): (Reading | null)[];
/** The identifiers inside a text. */
export function scan(text: string, options?: ScanOptions): Found[];
/** What a scan finds, a column each: row i is id[i], line[i], column[i]... */
export interface FoundColumns {
  id: string[];
  /** The line, from 1. */
  line: Uint32Array;
  /** The byte of the line's UTF-8 where the identifier starts, from 1. */
  column: Uint32Array;
  kind: string[];
  /** The start of the span in Unix milliseconds; NaN where there is none (and for local times). */
  timeMs: Float64Array;
  /** The end of the span, excluded. */
  untilMs: Float64Array;
}
/** What `scan` finds, as columns: many times faster on a large text. */
export function scanColumns(text: string, options?: ScanOptions): FoundColumns;
/** The lowest identifier of `kind` whose span holds `at`; null where none does. */
export function lowest(kind: string, at: Date | number | string, options?: ReadOptions): string | null;
/** `id` in the form `to`, as mintid-parse --to gives it; null where it does not convert. */
export function convert(id: unknown, to: string, options?: ReadOptions): string | null;
/** The start of each span in Unix milliseconds; NaN where there is none (and for local times). */
export function timesMs(ids: Iterable<unknown>, options?: ReadOptions): Float64Array;
/** Each identifier's kind, "invalid" for junk, null for null or undefined. */
export function kinds(ids: Iterable<unknown>, options?: ReadOptions): (string | null)[];

/** What a new identifier is made at, and a Snowflake's layout and worker. */
export interface NewOptions {
  /** The time it bears instead of the clock's: a Date, Unix milliseconds, or RFC 3339 text. */
  at?: Date | number | string | null;
  /** The Snowflake layout of kind "snowflake": twitter, discord, instagram, mastodon, sony, EPOCH_MS[:SHIFT:UNIT_MS]. */
  snowflake?: string | null;
  /** The Snowflake's worker; a random one, the same for the module, by default. */
  worker?: number | null;
}

/** A new identifier of `kind` (uuid7 by default; uuid, uuid6, uuid1, ulid, typeid, typeid:PREFIX,
 * ksuid, objectid, xid, scru128, tsid, tid, snowflake, pushid, xray, datadog, w3c), greater
 * than the one before made in this module. RangeError for a kind, layout, worker or time refused. */
export function newId(kind?: string, options?: NewOptions): string;
/** `n` new identifiers of `kind`, in order, in one call. */
export function newIds(kind: string, n: number, options?: NewOptions): string[];
