// Companion of decode-archive.js for many candidates: decodes the archives in the order
// given and prints, for the first one the official decoder extracts without an error, the
// same JSON object as decode-archive.js with "index" (its place in the list) added;
// {"index":-1} when none passes.
// usage: node first-accepted.js <password or ""> <archive>...
const fs = require('fs');
const crypto = require('crypto');
const { createExtractorFromData } = require('node-unrar-js');

async function main() {
  const [password, ...archives] = process.argv.slice(2);
  for (let index = 0; index < archives.length; index++) {
    const data = Uint8Array.from(fs.readFileSync(archives[index])).buffer;
    try {
      const extractor = await createExtractorFromData({ data, password: password || undefined });
      const entries = [];
      for (const file of extractor.extract().files) {
        const h = file.fileHeader;
        entries.push({
          name: h.name,
          directory: h.flags.directory,
          size: h.unpSize,
          sha256: h.flags.directory ? null
            : crypto.createHash('sha256').update(file.extraction || new Uint8Array()).digest('hex'),
        });
      }
      process.stdout.write(JSON.stringify({ index, entries, error: null }) + '\n');
      return;
    } catch (e) {
      // the next candidate
    }
  }
  process.stdout.write('{"index":-1}\n');
}

main();
