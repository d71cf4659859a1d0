// ZIP archives, small: writing stores the files as they are; reading takes stored and
// deflated entries (the browser's DecompressionStream inflates).
'use strict';

const RunewardZip = (() => {
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  // A date as MS-DOS keeps it in an archive: [time, date] in local time.
  function dosDateTime(when) {
    const d = when instanceof Date && !isNaN(when) && when.getFullYear() >= 1980 ? when : new Date();
    return [(d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1),
            ((d.getFullYear() - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate()];
  }

  // files: [name, Uint8Array, Date] (the date of the last change; now when there is
  // none); names use '/'. Gives the archive's bytes.
  function write(files) {
    const encoder = new TextEncoder();
    const parts = [];
    const central = [];
    let offset = 0;
    for (const [name, bytes, changed] of files) {
      const nameBytes = encoder.encode(name);
      const crc = crc32(bytes);
      const [time, date] = dosDateTime(changed);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 20, true);       // version needed: 2.0
      local.setUint16(6, 0x0800, true);   // names in UTF-8
      local.setUint16(8, 0, true);        // stored
      local.setUint16(10, time, true);
      local.setUint16(12, date, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, bytes.length, true);
      local.setUint32(22, bytes.length, true);
      local.setUint16(26, nameBytes.length, true);
      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 20, true);
      entry.setUint16(8, 0x0800, true);
      entry.setUint16(12, time, true);
      entry.setUint16(14, date, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, bytes.length, true);
      entry.setUint32(24, bytes.length, true);
      entry.setUint16(28, nameBytes.length, true);
      entry.setUint32(42, offset, true);
      parts.push(new Uint8Array(local.buffer), nameBytes, bytes);
      central.push(new Uint8Array(entry.buffer), nameBytes);
      offset += 30 + nameBytes.length + bytes.length;
    }
    const centralSize = central.reduce((n, part) => n + part.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    const all = [...parts, ...central, new Uint8Array(end.buffer)];
    const out = new Uint8Array(all.reduce((n, part) => n + part.length, 0));
    let at = 0;
    for (const part of all) { out.set(part, at); at += part.length; }
    return out;
  }

  async function inflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Gives [name, Uint8Array] pairs of the archive's files (folders left out). Throws on
  // what is not a ZIP, on a damaged entry and on other methods than stored and deflated.
  async function read(zip) {
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    let end = -1;
    for (let i = zip.length - 22; i >= Math.max(0, zip.length - 22 - 65535); --i) {
      if (view.getUint32(i, true) === 0x06054b50) { end = i; break; }
    }
    if (end < 0) throw new Error('not a ZIP archive');
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const decoder = new TextDecoder();
    const files = [];
    for (let n = 0; n < count; ++n) {
      if (at + 46 > zip.length || view.getUint32(at, true) !== 0x02014b50) {
        throw new Error('a damaged ZIP archive');
      }
      const method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true);
      const packed = view.getUint32(at + 20, true);
      const size = view.getUint32(at + 24, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const localAt = view.getUint32(at + 42, true);
      const name = decoder.decode(zip.subarray(at + 46, at + 46 + nameLength));
      at += 46 + nameLength + extraLength + commentLength;
      if (name.endsWith('/')) continue;
      if (localAt + 30 > zip.length || view.getUint32(localAt, true) !== 0x04034b50) {
        throw new Error('a damaged ZIP archive: ' + name);
      }
      const dataAt = localAt + 30 + view.getUint16(localAt + 26, true) +
                     view.getUint16(localAt + 28, true);
      const data = zip.subarray(dataAt, dataAt + packed);
      let bytes;
      if (method === 0) bytes = data.slice();
      else if (method === 8) bytes = await inflate(data);
      else throw new Error('cannot unpack ' + name + ' (method ' + method + ')');
      if (bytes.length !== size || crc32(bytes) !== crc) throw new Error('a damaged file: ' + name);
      files.push([name, bytes]);
    }
    return files;
  }

  return { write, read, crc32 };
})();
