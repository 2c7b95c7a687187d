// The ES module's reader (createMintidReader above, whose module holds the WebAssembly),
// compiled asynchronously as the module is imported. Random bytes come from
// crypto.getRandomValues: the global one, or Node's webcrypto where a runtime has no global
// crypto (Node 18).
const webcrypto = globalThis.crypto?.getRandomValues ? globalThis.crypto : (await import("node:crypto")).webcrypto;
const reader = await createMintidReader({ mintidGetRandomValues: (view) => webcrypto.getRandomValues(view) });
