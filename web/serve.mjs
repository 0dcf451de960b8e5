// Serves the web build's site: node web/serve.mjs [--dir build/web/site] [--port 8080] [--lan]
//
// On 127.0.0.1 unless --lan, which listens on every address so that a phone on the same
// network can open it (the addresses to open are printed). Every file goes out gzipped when
// the browser takes it so (compressed once, at the start), as a real server would send it;
// the browser keeps what it got and asks again each time, so an unchanged file comes back as
// "not modified" without its bytes (the page's offline worker keeps the files of a build
// itself, and fills its cache from the browser's). Prints
// "serving http://HOST:PORT/" once it listens; --port 0 takes a free port.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Every file of the site gzipped ahead, so that no request waits for another's compression.
function zipAll(root, zipped) {
  for (const entry of fs.readdirSync(root, { withFileTypes: true })) {
    const file = path.join(root, entry.name);
    if (entry.isDirectory()) zipAll(file, zipped);
    else if (entry.isFile()) zip(file, fs.statSync(file), zipped);
  }
}
function zip(file, stat, zipped) {
  let cached = zipped.get(file);
  if (!cached || cached.mtime !== stat.mtimeMs) {
    cached = { mtime: stat.mtimeMs, body: zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
    zipped.set(file, cached);
  }
  return cached;
}

export function serve({ dir, port = 8080, host = '127.0.0.1' }) {
  const root = path.resolve(dir);
  const zipped = new Map();  // path -> { mtime, body }
  zipAll(root, zipped);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    // Nothing outside the site, whatever the address says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: `W/"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}"`,
      };
      if (request.headers['if-none-match'] === headers.ETag) {
        response.writeHead(304, { ETag: headers.ETag, 'Cache-Control': 'no-cache' }).end();
        return;
      }
      if (name === '/sw.js') headers['Service-Worker-Allowed'] = '/';
      const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      if (!gzip) {
        headers['Content-Length'] = stat.size;
        response.writeHead(200, headers);
        if (request.method === 'HEAD') response.end();
        else fs.createReadStream(file).pipe(response);
        return;
      }
      const cached = zip(file, stat, zipped);
      headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = cached.body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : cached.body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const option = (flag, fallback) => {
    const i = args.indexOf(flag);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const lan = args.includes('--lan');
  const dir = option('--dir', path.join(path.dirname(new URL(import.meta.url).pathname), '..',
                                        'build', 'web', 'site'));
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: no site in ${dir} (scripts/web build makes it)`);
    process.exit(1);
  }
  const server = await serve({ dir, port: Number(option('--port', '8080')),
                               host: lan ? '0.0.0.0' : '127.0.0.1' });
  const { port } = server.address();
  console.log(`serving http://127.0.0.1:${port}/`);
  if (lan) {
    for (const addresses of Object.values(os.networkInterfaces())) {
      for (const a of addresses || []) {
        if (a.family === 'IPv4' && !a.internal) console.log(`  from a phone: http://${a.address}:${port}/`);
      }
    }
    console.log('  (a phone\'s browser keeps offline play and the one-tab lock for secure ' +
                'addresses: on the network it plays, with those two off)');
  }
}
