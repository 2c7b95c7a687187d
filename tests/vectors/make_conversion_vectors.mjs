// Writes the library half of conversion_vectors.tsv: FORM, a given identifier, and what the
// reference library on the npm registry makes of it in that form (ULID <-> UUID, TypeID,
// xid <-> ObjectId). Run once by hand, from a folder where
//   npm install ulid@3.0.2 typeid-js@1.2.0 xid-ts bson
// has been run:
//   node make_conversion_vectors.mjs >> conversion_vectors.tsv
// The tests read the committed output and never need the network.
import { createRequire } from 'node:module';
const require = createRequire(process.cwd() + '/');
const { ulidToUUID, uuidToULID } = require('ulid');
const { TypeID } = require('typeid-js');
const { Xid } = await import(require.resolve('xid-ts'));
const { ObjectId } = require('bson');

// A fixed pseudo-random sequence, so that running again gives the same file.
let state = 0x1D872B41;
function bytes(n) {
  const out = new Uint8Array(n);
  for (let i = 0; i < n; i++) {
    state ^= state << 13; state ^= state >>> 17; state ^= state << 5; state >>>= 0;
    out[i] = state & 0xff;
  }
  return out;
}
const hex = (b) => Buffer.from(b).toString('hex');
const uuidOf = (b) => { const h = hex(b); return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`; };
const row = (form, given, result) => console.log([form, given, result].join('\t'));

const uuids = ['00000000-0000-0000-0000-000000000000', 'ffffffff-ffff-ffff-ffff-ffffffffffff',
  '018e3f68-8c00-7000-8000-000000000000'];
for (let i = 0; i < 6; i++) {
  const b = bytes(16);
  // Versions 7 and 4: the uuid package under typeid-js takes no other.
  b[6] = (i % 2 === 0 ? 0x70 : 0x40) | (b[6] & 0x0f);
  b[8] = 0x80 | (b[8] & 0x3f);
  uuids.push(uuidOf(b));
}
for (const uuid of uuids) {
  const ulid = uuidToULID(uuid);
  row('ulid', uuid, ulid);
  row('uuid', ulid, ulidToUUID(ulid).toLowerCase());
  const typeid = TypeID.fromUUID('user', uuid).toString();
  row('typeid:user', uuid, typeid);
  row('typeid', uuid, TypeID.fromUUID('', uuid).toString());
  row('uuid', typeid, TypeID.fromString(typeid).toUUID());
  row('typeid:user', ulid, typeid);
}
for (let i = 0; i < 6; i++) {
  const b = bytes(12);
  const xid = new Xid(b).toString();
  const objectid = new ObjectId(Buffer.from(b)).toHexString();
  row('xid', objectid, xid);
  row('objectid', xid, objectid);
  row('hex', xid, hex(Xid.parse(xid).toBytes()));
}
