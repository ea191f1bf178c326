// Independent check used by the RAR tests: decodes an archive with node-unrar-js (the
// official decoder compiled to WebAssembly) and prints one JSON object:
// {"entries":[{"name","directory","size","sha256"}],"error":null|text}
// usage: node decode-archive.js <archive> [password]
const fs = require('fs');
const crypto = require('crypto');
const { createExtractorFromData } = require('node-unrar-js');

async function main() {
  const [archive, password] = process.argv.slice(2);
  const data = Uint8Array.from(fs.readFileSync(archive)).buffer;
  const result = { entries: [], error: null };
  try {
    const extractor = await createExtractorFromData({ data, password: password || undefined });
    const extracted = extractor.extract();
    for (const file of extracted.files) {
      const h = file.fileHeader;
      result.entries.push({
        name: h.name,
        directory: h.flags.directory,
        size: h.unpSize,
        sha256: h.flags.directory ? null
          : crypto.createHash('sha256').update(file.extraction || new Uint8Array()).digest('hex'),
      });
    }
  } catch (e) {
    result.error = String(e && e.reason ? e.reason : e.message || e);
  }
  process.stdout.write(JSON.stringify(result) + '\n');
}

main();
