// The CommonJS module's reader, for Node's require(): createMintidReader above is built to
// compile its WebAssembly synchronously, so the object it is given is the whole reader when
// it returns. Random bytes as the ES module's.
const webcrypto = globalThis.crypto?.getRandomValues ? globalThis.crypto : require("node:crypto").webcrypto;
const reader = { mintidGetRandomValues: (view) => webcrypto.getRandomValues(view) };
createMintidReader(reader);
