// Writes family_vectors.tsv: identifiers of each family made by its reference library on the
// npm registry, with the time that library reads out of them and, where the fourth column is
// not '-', the other parts it reads (or was given), as mintid-parse --fields prints them. Run
// once by hand, from a folder where
//   npm install ulid ksuid bson typeid-js xid-ts @sapphire/snowflake @atproto/common-web \
//     tsid-ts firebase-key cuid scru128
// has been run:
//   node make_family_vectors.mjs > family_vectors.tsv
// The tests read the committed output and never need the network.
import { createRequire } from 'node:module';
const require = createRequire(process.cwd() + '/');
const { ulid, decodeTime } = require('ulid');
const KSUID = require('ksuid');
const { ObjectId } = require('bson');
const { TypeID } = require('typeid-js');
const { Xid } = await import(require.resolve('xid-ts'));
const { DiscordSnowflake, TwitterSnowflake } = require('@sapphire/snowflake');
const { Snowflake } = require('@sapphire/snowflake');
const { TID } = require('@atproto/common-web');
const { TSID, TSIDGenerator } = require('tsid-ts');
const firebaseKey = require('firebase-key');
const { Scru128Id } = require('scru128');

// A fixed pseudo-random sequence, so that running again gives the same file.
let state = 0x2545F491;
function bytes(n) {
  const out = new Uint8Array(n);
  for (let i = 0; i < n; i++) {
    state ^= state << 13; state ^= state >>> 17; state ^= state << 5; state >>>= 0;
    out[i] = state & 0xff;
  }
  return out;
}
const prng = () => bytes(1)[0] / 256;
const iso = (ms) => new Date(Number(ms)).toISOString();
const rows = [];
const row = (kind, id, time, extra = '-') => rows.push([kind, id, time, extra].join('\t'));

// ULID: ulid(0) would take the current time, so time 0 is left to the unit tests.
for (const ms of [1, 1469922850259, 1700000000123, 2 ** 48 - 1, 253402300799999]) {
  const id = ulid(ms, prng);
  row('ulid', id, iso(decodeTime(id)));
  row('ulid', id.toLowerCase(), iso(decodeTime(id)));
}

// KSUID: from its parts; `date` is the library's reading.
for (const s of [1400000000, 1507608047, 1700000000, 1400000000 + 2 ** 32 - 1]) {
  for (const payload of [Buffer.alloc(16), Buffer.alloc(16, 0xff), Buffer.from(bytes(16))]) {
    const k = KSUID.fromParts(s * 1000, payload);
    row('ksuid', k.string, k.date.toISOString());
  }
}

// ObjectId: 12 bytes whose first four are the seconds; getTimestamp() is the library's reading.
for (const s of [0, 1, 1350508407, 2 ** 31, 2 ** 32 - 1]) {
  const b = Buffer.from(bytes(12));
  b.writeUInt32BE(s, 0);
  const o = new ObjectId(b);
  row('objectid', o.toHexString(), o.getTimestamp().toISOString());
  row('objectid', o.toHexString().toUpperCase(), o.getTimestamp().toISOString());
}

// xid: the same layout of 12 bytes, in base32hex.
for (const s of [0, 1, 1300816219, 2 ** 31, 2 ** 32 - 1]) {
  for (const last of [0x00, 0x01, 0xfe, 0xff]) {
    const b = bytes(12);
    new DataView(b.buffer).setUint32(0, s);
    b[11] = last;
    const x = Xid.fromValue(b);
    row('xid', x.toString(), iso(x.timestamp() * 1000));
  }
}

// TypeID: UUIDs of several versions under prefixes; the fourth column is the UUID inside.
const uuids = ['01890a5d-ac96-774b-bcce-b302099a8057', '00000000-0000-0000-0000-000000000000',
  'ffffffff-ffff-ffff-ffff-ffffffffffff', '017f22e2-79b0-7cc3-98c4-dc0c0c07398f',
  '919108f7-52d1-4320-9bac-f847db4148a8', 'c232ab00-9414-11ec-b3c8-9f6bdeced846',
  '1ec9414c-232a-6b00-b3c8-9f6bdeced846', 'ffffffff-ffff-7fff-bfff-ffffffffffff'];
for (const [i, u] of uuids.entries()) {
  const prefix = ['user', 'a', 'post_comment', 'x'.repeat(63)][i % 4];
  const t = TypeID.fromUUID(prefix, u);
  row('typeid', t.toString(), '-', t.toUUID());
}

// Snowflakes: deconstruct() is exact (timestampFrom goes through a float).
for (const [name, lib] of [['discord', DiscordSnowflake], ['twitter', TwitterSnowflake]]) {
  const epoch = Number(lib.epoch);
  const ids = [0n, 1n, (1n << 22n) - 1n, 1n << 22n, 175928847299117063n, 1212479452145082368n, (1n << 64n) - 1n];
  for (const ms of [epoch + 1, 1700000000123, 1893456000999]) {
    ids.push(lib.generate({ timestamp: ms, increment: BigInt(bytes(1)[0]), workerId: 7n, processId: 3n }));
  }
  for (const id of ids) {
    row('snowflake:' + name, id.toString(), iso(lib.deconstruct(id).timestamp));
  }
}

// Bluesky TIDs: TID.fromTime writes the microseconds unpadded, so they start at 32^10 (11
// characters); timestamp() and clockid() are the library's readings.
const isoMicro = (us) => iso(Math.floor(us / 1000)).replace('Z', String(us % 1000).padStart(3, '0') + 'Z');
for (const us of [32 ** 10, 1688137381887007, 1700000000123456, 2 ** 53 - 1]) {
  for (const clockid of [0, 6, 1023, bytes(1)[0]]) {
    const t = TID.fromTime(us, clockid);
    if (/[a-z]/.test(t.toString())) {  // thirteen digits alone are a number, not a TID
      row('tid', t.toString(), isoMicro(t.timestamp()), `clock_id=${t.clockid()}`);
    }
  }
}

// TSIDs: from their number, and from the library's generator with its clock held;
// `timestamp` (Unix milliseconds) and `random` (node and counter) are its readings.
const tsids = [];
for (const ms of [0n, 1n, 156780364456n, (1n << 42n) - 1n]) {
  for (const random of [0n, (1n << 22n) - 1n, BigInt(bytes(1)[0]) << 11n]) {
    tsids.push(new TSID(ms << 22n | random));
  }
}
const realGetTime = Date.prototype.getTime;
const holdingTheClock = (ms, make) => {
  Date.prototype.getTime = () => ms;
  try {
    return make();
  } finally {
    Date.prototype.getTime = realGetTime;
  }
};
// The generator reads the clock when made too, and never goes back before that reading.
const tsidGenerator = holdingTheClock(1733617164455,
  () => new TSIDGenerator(5, 10, undefined, (n) => BigInt(bytes(1)[0]) & ((1n << BigInt(n)) - 1n)));
for (const ms of [1733617164456, 1893456000999]) {
  tsids.push(holdingTheClock(ms, () => tsidGenerator.create()));
}
// Thirteen digits alone keep the rules of digits (a number, not a TSID), so those are left out.
for (const t of tsids.filter((t) => /[A-Z]/.test(t.toString()))) {
  row('tsid', t.toString(), iso(t.timestamp), `node_and_counter=${t.random}`);
}

// Firebase push IDs: the lowest, the highest and a random key of each time (Math.random, which
// the library draws from, made repeatable); date() is the library's reading. Keys made from
// 2^42 ms on (2109) no longer begin with '-'.
const realRandom = Math.random;
Math.random = prng;
for (const ms of [0, 1, 1736094789965, 2 ** 42 - 1]) {
  for (const as of ['min', 'max', 'random']) {
    const k = firebaseKey.key(ms, as);
    row('pushid', k, firebaseKey.date(k).toISOString());
  }
}
Math.random = realRandom;

// CUIDs: the library has no reader, so the time is its clock, held, and the counter and
// fingerprint those it was made with (a fixed process id and host name, so that the
// fingerprint repeats). Its base-36 time has 8 characters from 36^7 ms on.
const os = require('os');
const crypto = require('crypto');
Object.defineProperty(process, 'pid', { value: 4242 });
os.hostname = () => 'mintid-vectors';
crypto.randomBytes = (n) => Buffer.from(bytes(n));
const cuid = require('cuid');
const fingerprint = require('cuid/lib/fingerprint.js')();
let cuidCount = 0;
for (const ms of [36 ** 7, 1732561908252, 36 ** 8 - 1]) {
  for (let i = 0; i < 2; i++) {
    row('cuid', holdingTheClock(ms, cuid), iso(ms), `counter=${cuidCount++} fingerprint=${fingerprint}`);
  }
}

// SCRU128: from its fields; the library writes lower case, and reads either.
for (const ms of [0, 1, 1732583098904, 2 ** 48 - 1]) {
  for (const [hi, lo, entropy] of [[0, 0, 0], [2 ** 24 - 1, 2 ** 24 - 1, 2 ** 32 - 1],
    [bytes(1)[0] << 16, bytes(1)[0], (bytes(1)[0] * 2 ** 24) + 12345]]) {
    const id = Scru128Id.fromFields(ms, hi, lo, entropy);
    const fields = `counter_hi=${id.counterHi} counter_lo=${id.counterLo} entropy=${id.entropy}`;
    row('scru128', id.toString(), iso(id.timestamp), fields);
    row('scru128', id.toString().toUpperCase(), iso(id.timestamp), fields);
  }
}

// LinkedIn's layout is Twitter's from the Unix epoch: the same library with epoch 0. Its
// deconstruct() reads the low 22 bits as worker, process and increment.
const unixSnowflake = new Snowflake(0n);
for (const ms of [1n, 1730180450565n, (1n << 41n) + 12345n]) {
  const id = unixSnowflake.generate({ timestamp: ms, increment: BigInt(bytes(1)[0]), workerId: 7n, processId: 3n });
  const d = unixSnowflake.deconstruct(id);
  row('snowflake:linkedin', id.toString(), iso(d.timestamp),
    `layout=linkedin low_bits=${(d.workerId << 17n) | (d.processId << 12n) | d.increment}`);
}

process.stdout.write('# kind\tid\ttime (ISO 8601, ms; TIDs µs)\tUUID inside, or the other parts\n' +
  rows.join('\n') + '\n');
