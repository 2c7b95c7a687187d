// Writes family_vectors.tsv: identifiers of each family made by its reference library on the
// npm registry, with the time that library reads out of them. Run once by hand, from a folder
// where `npm install ulid ksuid bson typeid-js xid-ts @sapphire/snowflake` has been run:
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

process.stdout.write('# kind\tid\ttime (ISO 8601, ms)\tUUID inside\n' + rows.join('\n') + '\n');
